#pragma once
// The texts of a report on a download file's readings over a time range, the
// record a user keeps of a log: what was measured, by which logger, over which
// period, and whether and when the readings left their alarm levels. The
// figures and the excursions are those of the statistics (readings_stats.h),
// so the report, "vantrel inspect --stats" and "--excursions" cannot disagree.
// Texts are UTF-8; numbers carry a point whatever the locale.
//
// The download file's texts (the logger's name, trace names, units, level
// labels) are code page 1252 bytes. They become UTF-8 where they leave the
// download data for the report: IdentifyLogger for the file's title, and
// WithUtf8Texts for the figures. Every text built below takes them so.

#include "readings_stats/readings_stats.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline constexpr char kDefaultReportTitle[] = "Data logger report";

// The figures with the texts they took from the download file (trace name,
// units, level labels) turned from code page 1252 into UTF-8, as the verdicts,
// the excursion table and the header lines take them.
std::vector<TraceFigures> WithUtf8Texts(std::vector<TraceFigures> traces);

// "2 h 10 min", "40 min", "1 d 3 h", "30 s"; "0 s" for none.
std::string FormatSpokenDuration(std::int64_t seconds);

// The level as a sentence names it: "high alarm", "low alarm", "warning level".
// The figures given to these functions carry UTF-8 texts (WithUtf8Texts).
std::string LevelName(const LevelFigures& level);

// One sentence on a trace's readings against one of its levels: "No reading
// above the high alarm of 8.0 °C." or "3 excursions above the high alarm of
// 8.0 °C, 2 h 10 min in all; highest 12.5 °C at 2009-06-25 10:20:00."
std::string VerdictLine(const TraceFigures& trace, const LevelFigures& level);
// Said once instead of any verdict when no trace has an alarm level.
inline constexpr char kNoAlarmLevels[] =
    "The file has no alarm levels: there is nothing to hold the readings against.";

// Every excursion of every trace and level, a row each: trace, level crossed,
// start, end, duration, peak (or lowest) value, its time, how it began and how
// it ended.
TextTable BuildExcursionTable(const std::vector<TraceFigures>& traces);
// The words of the table's last two columns.
std::string BeganText(ExcursionStart began);
std::string EndedText(ExcursionEnd ended);

// What the download file tells of the logger, in UTF-8. The file carries no
// type code: the model is the kind of logger its columns show.
struct LoggerIdentity {
    std::string Name;         // empty where the file gives none (pressure and current files)
    std::string Model;        // "Temperature logger", "Pressure logger (PA -300 - + 300)", ...
    std::string SerialNumber; // as the first data line writes it; empty when it has none
};
LoggerIdentity IdentifyLogger(const CDownloadData& data, const std::string& serialNumber);

// The facts of the report's header block, as label and value lines.
struct ReportFacts {
    std::string Title = kDefaultReportTitle;
    LoggerIdentity Logger;
    std::string FileName;
    std::string Sha256;
    CalendarTime MadeAt;
    std::string Program; // name and version
};
std::vector<std::pair<std::string, std::string>> ReportHeaderLines(const ReportFacts& facts,
                                                                   const CDownloadData& data, ReadingRange range,
                                                                   const std::vector<TraceFigures>& traces);
// "Fridge, serial number 000000042": what heads every page.
std::string ReportPageHeading(const LoggerIdentity& logger);
