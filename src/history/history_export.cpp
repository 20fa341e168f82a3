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

std::string HistoryCsv(const LoggerHistory& history)
{
    // Every column any stretch has, in the order they first appear.
    std::vector<std::string> titles;
    std::vector<bool> levelColumn;
    for (const HistoryStretch& s : history.Stretches)
        for (const Column& c : ColumnsOf(s.Data))
            if (std::find(titles.begin(), titles.end(), c.Title) == titles.end()) {
                titles.push_back(c.Title);
                levelColumn.push_back(c.Level);
            }
    // Quantities first, then the levels.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (!levelColumn[i])
            order.push_back(i);
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (levelColumn[i])
            order.push_back(i);

    std::string csv = "Time";
    for (const std::size_t i : order)
        csv += "," + CsvField(titles[i]);
    csv += ",Entry\r\n";
    std::vector<std::string> cells(titles.size());
    for (const HistoryStretch& s : history.Stretches) {
        const std::vector<Column> columns = ColumnsOf(s.Data);
        std::vector<std::size_t> at;
        for (const Column& c : columns)
            at.push_back(static_cast<std::size_t>(std::find(titles.begin(), titles.end(), c.Title) - titles.begin()));
        for (long k = 0; k < s.Readings; ++k) {
            const auto index = static_cast<std::size_t>(k);
            std::fill(cells.begin(), cells.end(), std::string());
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const CSeriesData& series = *columns[c].Series(s.Data);
                const double y = series.Data.Set(columns[c].Set).Y(index);
                if (IsGapValue(y))
                    continue;
                const int decimals = !columns[c].Level && &series == &s.Data.Primary && columns[c].Set == CSeriesData::ReadingsSet
                                         ? s.Data.Primary.DecimalPlaces
                                         : 1;
                cells[at[c]] = FormatFixed(y, columns[c].Level ? std::max(decimals, s.Data.Primary.DecimalPlaces) : decimals);
            }
            csv += IsoTimeWithOffset(WallClockTime(s.FirstSeconds() + static_cast<std::int64_t>(k) * s.Data.Interval));
            for (const std::size_t i : order)
                csv += "," + cells[i];
            const int source = s.ReadingSource[index];
            csv += ",";
            if (source >= 0)
                csv += std::to_string(history.Sources[static_cast<std::size_t>(source)].EntryId);
            csv += "\r\n";
        }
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
