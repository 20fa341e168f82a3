#pragma once
// A logger's history as a workbook, written as a download file's is: a
// worksheet "Data" with the history's CSV columns as typed cells (the time
// stamp a date and time in the wall-clock time of the downloads, values and
// the archive entry numbers) and chart sheets "Chart1", ... drawing every
// quantity and alarm level against time, humidity and its levels against a
// value axis of their own. An empty row stands between each two stretches, so
// that no chart draws a line across a gap or a join; a reading without a
// value, or one the downloads disagree on, leaves its cells empty.

#include "history/logger_history.h"
#include "spreadsheet_export/workbook_writer.h"

#include <filesystem>
#include <string>

class CHistoryWorkbook {
public:
    // chartTitle: what the charts are titled, the name the history goes by.
    CHistoryWorkbook(const LoggerHistory& history, std::string chartTitle);

    // The worksheet's rows after the header: every reading, and one empty row
    // between each two stretches. The chart count and its warning go by these.
    long Rows() const;
    int ChartCount() const;

    // Writes the workbook. Whatever happens, destination is either the whole
    // new workbook or left as it was; an existing file is replaced only with
    // replaceExisting. Readings in the result counts the history's readings.
    SpreadsheetExportResult Write(const std::filesystem::path& destination, bool replaceExisting,
                                  const SpreadsheetProgress& progress = {}) const;

private:
    const LoggerHistory& history_;
    std::string chartTitle_;
};
