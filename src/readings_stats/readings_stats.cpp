/*
 * Computes per-trace figures for a range of readings and lays them out as tables.
 * ComputeReadingsStats selects each shown trace and calls Figures. Figures turns suspended
 * readings into gaps and makes one pass for counts, extremes, a running mean and variance, and the
 * kelvin list for the mean kinetic temperature. For the readings set only, it then takes each
 * alarm level through FindExcursions and sums the stretches found. BuildStatsTable turns the
 * figures into labelled rows, StatsTextTable into plain text rows, and TextTableAligned or
 * StatsTableTabbed into text; ReadingsBetween and AllReadings supply the index ranges used
 * throughout.
 */
#include "readings_stats/readings_stats.h"

#include "logger/code_page.h"
#include "logger/escaped_text.h"
#include "logger/number_format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// J/(mol K), the value that pairs with the default activation energy to give
// an activation energy over gas constant of 10 000 K.
constexpr double kGasConstant = 8.3144;
// Added to Celsius to give kelvin.
constexpr double kZeroCelsius = 273.15;

enum class TemperatureScale { None, Celsius, Fahrenheit };

// Units are compared as code page 1252 bytes; the degree byte sits in its own literal so the hex
// escape stops before C or F.
TemperatureScale ScaleOf(const CSeriesData& series)
{
    if (series.Units == "\xB0" "C")
        return TemperatureScale::Celsius;
    if (series.Units == "\xB0" "F")
        return TemperatureScale::Fahrenheit;
    return TemperatureScale::None;
}

double ToKelvin(double v, TemperatureScale scale)
{
    // Anything not Fahrenheit is taken as Celsius: 77 °F gives (77 - 32) * 5 / 9 = 25, plus
    // 273.15, so 298.15 K.
    return scale == TemperatureScale::Fahrenheit ? (v - 32) * 5 / 9 + kZeroCelsius : v + kZeroCelsius;
}

double FromKelvin(double k, TemperatureScale scale)
{
    return scale == TemperatureScale::Fahrenheit ? (k - kZeroCelsius) * 9 / 5 + 32 : k - kZeroCelsius;
}

// Upper-cases ASCII only, enough for matching "WARNING" in any case.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Where one alarm level lives: the data set index holding its line, and its label.
struct LevelSource {
    std::size_t Set;
    // Points into the series, so a LevelSource must not outlive the series it came from.
    const std::string* Label;
    bool Above;
};

std::vector<LevelSource> LevelsOf(const CSeriesData& series)
{
    std::vector<LevelSource> levels;
    // The high level comes first, so Levels lists high before low.
    if (series.HighPresent)
        levels.push_back({CSeriesData::HighSet, &series.HighLabel, true});
    // A carbon monoxide logger's second level is a warning level: readings above it count.
    if (series.LowPresent)
        levels.push_back({CSeriesData::LowSet, &series.LowLabel,
                          Upper(series.LowLabel).find("WARNING") != std::string::npos});
    return levels;
}

// The document's second point of a file of one reading is a copy of it.
long LastReading(const CDownloadData& data) { return data.SingleReading ? 0 : data.ReadingCount - 1; }

// Unknown is kept apart from Within so that a missing reading or level counts neither way.
enum class Against { Beyond, Within, Unknown };

// NaN and infinities count as missing, like the file's gap marker.
bool Missing(double v) { return IsGapValue(v) || !std::isfinite(v); }

// Where reading i stands against its line's level: unknown without a reading
// or a level.
Against Stand(const CChartDataSet& values, const CChartDataSet& limits, bool above, long i)
{
    // Either data set may be shorter; past either end, nothing is known.
    if (i < 0 || i > values.LastPoint() || i > limits.LastPoint())
        return Against::Unknown;
    const double v = values.Y(static_cast<std::size_t>(i));
    const double limit = limits.Y(static_cast<std::size_t>(i));
    if (Missing(v) || IsGapValue(limit))
        return Against::Unknown;
    // Strict comparisons make a reading equal to the level Within.
    return (above ? v > limit : v < limit) ? Against::Beyond : Against::Within;
}

