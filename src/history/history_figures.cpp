#include "history/history_figures.h"

#include "logger/number_format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGasConstant = 8.3144;
constexpr double kZeroCelsius = 273.15;

std::optional<double> Kelvin(double v, const std::string& units)
{
    if (units == "\xB0" "C")
        return v + kZeroCelsius;
    if (units == "\xB0" "F")
        return (v - 32) * 5 / 9 + kZeroCelsius;
    return std::nullopt;
}

double FromKelvin(double k, const std::string& units)
{
    return units == "\xB0" "F" ? (k - kZeroCelsius) * 9 / 5 + 32 : k - kZeroCelsius;
}

bool SameTrace(const TraceFigures& a, const TraceFigures& b)
{
    return a.Series == b.Series && a.Set == b.Set && a.Name == b.Name && a.Units == b.Units;
}

struct Accumulator {
    TraceFigures Figures;
    double Sum = 0;        // of n x mean, for the mean
    double Squares = 0;    // the pooled sum of squared deviations
    double Kinetic = 0;    // of n x exp(-E/(R T_mkt)), for the mean kinetic temperature
    long KineticReadings = 0;
    bool KineticKnown = true;
    std::vector<std::pair<long, double>> Parts; // readings and mean of each stretch
};

} // namespace

std::vector<StretchFigures> ComputeStretchFigures(const LoggerHistory& history, std::optional<std::int64_t> from,
                                                  std::optional<std::int64_t> to, double activationEnergy)
{
    std::vector<StretchFigures> result;
    for (std::size_t i = 0; i < history.Stretches.size(); ++i) {
        const HistoryStretch& s = history.Stretches[i];
        const double start = static_cast<double>(s.FirstSeconds());
        const double xMin = from ? static_cast<double>(*from) - start : 0.0;
        const double xMax = to ? static_cast<double>(*to) - start : s.Data.LastX();
        const ReadingRange range = ReadingsBetween(s.Data, xMin, xMax);
        if (range.Last < range.First)
            continue;
        result.push_back({i, range, ComputeReadingsStats(s.Data, range, activationEnergy)});
    }
    return result;
}

std::vector<TraceFigures> CombineStretchFigures(const std::vector<StretchFigures>& stretches, double activationEnergy)
{
    std::vector<Accumulator> traces;
    const double activation = activationEnergy * 1000 / kGasConstant;
    for (const StretchFigures& stretch : stretches) {
        for (const TraceFigures& t : stretch.Traces) {
            auto it = std::find_if(traces.begin(), traces.end(),
                                   [&](const Accumulator& a) { return SameTrace(a.Figures, t); });
            if (it == traces.end()) {
                Accumulator a;
                a.Figures.Series = t.Series;
                a.Figures.Set = t.Set;
                a.Figures.Name = t.Name;
                a.Figures.Units = t.Units;
                a.Figures.Decimals = t.Decimals;
                traces.push_back(std::move(a));
                it = std::prev(traces.end());
            }
            Accumulator& a = *it;
            TraceFigures& f = a.Figures;
            f.Decimals = std::max(f.Decimals, t.Decimals);
            f.Readings += t.Readings;
            f.Missing += t.Missing;
            f.Gaps += t.Gaps;
            if (t.First && !f.First)
                f.First = t.First;
            if (t.Last)
                f.Last = t.Last;
            if (t.Min && (!f.Min || t.Min->Value < f.Min->Value))
                f.Min = t.Min;
            if (t.Max && (!f.Max || t.Max->Value > f.Max->Value))
                f.Max = t.Max;
            if (t.Readings > 0 && t.Mean) {
                a.Sum += static_cast<double>(t.Readings) * *t.Mean;
                a.Squares += t.StdDev ? *t.StdDev * *t.StdDev * static_cast<double>(t.Readings - 1) : 0.0;
                a.Parts.emplace_back(t.Readings, *t.Mean);
            }
            if (t.Readings > 0) {
                const std::optional<double> k = t.Mkt ? Kelvin(*t.Mkt, t.Units) : std::nullopt;
                if (k && *k > 0) {
                    a.Kinetic += static_cast<double>(t.Readings) * std::exp(-activation / *k);
                    a.KineticReadings += t.Readings;
                } else if (t.Set == CSeriesData::ReadingsSet && Kelvin(0, t.Units)) {
                    a.KineticKnown = false;
                }
            }
            for (const LevelFigures& l : t.Levels) {
                auto level = std::find_if(f.Levels.begin(), f.Levels.end(), [&](const LevelFigures& m) {
                    return m.Label == l.Label && m.Above == l.Above && m.Value == l.Value;
                });
                if (level == f.Levels.end()) {
                    LevelFigures fresh;
                    fresh.Label = l.Label;
                    fresh.Above = l.Above;
                    fresh.Value = l.Value;
                    fresh.Share = 0.0;
                    f.Levels.push_back(fresh);
                    level = std::prev(f.Levels.end());
                }
                level->Readings += l.Readings;
                level->Seconds += l.Seconds;
                level->Excursions += l.Excursions;
                level->List.insert(level->List.end(), l.List.begin(), l.List.end());
            }
        }
    }
    // Shares: of the readings with a value in the stretches that had the level.
    for (Accumulator& a : traces) {
        for (LevelFigures& level : a.Figures.Levels) {
            long held = 0;
            for (const StretchFigures& stretch : stretches)
                for (const TraceFigures& t : stretch.Traces)
                    if (SameTrace(a.Figures, t))
                        for (const LevelFigures& l : t.Levels)
                            if (l.Label == level.Label && l.Above == level.Above && l.Value == level.Value)
                                held += t.Readings;
            level.Share = held > 0 ? std::optional(static_cast<double>(level.Readings) / static_cast<double>(held))
                                   : std::nullopt;
        }
    }
    // A label that names levels of different values (a log set up again with
    // new levels) says each value, so no table row takes two levels as one.
    for (Accumulator& a : traces) {
        std::vector<LevelFigures>& levels = a.Figures.Levels;
        std::vector<std::string> labels;
        for (const LevelFigures& l : levels)
            labels.push_back(l.Label);
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (std::count(labels.begin(), labels.end(), labels[i]) > 1 && levels[i].Value)
                levels[i].Label += " (" + FormatFixed(*levels[i].Value, a.Figures.Decimals) + ")";
    }
    std::vector<TraceFigures> result;
    for (Accumulator& a : traces) {
        TraceFigures& f = a.Figures;
        if (f.Readings > 0) {
            const double mean = a.Sum / static_cast<double>(f.Readings);
            double squares = a.Squares;
            for (const auto& [n, m] : a.Parts)
                squares += static_cast<double>(n) * (m - mean) * (m - mean);
            if (std::isfinite(mean))
                f.Mean = mean;
            if (f.Readings > 1 && std::isfinite(squares))
                f.StdDev = std::sqrt(squares / static_cast<double>(f.Readings - 1));
            if (a.KineticReadings > 0 && a.KineticKnown && a.Kinetic > 0) {
                const double k = -activation / std::log(a.Kinetic / static_cast<double>(a.KineticReadings));
                if (std::isfinite(k))
                    f.Mkt = FromKelvin(k, f.Units);
            }
        }
        result.push_back(std::move(f));
    }
    return result;
}
