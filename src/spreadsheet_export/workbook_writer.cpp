#include "spreadsheet_export/workbook_writer.h"

#include "download_file/column_titles.h"
#include "download_file/series_data.h"
#include "io/atomic_file.h"
#include "spreadsheet_export/chart_blocks.h"
#include "spreadsheet_export/secondary_axis.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kDataSheet = "Data";
constexpr const char* kChartSheetPrefix = "Chart";
constexpr std::size_t kMaxColumns = 16384;
// Column widths in characters: a little room beside the widest cell, never
// more than the spreadsheet allows.
constexpr double kColumnPadding = 2;
constexpr double kMaxColumnWidth = 255;
constexpr long kProgressStep = 1024;
constexpr float kChartLineWidth = 1.0f;
constexpr double kSecondsPerDay = 86400;
// 1 January 1970 as a spreadsheet date serial.
constexpr double kSerialOf1970 = 25569;

std::string LibraryError(lxw_error error) { return lxw_strerror(error); }

// A private file for the workbook while it is put together; removed with this
// object. The finished bytes then go into place through the atomic save, so the
// destination never holds a half-written workbook.
class CScratchFile {
public:
    CScratchFile()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "vantrel-export-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            error_ = std::strerror(errno);
            return;
        }
        ::close(fd);
        path_ = pattern;
    }
    CScratchFile(const CScratchFile&) = delete;
    CScratchFile& operator=(const CScratchFile&) = delete;
    ~CScratchFile()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }

    bool Made() const { return !path_.empty(); }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string error_;
};

// The workbook under construction; freed unwritten unless Close is called.
class CWorkbook {
public:
    explicit CWorkbook(const std::string& path)
    {
        // Rows go to a temporary file as they are written, so a long file takes
        // no more memory than a short one.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        workbook_ = workbook_new_opt(path.c_str(), &options);
    }
    CWorkbook(const CWorkbook&) = delete;
    CWorkbook& operator=(const CWorkbook&) = delete;
    ~CWorkbook()
    {
        if (workbook_ != nullptr)
            lxw_workbook_free(workbook_);
    }

    lxw_workbook* Get() const { return workbook_; }

    lxw_error Close()
    {
        lxw_workbook* workbook = std::exchange(workbook_, nullptr);
        return workbook_close(workbook);
    }

    // One format object per number format.
    lxw_format* Format(const std::string& numberFormat)
    {
        if (numberFormat.empty())
            return nullptr;
        auto [it, added] = formats_.try_emplace(numberFormat, nullptr);
        if (added) {
            it->second = workbook_add_format(workbook_);
            format_set_num_format(it->second, numberFormat.c_str());
        }
        return it->second;
    }

private:
    lxw_workbook* workbook_ = nullptr;
    std::map<std::string, lxw_format*> formats_;
};

// Writes the worksheet and its charts into one workbook.
class CWorkbookWriter {
public:
    CWorkbookWriter(const std::string& path, WorksheetLayout layout)
        : workbook_(path), layout_(std::move(layout)), timeColumn_(static_cast<lxw_col_t>(layout_.TimeColumn))
    {
    }

    std::string Start()
    {
        if (workbook_.Get() == nullptr)
            return "The workbook cannot be created.";
        sheet_ = workbook_add_worksheet(workbook_.Get(), kDataSheet);
        if (sheet_ == nullptr)
            return "The worksheet cannot be added.";
        return {};
    }

    // The header row's texts also title the charts, their axes and series.
    std::string WriteHeader(const std::vector<CellValue>& cells)
    {
        for (const CellValue& cell : cells)
            header_.emplace_back(cell.Type == CellValue::Kind::Text ? cell.Text : std::string_view());
        return WriteRow(0, cells);
    }