// The stretches of readings beyond a level among readings range.First to
// range.Last. The statistics count these same stretches, so the list and the
// counts cannot disagree.
std::vector<Excursion> FindExcursions(const CDownloadData& data, const CChartDataSet& values,
                                      const CChartDataSet& limits, bool above, ReadingRange range)
{
    std::vector<Excursion> list;
    // In a file of one reading this is 0, so that reading's excursion ends at the end of the log.
    const long lastOfLog = LastReading(data);
    const auto timeOf = [&](long i) { return data.TimeAt(static_cast<double>(i) * data.Interval); };
    // Negative starts are clipped to the first reading.
    for (long i = std::max(range.First, 0L); i <= range.Last; ++i) {
        if (Stand(values, limits, above, i) != Against::Beyond)
            continue;
        Excursion e;
        e.FirstReading = i;
        e.Start = timeOf(i);
        // Checked in this order: the log's first reading, then a missing previous value, then a
        // previous reading beyond at the range's start. Otherwise Began stays Crossed, which
        // covers a previous reading that has a value but no level.
        if (i == 0)
            e.Began = ExcursionStart::FirstReading;
        else if (Missing(values.Y(static_cast<std::size_t>(i - 1))))
            e.Began = ExcursionStart::AfterGap;
        else if (i == range.First && Stand(values, limits, above, i - 1) == Against::Beyond)
            e.Began = ExcursionStart::BeforeRange;
        long peakAt = i;
        long j = i;
        // Extends only within the range. The peak is replaced only by a strictly further value, so
        // the first of equal peaks is kept. With above 8 and readings 5, 9, 10, 7, the run covers
        // indices 1 and 2, and the peak is 10 at 2.
        for (; j + 1 <= range.Last && Stand(values, limits, above, j + 1) == Against::Beyond; ++j) {
            const double v = values.Y(static_cast<std::size_t>(j + 1));
            const double peak = values.Y(static_cast<std::size_t>(peakAt));
            if (above ? v > peak : v < peak)
                peakAt = j + 1;
        }
        e.Readings = j - i + 1;
        e.Seconds = static_cast<std::int64_t>(e.Readings) * data.Interval;
        // The time of the reading after the last one beyond, which is one interval later even
        // where that reading is outside the log.
        e.End = timeOf(j + 1);
        e.Peak = ValueAt{values.Y(static_cast<std::size_t>(peakAt)), timeOf(peakAt)};
        // The log's end is checked first, so a stretch that reaches it is never AfterRange or Gap.
        // A next reading that is beyond can only lie past range.Last, since the loop would have
        // taken it otherwise.
        if (j >= lastOfLog)
            e.Ended = ExcursionEnd::EndOfLog;
        else if (j + 1 <= values.LastPoint() && Missing(values.Y(static_cast<std::size_t>(j + 1))))
            e.Ended = ExcursionEnd::Gap;
        else if (Stand(values, limits, above, j + 1) == Against::Beyond)
            e.Ended = ExcursionEnd::AfterRange;
        list.push_back(e);
        // Moving past the stretch keeps excursions from overlapping; the loop's own increment then
        // steps to the reading after it.
        i = j;
    }
    return list;
}

// The readings as figures take them: one the file writes as "SUSPEND" has no
// value, also where the series holds it as the number the chart draws (a
// failed humidity sensor's 0 %rh is no excursion to 0 %rh).
const CChartDataSet& ReadingsOf(const CSeriesData& series, std::size_t set, std::optional<CChartDataSet>& copy)
{
    const CChartDataSet& values = series.Data.Set(set);
    // Only the readings set has suspended readings; other sets, and files without any, are
    // returned without copying.
    if (set != CSeriesData::ReadingsSet || series.Suspended.empty())
        return values;
    // The copy lives in the caller's optional, so the returned reference stays valid as long as
    // the caller keeps that optional.
    copy = values;
    // Flags beyond the stored points are ignored.
    for (std::size_t i = 0; i < series.Suspended.size() && i < copy->StoredPoints(); ++i)
        if (series.Suspended[i])
            copy->SetPoint(i, copy->X(i), kGapValue);
    return *copy;
}

