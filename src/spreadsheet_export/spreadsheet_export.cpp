#include "spreadsheet_export/spreadsheet_export.h"

#include "download_file/column_titles.h"
#include "download_file/download_reader.h"
#include "logger/code_page.h"
#include "spreadsheet_export/cell_value.h"
#include "spreadsheet_export/chart_blocks.h"
#include "spreadsheet_export/workbook_writer.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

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

constexpr std::size_t kTimeColumn = 1;
constexpr std::size_t kFirstValueColumn = 2;

// The columns the graph program draws from each data line, from the third
// field on: reading, its alarm levels, humidity and its levels, dew point.
// Humidity and its alarm levels, which follow the reading and its levels,
// have a value axis of their own.
WorksheetLayout FileLayout(const CDownloadData& data)
{
    const CSeriesData& p = data.Primary;
    const CSeriesData& s = data.Secondary;
    std::size_t count = 1 + (p.HighPresent ? 1 : 0) + (p.LowPresent ? 1 : 0) + (p.ExtraPresent ? 1 : 0);
    if (s.Present)
        count += 1 + (s.HighPresent ? 1 : 0) + (s.LowPresent ? 1 : 0);
    WorksheetLayout layout;
    layout.TimeColumn = kTimeColumn;
    for (std::size_t i = 0; i < count; ++i)
        layout.Drawn.push_back(kFirstValueColumn + i);
    if (s.Present) {
        const int firstSecondary = 1 + (p.HighPresent ? 1 : 0) + (p.LowPresent ? 1 : 0);
        const int secondaryCount = 1 + (s.HighPresent ? 1 : 0) + (s.LowPresent ? 1 : 0);
        for (int i = 0; i < secondaryCount; ++i)
            layout.RightAxis.insert(firstSecondary + i);
    }
    return layout;
}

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

// The rows of a download file: its lines, each field typed as a spreadsheet's
// import types it.
class CFileRows final : public WorksheetRows {
public:
    CFileRows(std::istream& in, const std::filesystem::path& path, const CDownloadData& data)
        : in_(in), path_(path), layout_(FileLayout(data)), total_(data.ReadingCount)
    {
        // The dew point is the last value the graph program reads, and its
        // "Error" has no value: the cell is left empty, as a spreadsheet's
        // replace of "Error" by nothing would leave it.
        if (data.Primary.ExtraPresent)
            dewPointColumn_ = layout_.Drawn.back();
    }

    WorksheetLayout Layout() const override { return layout_; }
    long Rows() const override { return total_; }

    // The titles are always text, whatever they look like.
    bool Header(std::vector<CellValue>& cells, std::string& error) override
    {
        if (!NextLine(in_, line_)) {
            error = FileChanged(path_);
            return false;
        }
        const std::vector<std::string_view> fields = SplitFields(line_);
        TakeTexts(fields.size());
        for (const std::string_view field : fields) {
            CellValue cell;
            if (!field.empty()) {
                cell.Type = CellValue::Kind::Text;
                cell.Text = field;
                cell.Width = field.size();
            }
            cells.push_back(cell);
        }
        InUtf8(cells);
        return true;
    }

    // The lines the graph program took: all of them, or only the first when the
    // line after it is blank (the reader then stops there).
    bool Next(std::vector<CellValue>& cells, std::string& error) override
    {
        if (lines_ < total_ && NextLine(in_, line_) && !(lines_ == 1 && IsBlankLine(line_))) {
            const std::vector<std::string_view> fields = SplitFields(line_);
            TakeTexts(fields.size());
            for (std::size_t c = 0; c < fields.size(); ++c)
                cells.push_back(c == dewPointColumn_ && fields[c] == download_file::kError ? CellValue{}
                                                                                           : DataCellValue(fields[c]));
            InUtf8(cells);
            ++lines_;
            return true;
        }
        const bool singleReading = lines_ == 1 && total_ == 2;
        if (in_.bad() || (lines_ != total_ && !singleReading))
            error = FileChanged(path_);
        return false;
    }

private:
    // Room for a line's texts in UTF-8, made before any is taken so that none
    // moves while the cells point at it.
    void TakeTexts(std::size_t fields)
    {
        texts_.clear();
        texts_.reserve(fields);
    }

    // The file's texts are code page 1252; each cell still shows as many
    // characters as the field has.
    void InUtf8(std::vector<CellValue>& cells)
    {
        for (CellValue& cell : cells)
            if (cell.Type == CellValue::Kind::Text)
                cell.Text = texts_.emplace_back(Utf8FromCp1252(cell.Text));
    }

    std::istream& in_;
    const std::filesystem::path& path_;
    WorksheetLayout layout_;
    long total_;
    std::size_t dewPointColumn_ = static_cast<std::size_t>(-1);
    long lines_ = 0;
    std::string line_;
    std::vector<std::string> texts_;
};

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
    if (data_.ReadingCount > kMaxWorksheetRows) {
        result.Error = "The file holds " + std::to_string(data_.ReadingCount) +
                       " readings; a worksheet takes at most " + std::to_string(kMaxWorksheetRows) + ".";
        return result;
    }
    std::ifstream in(dataFile_, std::ios::binary);
    if (!in.is_open()) {
        result.Error = "The file " + dataFile_.string() + " cannot be opened.";
        return result;
    }
    CFileRows rows(in, dataFile_, data_);
    return WriteWorkbook(rows, destination, replaceExisting, progress);
}
