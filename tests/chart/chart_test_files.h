#pragma once
// Small download files for the chart tests, read by the graph program's reader.

#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "logger/calendar.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

// A file of count readings, interval seconds apart from start, under the whole
// header line; line(i) gives the fields after the time stamp.
inline std::string MakeDownloadFile(const std::string& header, CalendarTime start, int interval, int count,
                                    const std::function<std::string(int)>& line)
{
    std::string file = header + "\r\n";
    for (int i = 0; i < count; ++i) {
        file += std::to_string(i + 1) + "," + FormatTimeStamp(start) + "," + line(i) + "\r\n";
        start = AddSeconds(start, static_cast<std::uint64_t>(interval));
    }
    return file;
}

inline void Load(const std::string& file, CDownloadData& data)
{
    std::istringstream in(file);
    CScriptedPrompter prompter;
    ASSERT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(file.size()), data, prompter)) << file;
}

inline const std::string kCelsiusTitle = "Celsius(\xB0" "C)";
