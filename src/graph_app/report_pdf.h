#pragma once
// The report of a download file: a PDF that stands on its own as the record of
// a log. A header block names the logger, the range and the file (with its
// SHA-256); then the chart of the range as the window and the printout draw it,
// the statistics of each shown trace, a verdict per alarm level, the table of
// every excursion, and lines for a reviewer's name, date and signature. Every
// page is headed with the logger's name and serial number and numbered
// "Page i of n". "VantrelGraph --report" and File > "Report..." both make it
// here.

#include "graph_app/report_reviews.h"
#include "logger/calendar.h"
#include "readings_stats/readings_stats.h"

#include <QPageSize>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CDownloadData;
class CVantrelGraphView;

// One part of a history's report after its figures: a heading with a table
// or lines (or both).
struct ReportSection {
    std::string Heading;
    TextTable Table;                // empty header: no table
    std::vector<std::string> Lines; // below the heading (or the table)
};

// What the report of a history puts in place of a file's: its header lines,
// its figures and its sections.
struct ReportHistoryPart {
    std::vector<std::pair<std::string, std::string>> HeaderLines;
    std::vector<TraceFigures> Figures;
    std::vector<ReportSection> Sections;
};

struct ReportRequest {
    QString DownloadFile; // the file the document was read from: its name
    double XMin = 0;      // the range reported, seconds after the first reading
    double XMax = 0;
    QString Title;        // empty: "Data logger report"
    QPageSize PageSize{QPageSize::A4};
    CalendarTime MadeAt;
    QString Program; // name and version
    // The digest and serial number of the bytes the document was read from
    // (ReadDownloadFileWithFacts): never read again, so that they belong to
    // the very file the figures come from.
    std::string Sha256;
    std::string SerialNumber;
    // A history's report: the part that takes the file's place; null for a file.
    const ReportHistoryPart* History = nullptr;
    // What the archive says of what is reported, where the caller has it
    // open already; unset: looked up in the desktop's archive by Sha256.
    std::optional<ReportArchiveFacts> Archived;
};

// A4, or Letter where the printer set-up has chosen it.
QPageSize ReportPageSize(const QPageSize& printerPage);

// The report of the document over the request's range, the view's chart
// showing it, written to
// pdfPath whole or not at all (written beside it and renamed); the reason when
// it cannot be. The view shows the document.
std::optional<std::string> WriteReportPdf(const CVantrelGraphView& view, const CDownloadData& data,
                                          const ReportRequest& request, const QString& pdfPath);
