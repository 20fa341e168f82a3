// A settings block and a reading memory, as a logger could hand them over, into
// the status page's texts and the download file: any 256 bytes and any memory
// must give texts and a file (or a clear error), and a file reported written
// must open in the graph program's reader.
//
// Input: the 256-byte block, then the memory as the logger sends it.

#include "download_file/download_reader.h"
#include "download_file/download_writer.h"
#include "download_file/series_data.h"
#include "fuzz_support.h"
#include "logger/calendar.h"
#include "logger/clock.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/reading_buffer.h"
#include "status_download/status_texts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace {

class CFixedClock final : public Clock {
public:
    CalendarTime Now() const override { return {2009, 6, 20, 12, 0, 0}; }
};

class CNumericDates final : public DateFormatter {
public:
    std::string ShortDate(const CalendarTime& t) const override { return FormatNumericDate(t.Year, t.Month, t.Day); }
    std::string TimeOfDay(const CalendarTime& t) const override { return FormatTimeStamp(t).substr(11); }
};

ReadingBuffer& Readings()
{
    static ReadingBuffer readings;
    return readings;
}

// What ReadLogger does after reading a block.
void RefreshScaling(CLogger& logger)
{
    if (IsScaledType(logger.Settings.TypeCode()))
        logger.RecomputeScaling();
}

// The memory decoded as the link stores it; the number of entries stored.
std::size_t StoreMemory(const LoggerSettings& s, const std::uint8_t* memory, std::size_t size, ReadingBuffer& readings)
{
    std::fill(readings.data(), readings.data() + readings.size(), 0.0f);
    const bool twoByte = IsTwoByteType(s.TypeCode());
    const std::size_t step = twoByte ? 2 : 1;
    std::size_t next = 0;
    for (std::size_t i = 0; i + step <= size && next < readings.size(); i += step, ++next)
        readings[next] = twoByte ? static_cast<float>(256 * memory[i] + memory[i + 1]) : static_cast<float>(memory[i]);
    return next;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    CLogger logger;
    std::memcpy(logger.Settings.Bytes().data(), bytes, std::min<std::size_t>(size, LoggerSettings::Size));
    RefreshScaling(logger);

    const StatusTexts texts = BuildStatusTexts(logger, CFixedClock(), CNumericDates());
    FUZZ_CHECK(!texts.Heading.empty() && !texts.Readings.empty());

    const std::size_t memorySize = size > LoggerSettings::Size ? size - LoggerSettings::Size : 0;
    ReadingBuffer& readings = Readings();
    const std::size_t entries = StoreMemory(logger.Settings, bytes + LoggerSettings::Size, memorySize, readings);
    // A download that brings fewer entries than the block counts is refused
    // before anything is written.
    if (entries < logger.Settings.StoredEntries())
        return 0;

    std::ostringstream out(std::ios::binary);
    const DownloadWriteResult written = WriteDownloadFile(out, logger, readings);
    if (!written.Ok) {
        FUZZ_CHECK(!written.Error.empty());
        return 0;
    }
    FUZZ_CHECK(written.LinesWritten == std::max(0, StoredReadings(logger)));
    if (written.LinesWritten == 0)
        return 0; // a header alone, which the graph program rejects as it should

    // Never a success for a file the graph program cannot open.
    const std::string file = out.str();
    std::istringstream in(file);
    CDownloadData data;
    CCountingPrompter prompter;
    FUZZ_CHECK(ReadDownloadStream(in, static_cast<std::int64_t>(file.size()), data, prompter));
    FUZZ_CHECK(data.ReadingCount == std::max<long>(2, static_cast<long>(written.LinesWritten)));
    return 0;
}
