#include "spreadsheet_export/spreadsheet_export.h"

#include "download_file/column_titles.h"
#include "download_file/download_reader.h"
#include "io/atomic_file.h"
#include "logger/code_page.h"
#include "spreadsheet_export/cell_value.h"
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

// A worksheet holds 1048576 rows: the header and this many lines.
constexpr long kMaxDataLines = 1048575;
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

// The fields of a line as the spreadsheet's import splits it: at every comma,
// so an empty field is an empty cell. Nothing is unquoted or trimmed.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = line.find(download_file::kSeparator);
        fields.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos)
            return fields;
        line.remove_prefix(comma + 1);
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool IsBlankLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), IsBlank);
}

// The values the graph program takes from each data line, from the third field
// on: reading, its alarm levels, humidity and its levels, dew point.
std::size_t DrawnColumnCount(const CDownloadData& data)
{
    const CSeriesData& p = data.Primary;
    const CSeriesData& s = data.Secondary;
    std::size_t count = 1 + (p.HighPresent ? 1 : 0) + (p.LowPresent ? 1 : 0) + (p.ExtraPresent ? 1 : 0);
    if (s.Present)
        count += 1 + (s.HighPresent ? 1 : 0) + (s.LowPresent ? 1 : 0);
    return count;
}

constexpr lxw_col_t kTimeColumn = 1;
constexpr lxw_col_t kFirstValueColumn = 2;

// Writes the worksheet and its charts into one workbook.
class CWorkbookWriter {
public:
    CWorkbookWriter(const std::string& path, const CDownloadData& data)
        : workbook_(path), drawnColumns_(DrawnColumnCount(data))
    {
        // Humidity and its alarm levels follow the reading and its levels.
        if (data.Secondary.Present) {
            const CSeriesData& p = data.Primary;
            const CSeriesData& h = data.Secondary;
            firstSecondary_ = 1 + (p.HighPresent ? 1 : 0) + (p.LowPresent ? 1 : 0);
            secondaryCount_ = 1 + (h.HighPresent ? 1 : 0) + (h.LowPresent ? 1 : 0);
        }
        // The dew point is the last value the graph program reads, and its
        // "Error" has no value: the cell is left empty, as a spreadsheet's
        // replace of "Error" by nothing would leave it.
        if (data.Primary.ExtraPresent)
            dewPointColumn_ = static_cast<lxw_col_t>(kFirstValueColumn + drawnColumns_ - 1);
    }

    std::string Start()
    {
        if (workbook_.Get() == nullptr)
            return "The workbook cannot be created.";
        sheet_ = workbook_add_worksheet(workbook_.Get(), CSpreadsheetExport::kDataSheet);
        if (sheet_ == nullptr)
            return "The worksheet cannot be added.";
        return {};
    }

    std::string WriteHeader(std::string_view line)
    {
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields.size() > kMaxColumns)
            return TooManyColumns(0);
        for (const std::string_view field : fields)
            header_.push_back(Utf8FromCp1252(field));
        for (std::size_t c = 0; c < fields.size(); ++c)
            if (!fields[c].empty()) {
                if (const std::string error = WriteText(0, static_cast<lxw_col_t>(c), fields[c]); !error.empty())
                    return error;
            }
        return {};
    }

    std::string WriteDataLine(lxw_row_t row, std::string_view line)
    {
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields.size() > kMaxColumns)
            return TooManyColumns(row);
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            if (column == dewPointColumn_ && fields[c] == download_file::kError)
                continue;
            const CellValue cell = DataCellValue(fields[c]);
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
                if (column == kTimeColumn)
                    NoteTime(row, cell.Time);
                break;
            }
            case CellValue::Kind::Text:
                if (const std::string e = WriteText(row, column, cell.Text); !e.empty())
                    return e;
                continue;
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
            const std::string name = CSpreadsheetExport::kChartSheetPrefix + std::to_string(charts + 1);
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
        if (secondaryCount_ == 0)
            return std::nullopt;
        SecondaryAxis axis;
        for (std::size_t i = 0; i < secondaryCount_; ++i)
            axis.Series.insert(static_cast<int>(firstSecondary_ + i));
        const auto column = static_cast<lxw_col_t>(kFirstValueColumn + firstSecondary_);
        if (IsPlainName(HeaderText(column)))
            axis.TitleText = HeaderText(column);
        else
            axis.TitleCell = std::string(CSpreadsheetExport::kDataSheet) + "!$" + ColumnLetters(column) + "$1";
        return axis;
    }

