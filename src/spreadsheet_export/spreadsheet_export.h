#pragma once
// One export of a download file to a spreadsheet workbook (.xlsx): a worksheet
// "Data" with the file's header and lines as typed cells, and chart sheets
// "Chart1", "Chart2", ... that draw the readings against time.
//
// The file is read first, with the graph program's rules, so that a file the
// graph program rejects is rejected here with the same message; then the
// workbook is written in one pass over the file's lines.

#include "download_file/series_data.h"
#include "spreadsheet_export/workbook_writer.h"

#include <filesystem>

class Prompter;

class CSpreadsheetExport {
public:
    explicit CSpreadsheetExport(std::filesystem::path dataFile);

    // Reads the download file as the graph program does. False, after the
    // reader's message through prompter, for a file that cannot be opened or
    // that the graph program rejects.
    bool Read(Prompter& prompter);

    // Readings of the file read: what the chart count and its warning go by.
    long Readings() const { return data_.ReadingCount; }
    // Whether the readings need more than one chart, and how many.
    bool NeedsSeveralCharts() const;
    int ChartCount() const;

    // Writes the workbook of the file read. Whatever happens, destination is
    // either the whole new workbook or left as it was; an existing file is
    // replaced only with replaceExisting.
    SpreadsheetExportResult Write(const std::filesystem::path& destination, bool replaceExisting,
                                  const SpreadsheetProgress& progress = {}) const;

private:
    std::filesystem::path dataFile_;
    CDownloadData data_;
};