TraceFigures Figures(const CDownloadData& data, const CSeriesData& series, std::size_t set, ReadingRange range,
                     double activationEnergy)
{
    TraceFigures f;
    f.Series = series.Kind();
    f.Set = set;
    f.Name = set == CSeriesData::ExtraSet ? series.ExtraLabel : series.Name;
    f.Units = series.Units;
    // Only the primary readings use the file's decimal places; dew point and secondary values show
    // one decimal.
    f.Decimals = series.Kind() == SeriesKind::Primary && set == CSeriesData::ReadingsSet ? series.DecimalPlaces : 1;
    std::optional<CChartDataSet> suspendedAsGaps;
    const CChartDataSet& values = ReadingsOf(series, set, suspendedAsGaps);
    // The range is clipped to the points this set holds; all later loops, FindExcursions included,
    // use this end.
    const long last = std::min(range.Last, values.LastPoint());
    const auto timeOf = [&](long i) { return data.TimeAt(static_cast<double>(i) * data.Interval); };

    const TemperatureScale scale = set == CSeriesData::ReadingsSet ? ScaleOf(series) : TemperatureScale::None;
    std::vector<double> kelvin;
    double mean = 0;
    // Welford's update, with the mean updated before the second factor is taken: readings 2 and 4
    // give mean 2 and squares 0, then mean 3 and squares 0 + 2 * 1 = 2, so the sample deviation is
    // sqrt(2 / 1).
    double squares = 0; // Welford's running sum of squared deviations
    bool inGap = false;
    long minAt = -1;
    long maxAt = -1;
    for (long i = range.First; i <= last; ++i) {
        const double v = values.Y(static_cast<std::size_t>(i));
        if (IsGapValue(v) || !std::isfinite(v)) {
            ++f.Missing;
            // Counts only the step into a gap: value, gap, gap, value, gap gives 3 missing in 2
            // gaps.
            f.Gaps += inGap ? 0 : 1;
            inGap = true;
            continue;
        }
        inGap = false;
        ++f.Readings;
        if (f.Readings == 1)
            f.First = timeOf(i);
        f.Last = timeOf(i);
        // Strict comparisons keep the first index of the lowest and highest values.
        if (minAt < 0 || v < values.Y(static_cast<std::size_t>(minAt)))
            minAt = i;
        if (maxAt < 0 || v > values.Y(static_cast<std::size_t>(maxAt)))
            maxAt = i;
        const double delta = v - mean;
        mean += delta / static_cast<double>(f.Readings);
        squares += delta * (v - mean);
        // Kelvin values are gathered only for readings sets in °C or °F.
        if (scale != TemperatureScale::None)
            kelvin.push_back(ToKelvin(v, scale));
    }
    if (f.Readings > 0) {
        f.Min = ValueAt{values.Y(static_cast<std::size_t>(minAt)), timeOf(minAt)};
        f.Max = ValueAt{values.Y(static_cast<std::size_t>(maxAt)), timeOf(maxAt)};
        // Readings far beyond any logger's range (a damaged file) can take a
        // sum past a double's range: such a figure is not given at all.
        const auto finite = [](double v) { return std::isfinite(v) ? std::optional(v) : std::nullopt; };
        f.Mean = finite(mean);
        // The sample deviation divides by n - 1, so a single reading has none.
        if (f.Readings > 1)
            f.StdDev = finite(std::sqrt(squares / static_cast<double>(f.Readings - 1)));
        if (!kelvin.empty())
            f.Mkt = finite(FromKelvin(MeanKineticTemperature(kelvin, activationEnergy), scale));
    }

    // Dew point and secondary-series extra sets carry no alarm levels here.
    if (set != CSeriesData::ReadingsSet)
        return f;
    for (const LevelSource& source : LevelsOf(series)) {
        LevelFigures level;
        level.Label = *source.Label;
        level.Above = source.Above;
        const CChartDataSet& limits = series.Data.Set(source.Set);
        // The level's value is the first stated one in the range; with none, Value stays empty and
        // the verdict gives no number.
        for (long i = range.First; i <= last && i <= limits.LastPoint() && !level.Value; ++i)
            if (!IsGapValue(limits.Y(static_cast<std::size_t>(i))))
                level.Value = limits.Y(static_cast<std::size_t>(i));
        level.List = FindExcursions(data, values, limits, source.Above, {range.First, last});
        level.Excursions = static_cast<long>(level.List.size());
        for (const Excursion& e : level.List)
            level.Readings += e.Readings;
        // Time beyond counts one interval per reading, not the span from start to end.
        level.Seconds = static_cast<std::int64_t>(level.Readings) * data.Interval;
        // Where every reading is missing nothing is known of the time beyond.
        if (f.Readings > 0)
            level.Share = static_cast<double>(level.Readings) / static_cast<double>(f.Readings);
        f.Levels.push_back(level);
    }
    return f;
}

} // namespace

