#pragma once
// The report of a logger's history: "VantrelGraph --report OUT.pdf --serial N
// [--from T] [--to T] [--title TEXT]" without any window, and File >
// "Report..." on a history. The report of a file, for the whole period, with
// figures and excursions that never run across a gap or a join, then the
// downloads it was drawn from, the gaps, joins and conflicts in plain words, and
// the events the archive holds of the period.

#include "archive/archive_filing.h"
#include "graph_app/report_pdf.h"
#include "history/history_chart.h"
#include "history/logger_history.h"

#include <QString>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

class Archive;
class Clock;
class CVantrelGraphView;

struct HistoryReportCommandLine {
    QString Output;
    QString SerialNumber;
    std::optional<QString> From; // "YYYY-MM-DD HH:MM[:SS]"
    std::optional<QString> To;
    std::optional<QString> Title;
};

// 0 when the report is written; 1 when the archive is off or cannot be
// reached, holds no download of the logger, or the report cannot be saved; 2
// for a wrong command line: a time that is none, --from after --to, or a
// period without readings.
int MakeHistoryReportFromCommandLine(const HistoryReportCommandLine& command, const Clock& clock, std::ostream& err);

// The archive the desktop programs use, opened; null with the reason in error
// (off, no address, cannot be opened). Never makes an archive.
std::unique_ptr<Archive> OpenDesktopArchive(std::string& error);
// The same for the archive choice gives.
std::unique_ptr<Archive> OpenDesktopArchive(const ArchiveChoice& choice, std::string& error);

// The downloads a review of history's period covers, as "vantrel archive
// review --serial N --from T --to T" takes them: every download of the logger
// with readings in the period (PeriodReviewSha256 is their digest).
bool ListPeriodDownloads(Archive& archive, const LoggerHistory& history, std::vector<ArchiveEntry>& covered,
                         std::string& error);

// The report of history, read from archive, for its whole period: the chart
// drawn as the command line draws it, the reviews of the period and the
// archive's head. base gives the title, page size, time and program. The
// reason when it cannot be written.
std::optional<std::string> MakeHistoryReport(Archive& archive, const LoggerHistory& history, ReportRequest base,
                                             const QString& pdfPath);

// The report of the history drawn in view (which shows chart.Data), base giving
// the title, page size, time and program.
std::optional<std::string> WriteHistoryReportPdf(const CVantrelGraphView& view, const LoggerHistory& history,
                                                 const HistoryChart& chart, const std::string& archive,
                                                 ReportRequest base, const QString& pdfPath);