    std::string WriteRow(lxw_row_t row, const std::vector<CellValue>& cells)
    {
        if (cells.size() > kMaxColumns)
            return TooManyColumns(row);
        if (cells.empty())
            NoteBreak(row);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            const CellValue& cell = cells[c];
            lxw_error error = LXW_NO_ERROR;
            switch (cell.Type) {
            case CellValue::Kind::Blank:
                continue;
            case CellValue::Kind::Number:
                error = worksheet_write_number(sheet_, row, column, cell.Number, workbook_.Format(cell.Format));
                break;
            case CellValue::Kind::DateTime: {
                lxw_datetime time{cell.Time.Year,   cell.Time.Month,  cell.Time.Day,
                                  cell.Time.Hour,   cell.Time.Minute, static_cast<double>(cell.Time.Second)};
                error = worksheet_write_datetime(sheet_, row, column, &time, workbook_.Format(cell.Format));
                if (column == timeColumn_)
                    NoteTime(row, cell.Time);
                break;
            }
            case CellValue::Kind::Text: {
                // Text cells are always strings, never formulas, whatever they begin with.
                const std::string text(cell.Text);
                error = worksheet_write_string(sheet_, row, column, text.c_str(), nullptr);
                break;
            }
            }
            if (error != LXW_NO_ERROR)
                return CellError(row, column, error);
            Widen(column, static_cast<double>(cell.Width));
        }
        return {};
    }

    // The charts over rows 1 to lastRow, the widths, the frozen header; then the
    // workbook is written out.
    std::string Finish(long lastRow, int& charts)
    {
        for (std::size_t c = 0; c < widths_.size(); ++c)
            if (widths_[c] > 0)
                worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                     std::min(widths_[c] + kColumnPadding, kMaxColumnWidth), nullptr);
        worksheet_freeze_panes(sheet_, 1, 0);

        const std::vector<ChartBlock> blocks = ChartBlocks(lastRow);
        charts = 0;
        for (const ChartBlock& block : blocks) {
            const std::string name = kChartSheetPrefix + std::to_string(charts + 1);
            lxw_chartsheet* chartSheet = workbook_add_chartsheet(workbook_.Get(), name.c_str());
            lxw_chart* chart = workbook_add_chart(workbook_.Get(), LXW_CHART_SCATTER_STRAIGHT);
            if (chartSheet == nullptr || chart == nullptr)
                return "The chart sheet " + name + " cannot be added.";
            DrawBlock(chart, block);
            if (const lxw_error error = chartsheet_set_chart(chartSheet, chart); error != LXW_NO_ERROR)
                return "The chart of " + name + " cannot be drawn: " + LibraryError(error);
            ++charts;
        }
        worksheet_activate(sheet_);
        if (const lxw_error error = workbook_.Close(); error != LXW_NO_ERROR)
            return "The workbook cannot be written: " + LibraryError(error);
        return {};
    }

    // The charts' series that belong on a value axis of their own, titled
    // like the first by their column's title; nothing when there are none.
    std::optional<SecondaryAxis> SecondaryValueAxis() const
    {
        if (layout_.RightAxis.empty())
            return std::nullopt;
        SecondaryAxis axis;
        axis.Series = layout_.RightAxis;
        const auto column = static_cast<lxw_col_t>(layout_.Drawn.at(static_cast<std::size_t>(*axis.Series.begin())));
        if (IsPlainName(HeaderText(column)))
            axis.TitleText = HeaderText(column);
        else
            axis.TitleCell = std::string(kDataSheet) + "!$" + ColumnLetters(column) + "$1";
        return axis;
    }