ReadingRange ReadingsBetween(const CDownloadData& data, double xMin, double xMax)
{
    // A zero interval would divide by zero; the negated comparison also rejects a NaN bound.
    if (data.ReadingCount < 1 || data.Interval < 1 || !(xMax >= xMin))
        return {};
    const double interval = data.Interval;
    // The small tolerance keeps a bound that is a multiple of the interval, up to rounding, on
    // that reading. With interval 60, xMin 90 and xMax 300, the range is ceil(1.5) = 2 to floor(5)
    // = 5.
    const double first = std::max(0.0, std::ceil(xMin / interval - 1e-9));
    const double last = std::min(static_cast<double>(LastReading(data)), std::floor(xMax / interval + 1e-9));
    if (last < first)
        return {};
    return {static_cast<long>(first), static_cast<long>(last)};
}

ReadingRange AllReadings(const CDownloadData& data) { return {0, LastReading(data)}; }

std::string TimeOutsideReadings(const CDownloadData& data, std::string_view option, const CalendarTime& time)
{
    // The file's own readings: one of a file of one reading, whatever the document shows.
    const CalendarTime first = data.TimeAt(0);
    const CalendarTime last = data.TimeAt(static_cast<double>(LastReading(data)) * data.Interval);
    // Both ends are inclusive, using only the less-than comparison of the times.
    if (!(time < first) && !(last < time))
        return {};
    return std::string(option) + " " + FormatIsoTimeStamp(time) + " lies outside the file's readings, which run from " +
           FormatIsoTimeStamp(first) + " to " + FormatIsoTimeStamp(last);
}

double MeanKineticTemperature(std::span<const double> kelvin, double activationEnergy)
{
    // A temperature at or below absolute zero is no temperature.
    if (kelvin.empty() || !(activationEnergy > 0) ||
        std::any_of(kelvin.begin(), kelvin.end(), [](double t) { return !(t > 0) || !std::isfinite(t); }))
        return std::numeric_limits<double>::quiet_NaN();
    // The activation energy over the gas constant, in kelvin: 83.144 * 1000 / 8.3144 gives 10 000
    // K.
    const double k = activationEnergy * 1000 / kGasConstant;
    // The mean of exp(-k / T) taken in logarithms, so that cold readings do not
    // vanish below the smallest double.
    double top = -std::numeric_limits<double>::infinity();
    // top is the largest exponent, from the warmest reading, so every term below is at most 1 and
    // one is exactly 1. The sum is then at least 1, and its logarithm is defined.
    for (const double t : kelvin)
        top = std::max(top, -k / t);
    double sum = 0;
    for (const double t : kelvin)
        sum += std::exp(-k / t - top);
    const double logMean = top + std::log(sum / static_cast<double>(kelvin.size()));
    // For readings all at 300 K, every term is 1, logMean is -k / 300, and the result is 300 K.
    return k / -logMean;
}

