#include "history/history_export.h"

#include "logger/code_page.h"
#include "logger/number_format.h"
#include "readings_stats/readings_report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace {

struct Column {
    std::string Title; // UTF-8
    const CSeriesData* (*Series)(const CDownloadData&);
    std::size_t Set;
    bool Level;
};

const CSeriesData* PrimaryOf(const CDownloadData& d) { return &d.Primary; }
const CSeriesData* SecondaryOf(const CDownloadData& d) { return &d.Secondary; }

std::string QuantityTitle(const std::string& name, const std::string& units)
{
    return Utf8FromCp1252(units.empty() ? name : name + " (" + units + ")");
}

// The columns of one stretch, in the download file's order.
std::vector<Column> ColumnsOf(const CDownloadData& d)
{
    std::vector<Column> columns;
    columns.push_back({QuantityTitle(d.Primary.Name, d.Primary.Units), PrimaryOf, CSeriesData::ReadingsSet, false});
    if (d.Secondary.Present)
        columns.push_back({QuantityTitle(d.Secondary.Name, d.Secondary.Units), SecondaryOf, CSeriesData::ReadingsSet, false});
    if (d.Primary.ExtraPresent)
        columns.push_back({QuantityTitle(d.Primary.ExtraLabel, d.Primary.Units), PrimaryOf, CSeriesData::ExtraSet, false});
    if (d.Primary.HighPresent)
        columns.push_back({Utf8FromCp1252(d.Primary.HighLabel), PrimaryOf, CSeriesData::HighSet, true});
    if (d.Primary.LowPresent)
        columns.push_back({Utf8FromCp1252(d.Primary.LowLabel), PrimaryOf, CSeriesData::LowSet, true});
    if (d.Secondary.Present && d.Secondary.HighPresent)
        columns.push_back({Utf8FromCp1252(d.Secondary.HighLabel), SecondaryOf, CSeriesData::HighSet, true});
    if (d.Secondary.Present && d.Secondary.LowPresent)
        columns.push_back({Utf8FromCp1252(d.Secondary.LowLabel), SecondaryOf, CSeriesData::LowSet, true});
    return columns;
}

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

std::string IsoTimeWithOffset(const CalendarTime& t)
{
    std::tm local{};
    local.tm_year = t.Year - 1900;
    local.tm_mon = t.Month - 1;
    local.tm_mday = t.Day;
    local.tm_hour = t.Hour;
    local.tm_min = t.Minute;
    local.tm_sec = t.Second;
    local.tm_isdst = -1;
    // The offset the zone has at that time (for a time a change of the clocks
    // skips or repeats, the one the C library settles on).
    const std::int64_t offset = std::mktime(&local) == static_cast<std::time_t>(-1) ? 0 : local.tm_gmtoff;
    const char sign = offset < 0 ? '-' : '+';
    const std::int64_t minutes = (offset < 0 ? -offset : offset) / 60;
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.Year, t.Month, t.Day, t.Hour,
                  t.Minute, t.Second, sign, static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return text.data();
}

CHistoryRows::CHistoryRows(const LoggerHistory& history) : history_(history)
{
    // Every column any stretch has, in the order they first appear.
    for (const HistoryStretch& s : history.Stretches)
        for (const Column& c : ColumnsOf(s.Data))
            if (std::none_of(columns_.begin(), columns_.end(), [&c](const HistoryColumn& h) { return h.Title == c.Title; }))
                columns_.push_back({c.Title, c.Level, c.Series == SecondaryOf});
    // Quantities first, then the levels.
    std::stable_partition(columns_.begin(), columns_.end(), [](const HistoryColumn& c) { return !c.Level; });
    cells_.resize(columns_.size());
}