private:
    // Text cells are always strings, never formulas, whatever they begin with.
    std::string WriteText(lxw_row_t row, lxw_col_t column, std::string_view text)
    {
        const std::string utf8 = Utf8FromCp1252(text);
        if (const lxw_error error = worksheet_write_string(sheet_, row, column, utf8.c_str(), nullptr);
            error != LXW_NO_ERROR)
            return CellError(row, column, error);
        Widen(column, static_cast<double>(text.size()));
        return {};
    }

    // Each row's time as the spreadsheet counts it (days since 30 December
    // 1899), so that a chart's time axis can span exactly its rows.
    void NoteTime(lxw_row_t row, const CalendarTime& time)
    {
        if (times_.size() <= row)
            times_.resize(row + 1, std::numeric_limits<double>::quiet_NaN());
        times_[row] = static_cast<double>(WallClockSeconds(time)) / kSecondsPerDay + kSerialOf1970;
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
        if (IsPlainName(HeaderText(0)))
            chart_title_set_name(chart, HeaderText(0).c_str());
        else
            chart_title_set_name_range(chart, CSpreadsheetExport::kDataSheet, 0, 0);
        for (std::size_t i = 0; i < drawnColumns_; ++i) {
            const auto column = static_cast<lxw_col_t>(kFirstValueColumn + i);
            lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
            chart_series_set_categories(series, CSpreadsheetExport::kDataSheet, first, kTimeColumn, last, kTimeColumn);
            chart_series_set_values(series, CSpreadsheetExport::kDataSheet, first, column, last, column);
            chart_series_set_name_range(series, CSpreadsheetExport::kDataSheet, 0, column);
            lxw_chart_line line{};
            line.width = kChartLineWidth;
            chart_series_set_line(series, &line);
        }
        lxw_chart_axis* x = chart_axis_get(chart, LXW_CHART_AXIS_TYPE_X);
        chart_axis_set_name(x, std::string(download_file::kTime).c_str());
        chart_axis_set_num_format(x, "mm/dd/yyyy hh:mm");
        // The axis spans the block's own times rather than rounded days around them.
        const double start = TimeOf(block.FirstRow);
        const double end = TimeOf(block.LastRow);
        if (start < end) {
            chart_axis_set_min(x, start);
            chart_axis_set_max(x, end);
        }
        chart_axis_set_label_position(x, LXW_CHART_AXIS_LABEL_POSITION_LOW);
        lxw_chart_axis* y = chart_axis_get(chart, LXW_CHART_AXIS_TYPE_Y);
        if (IsPlainName(HeaderText(kFirstValueColumn)))
            chart_axis_set_name(y, HeaderText(kFirstValueColumn).c_str());
        else
            chart_axis_set_name_range(y, CSpreadsheetExport::kDataSheet, 0, kFirstValueColumn);
        chart_axis_set_label_position(y, LXW_CHART_AXIS_LABEL_POSITION_LOW);
        chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
        chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_GAP);
    }

    CWorkbook workbook_;
    lxw_worksheet* sheet_ = nullptr;
    std::size_t drawnColumns_;
    std::size_t firstSecondary_ = 0; // the first humidity series, counted from the reading's
    std::size_t secondaryCount_ = 0;
    lxw_col_t dewPointColumn_ = static_cast<lxw_col_t>(-1);
    std::vector<double> widths_;
    std::vector<std::string> header_; // UTF-8
    std::vector<double> times_;       // by row; not-a-number where the row has no time
};

// Lines of the file without their LF or CR LF ending.
bool NextLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::string FileChanged(const std::filesystem::path& path)
{
    return "The file " + path.string() + " changed while it was being exported.";
}

} // namespace

CSpreadsheetExport::CSpreadsheetExport(std::filesystem::path dataFile) : dataFile_(std::move(dataFile)) {}

bool CSpreadsheetExport::Read(Prompter& prompter) { return ReadDownloadFile(dataFile_, data_, prompter); }

bool CSpreadsheetExport::NeedsSeveralCharts() const { return ::NeedsSeveralCharts(Readings()); }

int CSpreadsheetExport::ChartCount() const { return ChartSheetCount(Readings()); }

SpreadsheetExportResult CSpreadsheetExport::Write(const std::filesystem::path& destination, bool replaceExisting,
                                                  const SpreadsheetProgress& progress) const
{
    SpreadsheetExportResult result;
    if (data_.ReadingCount <= 0) {
        result.Error = "No download file has been read.";
        return result;
    }
    if (data_.ReadingCount > kMaxDataLines) {
        result.Error = "The file holds " + std::to_string(data_.ReadingCount) +
                       " readings; a worksheet takes at most " + std::to_string(kMaxDataLines) + ".";
        return result;
    }
    std::ifstream in(dataFile_, std::ios::binary);
    if (!in.is_open()) {
        result.Error = "The file " + dataFile_.string() + " cannot be opened.";
        return result;
    }
    const CScratchFile scratch;
    if (!scratch.Made()) {
        result.Error = "No temporary file can be made for the workbook: " + scratch.Error() + ".";
        return result;
    }

    CWorkbookWriter writer(scratch.Path(), data_);
    std::string error = writer.Start();
    std::string line;
    if (error.empty() && !NextLine(in, line))
        error = FileChanged(dataFile_);
    if (error.empty())
        error = writer.WriteHeader(line);

    // The lines the graph program took: all of them, or only the first when the
    // line after it is blank (the reader then stops there).
    long lines = 0;
    const long total = data_.ReadingCount;
    while (error.empty() && lines < total && NextLine(in, line)) {
        if (lines == 1 && IsBlankLine(line))
            break;
        error = writer.WriteDataLine(static_cast<lxw_row_t>(lines + 1), line);
        ++lines;
        if (progress && lines % kProgressStep == 0)
            progress(lines, total);
    }
    const bool singleReading = lines == 1 && total == 2;
    if (error.empty() && (in.bad() || (lines != total && !singleReading)))
        error = FileChanged(dataFile_);
    if (error.empty())
        error = writer.Finish(lines, result.Charts);
    // The library draws every series against one value axis: the charts are
    // rewritten with humidity on a second one.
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
    result.Readings = lines;
    return result;
}