std::vector<TraceFigures> ComputeReadingsStats(const CDownloadData& data, ReadingRange range, double activationEnergy)
{
    std::vector<TraceFigures> traces;
    // A set is taken only when the series is present, the set index exists, the set is shown and
    // it holds at least one point.
    const auto add = [&](const CSeriesData& series, std::size_t set) {
        if (series.Present && set < series.Data.SetCount() && series.Data.Set(set).Shown() &&
            series.Data.Set(set).LastPoint() >= 0)
            traces.push_back(Figures(data, series, set, range, activationEnergy));
    };
    add(data.Primary, CSeriesData::ReadingsSet);
    if (data.Primary.ExtraPresent)
        add(data.Primary, CSeriesData::ExtraSet);
    add(data.Secondary, CSeriesData::ReadingsSet);
    return traces;
}

std::string FormatDuration(std::int64_t seconds)
{
    // 273906 s gives 3 d and 14706 s left, then 4 h, 5 min and 6 s, so "3 d 04:05:06".
    const std::int64_t days = seconds / 86400;
    const std::int64_t rest = seconds % 86400;
    const auto two = [](std::int64_t v) { return FormatZeroPadded(static_cast<std::uint64_t>(v), 2); };
    std::string text = two(rest / 3600) + ":" + two(rest / 60 % 60) + ":" + two(rest % 60);
    return days > 0 ? std::to_string(days) + " d " + text : text;
}

StatsTable BuildStatsTable(const std::vector<TraceFigures>& traces, double activationEnergy)
{
    StatsTable table;
    const std::size_t n = traces.size();
    // Figures carry code page 1252 names, so each column title is converted here.
    for (const TraceFigures& t : traces)
        table.Columns.push_back(Utf8FromCp1252(t.Name));
    // A row is kept only when some trace has a non-empty cell, so the mean kinetic temperature row
    // disappears when no trace is a temperature.
    const auto row = [&](const std::string& label, auto cell) {
        StatsTable::Row r{label, std::vector<std::string>(n)};
        bool any = false;
        for (std::size_t i = 0; i < n; ++i) {
            r.Cells[i] = cell(traces[i]);
            any = any || !r.Cells[i].empty();
        }
        if (any)
            table.Rows.push_back(std::move(r));
    };
    const auto time = [](const std::optional<CalendarTime>& t) { return t ? FormatIsoTimeStamp(*t) : std::string(); };
    const auto units = [](const TraceFigures& t) { return Utf8FromCp1252(t.Units); };
    // Means and deviations one decimal finer than the readings.
    const auto fine = [](const TraceFigures& t) { return std::max(t.Decimals, 1) + 1; };
    // Decimals 0 or 1 give means with 2 decimals; decimals 2 give 3.
    row("From", [&](const TraceFigures& t) { return time(t.First); });
    row("To", [&](const TraceFigures& t) { return time(t.Last); });
    row("Readings", [](const TraceFigures& t) { return std::to_string(t.Readings); });
    row("Missing readings", [](const TraceFigures& t) { return std::to_string(t.Missing); });
    row("Gaps", [](const TraceFigures& t) { return std::to_string(t.Gaps); });
    row("Minimum", [&](const TraceFigures& t) { return t.Min ? WithUnits(t.Min->Value, t.Decimals, units(t)) : ""; });
    row("Minimum at", [&](const TraceFigures& t) { return t.Min ? time(t.Min->Time) : ""; });
    row("Maximum", [&](const TraceFigures& t) { return t.Max ? WithUnits(t.Max->Value, t.Decimals, units(t)) : ""; });
    row("Maximum at", [&](const TraceFigures& t) { return t.Max ? time(t.Max->Time) : ""; });
    row("Mean", [&](const TraceFigures& t) { return t.Mean ? WithUnits(*t.Mean, fine(t), units(t)) : ""; });
    row("Standard deviation",
        [&](const TraceFigures& t) { return t.StdDev ? WithUnits(*t.StdDev, fine(t), units(t)) : ""; });
    row("Mean kinetic temperature (" + FormatFixed(activationEnergy, 3) + " kJ/mol)",
        [&](const TraceFigures& t) { return t.Mkt ? WithUnits(*t.Mkt, fine(t), units(t)) : ""; });

    // One group of rows per level title, in the order the traces have them.
    std::vector<std::pair<std::string, bool>> levels;
    // Levels are keyed by label and side, in first-seen order, so traces sharing a level share one
    // group of rows.
    for (const TraceFigures& t : traces)
        for (const LevelFigures& l : t.Levels)
            if (std::find(levels.begin(), levels.end(), std::pair{l.Label, l.Above}) == levels.end())
                levels.emplace_back(l.Label, l.Above);
    for (const std::pair<std::string, bool>& level : levels) {
        // Named copies, not structured bindings: lambdas below capture them.
        const std::string& label = level.first;
        const bool above = level.second;
        const std::string name = std::string(above ? "Above " : "Below ") + Utf8FromCp1252(label);
        // A trace without this level gets empty cells in the level's rows.
        const auto find = [&](const TraceFigures& t) -> const LevelFigures* {
            for (const LevelFigures& l : t.Levels)
                if (l.Label == label && l.Above == above)
                    return &l;
            return nullptr;
        };
        row(name + ": time", [&](const TraceFigures& t) {
            const LevelFigures* l = find(t);
            return l ? FormatDuration(l->Seconds) : "";
        });
        row(name + ": share", [&](const TraceFigures& t) {
            const LevelFigures* l = find(t);
            // No share, as when every reading is missing, leaves the cell empty rather than
            // printing 0 %.
            return l && l->Share ? FormatFixed(*l->Share * 100, 1) + " %" : "";
        });
        row(name + ": excursions", [&](const TraceFigures& t) {
            const LevelFigures* l = find(t);
            return l ? std::to_string(l->Excursions) : "";
        });
    }
    return table;
}