bool CHistoryRows::Next()
{
    const std::vector<HistoryStretch>& stretches = history_.Stretches;
    if (started_)
        ++reading_;
    started_ = true;
    while (stretch_ < stretches.size() && reading_ >= stretches[stretch_].Readings) {
        ++stretch_;
        reading_ = 0;
        stretchColumns_.clear();
    }
    if (stretch_ >= stretches.size())
        return false;
    const HistoryStretch& s = stretches[stretch_];
    if (stretchColumns_.empty())
        for (const Column& c : ColumnsOf(s.Data)) {
            const CSeriesData& series = *c.Series(s.Data);
            const int decimals =
                !c.Level && &series == &s.Data.Primary && c.Set == CSeriesData::ReadingsSet ? s.Data.Primary.DecimalPlaces : 1;
            const auto at = std::find_if(columns_.begin(), columns_.end(),
                                         [&c](const HistoryColumn& h) { return h.Title == c.Title; });
            stretchColumns_.push_back({&series, c.Set, c.Level ? std::max(decimals, s.Data.Primary.DecimalPlaces) : decimals,
                                       static_cast<std::size_t>(at - columns_.begin())});
        }
    const auto index = static_cast<std::size_t>(reading_);
    std::fill(cells_.begin(), cells_.end(), std::string());
    for (const StretchColumn& c : stretchColumns_) {
        const double y = c.Series->Data.Set(c.Set).Y(index);
        if (!IsGapValue(y))
            cells_[c.At] = FormatFixed(y, c.Decimals);
    }
    return true;
}

CalendarTime CHistoryRows::Time() const
{
    const HistoryStretch& s = history_.Stretches[stretch_];
    return WallClockTime(s.FirstSeconds() + static_cast<std::int64_t>(reading_) * s.Data.Interval);
}

std::optional<std::int64_t> CHistoryRows::Entry() const
{
    const int source = history_.Stretches[stretch_].ReadingSource[static_cast<std::size_t>(reading_)];
    if (source < 0)
        return std::nullopt;
    return history_.Sources[static_cast<std::size_t>(source)].EntryId;
}

std::string HistoryCsv(const LoggerHistory& history)
{
    CHistoryRows rows(history);
    std::string csv = kHistoryTimeTitle;
    for (const HistoryColumn& c : rows.Columns())
        csv += "," + CsvField(c.Title);
    csv += std::string(",") + kHistoryEntryTitle + "\r\n";
    while (rows.Next()) {
        csv += IsoTimeWithOffset(rows.Time());
        for (const std::string& cell : rows.Cells())
            csv += "," + cell;
        csv += ",";
        if (const std::optional<std::int64_t> entry = rows.Entry())
            csv += std::to_string(*entry);
        csv += "\r\n";
    }
    return csv;
}

bool HistoryDownloadFile(const LoggerHistory& history, std::string& bytes, std::string& error)
{
    if (history.Stretches.size() != 1) {
        error = "the period holds " + std::to_string(history.Stretches.size()) +
                " stretches, not one log at one interval:";
        for (const HistoryStretch& s : history.Stretches)
            error += "\n  " + HistoryTimeText(s.First()) + " to " + HistoryTimeText(s.Last()) + ", every " +
                     FormatSpokenDuration(s.Data.Interval) + ", " + std::to_string(s.Readings) + " readings";
        return false;
    }
    const HistoryStretch& s = history.Stretches.front();
    const auto disputed = std::count(s.ReadingSource.begin(), s.ReadingSource.end(), -1);
    if (disputed > 0) {
        error = "the downloads disagree on " + std::to_string(disputed) + " reading" + (disputed == 1 ? "" : "s") +
                " of the period, which a download file cannot leave open:";
        for (const HistoryConflict& c : history.Conflicts)
            error += "\n  " + ConflictSentence(c);
        return false;
    }
    const std::vector<std::string> header = DownloadLineFields(s.HeaderLine);
    std::size_t serialAt = header.size();
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == "Serial Number") {
            serialAt = i;
            break;
        }
    bytes = s.HeaderLine + "\r\n";
    for (long k = 0; k < s.Readings; ++k) {
        const std::vector<std::string> fields = DownloadLineFields(s.Lines[static_cast<std::size_t>(k)]);
        std::string line = std::to_string(k + 1);
        for (std::size_t i = 1; i < std::min(serialAt, fields.size()); ++i)
            line += "," + fields[i];
        if (k == 0)
            line += s.FirstLineTail;
        bytes += line + "\r\n";
    }
    return true;
}
