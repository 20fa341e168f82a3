#pragma once
// The workbook every export writes: a worksheet "Data" of typed cells, and
// chart sheets "Chart1", "Chart2", ... that draw chosen columns against a time
// column, in blocks of rows a chart series can hold. What goes into the rows is
// the source's business (a download file's lines, a logger's history); how
// they become a workbook, and how the workbook is put into place, is the same
// for every source.

#include "spreadsheet_export/cell_value.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct SpreadsheetExportResult {
    bool Ok = false;
    std::string Error; // why the workbook was not written
    long Readings = 0; // data lines written to the worksheet
    int Charts = 0;
};

// Called now and then while the worksheet is written: data lines done and the
// number there are.
using SpreadsheetProgress = std::function<void(long done, long total)>;

// A worksheet holds 1048576 rows: the header and this many more. A source
// with more rows says so in its own words before writing.
inline constexpr long kMaxWorksheetRows = 1048575;

// Which columns the charts draw, and how.
struct WorksheetLayout {
    std::size_t TimeColumn = 0;
    // The columns drawn against time, one series each, in this order.
    std::vector<std::size_t> Drawn;
    // Series (indexes into Drawn) that share no unit with the first and are
    // drawn against a value axis of their own on the right, titled by the
    // first one's header.
    std::set<int> RightAxis;
    // The charts' title; empty for the header's first cell.
    std::string ChartTitle;
};

// The rows of the worksheet, handed over one at a time. A text cell's Text is
// UTF-8 and its Width the characters it shows; both stay valid until the next
// call.
class WorksheetRows {
public:
    virtual ~WorksheetRows() = default;
    virtual WorksheetLayout Layout() const = 0;
    // The rows after the header there will be, for the progress.
    virtual long Rows() const = 0;
    // The header row: the columns' titles, which also name the series.
    virtual bool Header(std::vector<CellValue>& cells, std::string& error) = 0;
    // The next row. A row without any cell breaks the charts' lines there.
    // False after the last row, with error set when the rows could not all
    // be given.
    virtual bool Next(std::vector<CellValue>& cells, std::string& error) = 0;
};

// Writes the workbook of rows. Whatever happens, destination is either the
// whole new workbook or left as it was; an existing file is replaced only with
// replaceExisting. Readings in the result counts the rows after the header.
SpreadsheetExportResult WriteWorkbook(WorksheetRows& rows, const std::filesystem::path& destination,
                                      bool replaceExisting, const SpreadsheetProgress& progress = {});