std::string WithUnits(double value, int decimals, const std::string& units)
{
    // The units are used as given; callers pass UTF-8.
    return units.empty() ? FormatFixed(value, decimals) : FormatFixed(value, decimals) + " " + units;
}

std::string StatsTableTabbed(const StatsTable& table)
{
    const TextTable cells = StatsTextTable(table);
    std::string text;
    // Cells are joined with tabs as they are; the header line comes first.
    const auto line = [&](const std::vector<std::string>& row) {
        for (std::size_t i = 0; i < row.size(); ++i)
            text += (i == 0 ? "" : "\t") + row[i];
        text += "\n";
    };
    line(cells.Header);
    for (const std::vector<std::string>& row : cells.Rows)
        line(row);
    return text;
}

std::string TextTableAligned(const TextTable& table)
{
    std::vector<std::size_t> widths(table.Header.size(), 0);
    // Widths count UTF-8 characters, so "°C" counts as two, not three bytes. Cells beyond the
    // header's count have no width and are dropped.
    const auto widen = [&](const std::vector<std::string>& row) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], Utf8CharacterCount(row[i]));
    };
    widen(table.Header);
    for (const std::vector<std::string>& row : table.Rows)
        widen(row);
    const auto line = [&](const std::vector<std::string>& row) {
        std::string text;
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            text += (i == 0 ? "" : "  ") + row[i] + std::string(widths[i] - Utf8CharacterCount(row[i]), ' ');
        // Every column is padded, so the last one's padding is trimmed here.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text + "\n";
    };
    std::string text = line(table.Header);
    for (const std::vector<std::string>& row : table.Rows)
        text += line(row);
    return text;
}

TextTable StatsTextTable(const StatsTable& table)
{
    TextTable text;
    text.Header.push_back("Figure");
    // The first column is the figures' labels; then comes one column per trace.
    text.Header.insert(text.Header.end(), table.Columns.begin(), table.Columns.end());
    for (const StatsTable::Row& r : table.Rows) {
        text.Rows.push_back({r.Label});
        text.Rows.back().insert(text.Rows.back().end(), r.Cells.begin(), r.Cells.end());
    }
    return text;
}

std::string StatsTableAligned(const StatsTable& table) { return TextTableAligned(StatsTextTable(table)); }