private:
    // Each row's time as the spreadsheet counts it (days since 30 December
    // 1899), so that a chart's time axis can span exactly its rows.
    void NoteTime(lxw_row_t row, const CalendarTime& time)
    {
        if (times_.size() <= row)
            times_.resize(row + 1, std::numeric_limits<double>::quiet_NaN());
        times_[row] = static_cast<double>(WallClockSeconds(time)) / kSecondsPerDay + kSerialOf1970;
    }

    void NoteBreak(lxw_row_t row)
    {
        if (breaks_.size() <= row)
            breaks_.resize(row + 1, false);
        breaks_[row] = true;
    }

    bool IsBreak(long row) const
    {
        return row >= 0 && static_cast<std::size_t>(row) < breaks_.size() && breaks_[static_cast<std::size_t>(row)];
    }

    double TimeOf(long row) const
    {
        return row >= 0 && static_cast<std::size_t>(row) < times_.size() ? times_[static_cast<std::size_t>(row)]
                                                                          : std::numeric_limits<double>::quiet_NaN();
    }

    void Widen(lxw_col_t column, double width)
    {
        if (widths_.size() <= column)
            widths_.resize(column + 1, 0);
        widths_[column] = std::max(widths_[column], width);
    }

    static std::string CellError(lxw_row_t row, lxw_col_t column, lxw_error error)
    {
        return "Line " + std::to_string(row + 1) + ", field " + std::to_string(column + 1) +
               " cannot be put in the worksheet: " + LibraryError(error);
    }

    static std::string TooManyColumns(lxw_row_t row)
    {
        return "Line " + std::to_string(row + 1) + " has more fields than a worksheet has columns (" +
               std::to_string(kMaxColumns) + ").";
    }

    const std::string& HeaderText(std::size_t column) const
    {
        static const std::string kNone;
        return column < header_.size() ? header_[column] : kNone;
    }

    // Chart titles are given as text, which every spreadsheet program shows. A
    // text beginning with "=" would be read as a formula there, and control
    // characters would go into the chart unescaped, spoiling the workbook: such
    // a title is taken from its cell instead. Series always name their cells.
    static bool IsPlainName(const std::string& text)
    {
        return !text.empty() && text.front() != '=' &&
               std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    }

    void DrawBlock(lxw_chart* chart, const ChartBlock& block)
    {
        const auto first = static_cast<lxw_row_t>(block.FirstRow);
        const auto last = static_cast<lxw_row_t>(block.LastRow);
        if (IsPlainName(layout_.ChartTitle))
            chart_title_set_name(chart, layout_.ChartTitle.c_str());
        else if (IsPlainName(HeaderText(0)))
            chart_title_set_name(chart, HeaderText(0).c_str());
        else
            chart_title_set_name_range(chart, kDataSheet, 0, 0);
        for (const std::size_t drawn : layout_.Drawn) {
            const auto column = static_cast<lxw_col_t>(drawn);
            lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
            chart_series_set_categories(series, kDataSheet, first, timeColumn_, last, timeColumn_);
            chart_series_set_values(series, kDataSheet, first, column, last, column);
            chart_series_set_name_range(series, kDataSheet, 0, column);
            lxw_chart_line line{};
            line.width = kChartLineWidth;
            chart_series_set_line(series, &line);
        }
        lxw_chart_axis* x = chart_axis_get(chart, LXW_CHART_AXIS_TYPE_X);
        chart_axis_set_name(x, std::string(download_file::kTime).c_str());
        chart_axis_set_num_format(x, "mm/dd/yyyy hh:mm");
        // The axis spans the block's own times rather than rounded days around
        // them; a break row at either end of the block has no time to give.
        long from = block.FirstRow;
        long to = block.LastRow;
        while (from < to && IsBreak(from))
            ++from;
        while (to > from && IsBreak(to))
            --to;
        const double start = TimeOf(from);
        const double end = TimeOf(to);
        if (start < end) {
            chart_axis_set_min(x, start);
            chart_axis_set_max(x, end);
        }
        chart_axis_set_label_position(x, LXW_CHART_AXIS_LABEL_POSITION_LOW);
        lxw_chart_axis* y = chart_axis_get(chart, LXW_CHART_AXIS_TYPE_Y);
        const std::size_t firstDrawn = layout_.Drawn.empty() ? 0 : layout_.Drawn.front();
        if (IsPlainName(HeaderText(firstDrawn)))
            chart_axis_set_name(y, HeaderText(firstDrawn).c_str());
        else
            chart_axis_set_name_range(y, kDataSheet, 0, static_cast<lxw_col_t>(firstDrawn));
        chart_axis_set_label_position(y, LXW_CHART_AXIS_LABEL_POSITION_LOW);
        chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
        // An empty cell is no point: the line stops there and starts again at
        // the next value, so nothing is drawn across a break row or a reading
        // without a value.
        chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_GAP);
    }

    CWorkbook workbook_;
    WorksheetLayout layout_;
    lxw_col_t timeColumn_;
    lxw_worksheet* sheet_ = nullptr;
    std::vector<double> widths_;
    std::vector<std::string> header_; // UTF-8
    std::vector<double> times_;       // by row; not-a-number where the row has no time
    std::vector<bool> breaks_;        // by row: rows given without cells
};

} // namespace

SpreadsheetExportResult WriteWorkbook(WorksheetRows& rows, const std::filesystem::path& destination,
                                      bool replaceExisting, const SpreadsheetProgress& progress)
{
    SpreadsheetExportResult result;
    const long total = rows.Rows();
    const CScratchFile scratch;
    if (!scratch.Made()) {
        result.Error = "No temporary file can be made for the workbook: " + scratch.Error() + ".";
        return result;
    }

    CWorkbookWriter writer(scratch.Path(), rows.Layout());
    std::string error = writer.Start();
    std::vector<CellValue> cells;
    if (error.empty() && rows.Header(cells, error))
        error = writer.WriteHeader(cells);

    long written = 0;
    while (error.empty()) {
        cells.clear();
        if (!rows.Next(cells, error))
            break;
        error = writer.WriteRow(static_cast<lxw_row_t>(written + 1), cells);
        ++written;
        if (progress && written % kProgressStep == 0)
            progress(written, total);
    }
    if (error.empty())
        error = writer.Finish(written, result.Charts);
    // The library draws every series against one value axis: the charts are
    // rewritten with the chosen series on a second one.
    std::optional<CScratchFile> withAxis;
    std::string builtPath = scratch.Path();
    if (const std::optional<SecondaryAxis> axis = writer.SecondaryValueAxis(); error.empty() && axis) {
        withAxis.emplace();
        if (!withAxis->Made())
            error = "No temporary file can be made for the workbook: " + withAxis->Error() + ".";
        else
            error = CopyWithSecondaryAxis(scratch.Path(), withAxis->Path(), *axis);
        builtPath = withAxis->Path();
    }
    if (!error.empty()) {
        result.Error = error;
        return result;
    }

    std::ifstream built(builtPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << built.rdbuf();
    if (!built || bytes.str().empty()) {
        result.Error = "The workbook written to " + builtPath + " cannot be read back.";
        return result;
    }
    const SaveResult saved = SaveFileAtomically(destination, bytes.str(), replaceExisting);
    if (!saved.Ok) {
        result.Error = saved.Error;
        return result;
    }
    if (progress)
        progress(total, total);
    result.Ok = true;
    result.Readings = written;
    return result;
}
