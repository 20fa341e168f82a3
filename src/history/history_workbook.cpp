/*
 * Writes a logger history as a workbook by handing a row source to the shared workbook writer.
 * CHistoryWorkbook first checks that the history has readings and that its rows fit one worksheet,
 * then passes a CHistorySheetRows to WriteWorkbook. That source walks the history's table one
 * reading at a time. It gives the header row and then one row per reading, with an extra empty row
 * wherever the stretch changes. Rows() counts those rows in advance, so the size check, the chart
 * count and the total handed to the source use the same figure.
 */
#include "history/history_workbook.h"

#include "history/history_export.h"
#include "logger/escaped_text.h"
#include "spreadsheet_export/cell_value.h"
#include "spreadsheet_export/chart_blocks.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

// The time stamp fills the first column and the history's columns follow it, so column i of the
// table lands in worksheet column i + 1.
constexpr std::size_t kTimeColumn = 0;
constexpr std::size_t kFirstValueColumn = 1;
constexpr const char* kTimeFormat = "yyyy-mm-dd hh:mm:ss";
// The width is the length of the yyyy-mm-dd hh:mm:ss pattern once its letters are filled with
// digits.
constexpr std::size_t kTimeWidth = 19;

// Width counts UTF-8 characters rather than bytes, so a title such as "°C" counts 2, not 3.
CellValue TextCell(std::string_view utf8)
{
    CellValue cell;
    cell.Type = CellValue::Kind::Text;
    cell.Text = utf8;
    cell.Width = Utf8CharacterCount(utf8);
    return cell;
}

// The history's table as the worksheet's rows, with an empty row where one
// stretch ends and the next begins.
class CHistorySheetRows final : public WorksheetRows {
public:
    // rows is the total CHistoryWorkbook::Rows computed, stored so that Rows() need not walk the
    // table.
    CHistorySheetRows(const LoggerHistory& history, std::string chartTitle, long rows)
        : table_(history), chartTitle_(std::move(chartTitle)), rows_(rows)
    {
    }

    // Every column between the time stamp and the entry is drawn, the second
    // quantity's against a value axis of its own.
    WorksheetLayout Layout() const override
    {
        // Drawn holds worksheet column numbers, offset by the time column, while RightAxis holds
        // positions within Drawn. With three columns where only the third is a second quantity,
        // Drawn is 1, 2, 3 and RightAxis is {2}.
        WorksheetLayout layout;
        layout.TimeColumn = kTimeColumn;
        layout.ChartTitle = chartTitle_;
        const std::vector<HistoryColumn>& columns = table_.Columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            layout.Drawn.push_back(kFirstValueColumn + i);
            if (columns[i].SecondQuantity)
                layout.RightAxis.insert(static_cast<int>(i));
        }
        return layout;
    }

    long Rows() const override { return rows_; }

    // The cells come in the order Next gives them: time, one per history column, then the entry.
    bool Header(std::vector<CellValue>& cells, std::string&) override
    {
        cells.push_back(TextCell(kHistoryTimeTitle));
        for (const HistoryColumn& column : table_.Columns())
            cells.push_back(TextCell(column.Title));
        cells.push_back(TextCell(kHistoryEntryTitle));
        return true;
    }

    // On a change of stretch the table has already advanced, so held_ keeps that reading for the
    // following call, which writes it without calling table_.Next. For readings of stretches 0, 0,
    // 1, successive calls give a row, a row, an empty row and a row.
    bool Next(std::vector<CellValue>& cells, std::string&) override
    {
        if (!held_) {
            if (!table_.Next())
                return false;
            // The reading that begins a stretch after another waits one row:
            // an empty one, which breaks every chart line between the two.
            if (table_.Stretch() != stretch_) {
                stretch_ = table_.Stretch();
                held_ = true;
                return true;
            }
        }
        held_ = false;
        CellValue time;
        time.Type = CellValue::Kind::DateTime;
        time.Time = table_.Time();
        time.HasTimeOfDay = true;
        time.Format = kTimeFormat;
        time.Width = kTimeWidth;
        cells.push_back(time);
        for (const std::string& value : table_.Cells())
            cells.push_back(DataCellValue(value));
        // A reading without an entry number gives empty text for the last cell.
        const std::optional<std::int64_t> entry = table_.Entry();
        entry_ = entry ? std::to_string(*entry) : std::string();
        cells.push_back(DataCellValue(entry_));
        return true;
    }

private:
    CHistoryRows table_;
    std::string chartTitle_;
    long rows_;
    std::size_t stretch_ = 0; // the stretch of the last reading given
    bool held_ = false;       // the table's current reading is still to be given
    std::string entry_;
};

} // namespace

CHistoryWorkbook::CHistoryWorkbook(const LoggerHistory& history, std::string chartTitle)
    : history_(history), chartTitle_(std::move(chartTitle))
{
}

// Each reading takes a row, and each boundary between stretches takes one more. Stretches of 100,
// 50 and 10 readings give 160 + 2 = 162 rows; an empty history gives 0 rather than -1.
long CHistoryWorkbook::Rows() const
{
    if (history_.Stretches.empty())
        return 0;
    return history_.Readings() + static_cast<long>(history_.Stretches.size()) - 1;
}

int CHistoryWorkbook::ChartCount() const { return ChartSheetCount(Rows()); }

SpreadsheetExportResult CHistoryWorkbook::Write(const std::filesystem::path& destination, bool replaceExisting,
                                                const SpreadsheetProgress& progress) const
{
    SpreadsheetExportResult result;
    if (history_.Empty()) {
        result.Error = "The history holds no readings.";
        return result;
    }
    // The limit is checked against the count that includes the empty rows, so the message names
    // the stretches when those rows push the total over.
    if (Rows() > kMaxWorksheetRows) {
        result.Error = "The period holds " + std::to_string(history_.Readings()) + " readings";
        if (history_.Stretches.size() > 1)
            result.Error += " in " + std::to_string(history_.Stretches.size()) +
                            " stretches, which with an empty row between each two take " + std::to_string(Rows()) +
                            " rows";
        result.Error += "; a worksheet takes at most " + std::to_string(kMaxWorksheetRows) + ".";
        return result;
    }
    CHistorySheetRows rows(history_, chartTitle_, Rows());
    result = WriteWorkbook(rows, destination, replaceExisting, progress);
    // Readings is filled only when the workbook was written.
    if (result.Ok)
        result.Readings = history_.Readings();
    return result;
}
