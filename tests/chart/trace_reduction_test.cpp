// The per-pixel-column reduction of a trace: exact against a plain reference,
// never joining readings across a gap, never losing a reading that stands alone.

#include "chart/trace_reduction.h"
#include "download_file/series_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace {

constexpr double G = kGapValue;

struct Extent {
    double First, Last, Min, Max;
    bool operator==(const Extent&) const = default;
};

// Runs of the reduction, each as column -> extent, keeping only the visible columns.
using Runs = std::vector<std::map<int, Extent>>;

Runs VisibleRuns(const ReducedTrace& reduced, int columns)
{
    Runs runs;
    for (const TraceColumn& c : reduced.Columns) {
        if (c.StartsRun || runs.empty())
            runs.emplace_back();
        if (c.Column >= 0 && c.Column < columns) {
            EXPECT_EQ(runs.back().count(c.Column), 0u) << "column " << c.Column << " twice in one run";
            runs.back()[c.Column] = {c.First, c.Last, c.Min, c.Max};
        }
    }
    std::erase_if(runs, [](const auto& r) { return r.empty(); });
    return runs;
}

// The same from first principles: every unbroken stretch of readings, point by point.
Runs ReferenceRuns(const std::vector<double>& x, const std::vector<double>& y, double xMin, double xMax, int columns)
{
    Runs runs(1);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (IsGapValue(y[i])) {
            runs.emplace_back();
            continue;
        }
        const double column = std::floor(ColumnOf(x[i], xMin, xMax, columns) + 0.5);
        if (column < 0 || column >= columns)
            continue;
        auto& run = runs.back();
        const int c = static_cast<int>(column);
        auto [it, added] = run.try_emplace(c, Extent{y[i], y[i], y[i], y[i]});
        if (!added) {
            it->second.Last = y[i];
            it->second.Min = std::min(it->second.Min, y[i]);
            it->second.Max = std::max(it->second.Max, y[i]);
        }
    }
    std::erase_if(runs, [](const auto& r) { return r.empty(); });
    return runs;
}

std::vector<double> Xs(std::size_t n, double interval)
{
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = static_cast<double>(i) * interval;
    return x;
}

TEST(TraceReduction, ReadingAloneBetweenGapsStaysAsItsOwnRunAtAnyZoom)
{
    // Reading 3 stands alone; at 4 columns for 7 readings it shares its column with neighbours' runs.
    const std::vector<double> y{1, 2, G, 9, G, 4, 5};
    const auto x = Xs(y.size(), 60);
    for (const int columns : {2, 3, 4, 7, 50, 1000}) {
        const Runs runs = VisibleRuns(ReduceTrace(x, y, 0, 360, columns), columns);
        ASSERT_EQ(runs.size(), 3u) << columns << " columns";
        ASSERT_EQ(runs[1].size(), 1u);
        EXPECT_EQ(runs[1].begin()->second, (Extent{9, 9, 9, 9})) << columns << " columns";
    }
}

TEST(TraceReduction, MatchesThePointByPointReferenceAndNeverBridgesAGap)
{
    // 5000 readings with single gaps, blocks of gaps and readings alone, seen
    // through windows of every size from a few readings to the whole trace.
    std::vector<double> y(5000);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < y.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        y[i] = std::round(std::sin(static_cast<double>(i) / 40) * 100 + (state >> 24) / 16.0) / 10;
        if ((state >> 8) % 53 == 0 || (i >= 2000 && i < 2100) || (i % 700 == 1 || i % 700 == 3))
            y[i] = (state >> 9) % 2 ? G : std::nan("");
    }
    const auto x = Xs(y.size(), 10);
    struct Window {
        double Min, Max;
        int Columns;
    };
    for (const Window w : {Window{0, 49990, 937}, Window{0, 49990, 120}, Window{19000, 21500, 937},
                           Window{6995, 7045, 937}, Window{1234.5, 1299.5, 400}, Window{-500, 60000, 300},
                           Window{13, 14, 800}}) {
        const auto reduced = ReduceTrace(x, y, w.Min, w.Max, w.Columns);
        EXPECT_EQ(VisibleRuns(reduced, w.Columns), ReferenceRuns(x, y, w.Min, w.Max, w.Columns))
            << "window " << w.Min << " to " << w.Max << " on " << w.Columns << " columns";
        // At most one visible entry per column and run, so the output stays small.
        EXPECT_LE(reduced.Columns.size(), 2u * static_cast<std::size_t>(w.Columns) + 2 * 200);
    }
}

TEST(TraceReduction, LineThroughAZoomedGapBetweenTwoReadingsCrossesThePlot)
{
    // Zoomed between readings 0 (y 0) and 1 (y 100): no reading is visible, the line still crosses.
    const std::vector<double> y{0, 100};
    const std::vector<double> x{0, 100};
    const int columns = 11; // X 40 to 60, one column per 2 seconds
    const auto reduced = ReduceTrace(x, y, 40, 60, columns).Columns;
    ASSERT_EQ(reduced.size(), 2u);
    EXPECT_TRUE(reduced[0].StartsRun);
    EXPECT_FALSE(reduced[1].StartsRun);
    EXPECT_EQ(reduced[0].Column, -1);
    EXPECT_EQ(reduced[1].Column, columns);
    EXPECT_DOUBLE_EQ(reduced[0].First, 38); // where the line is at column -1 (X 38)
    EXPECT_DOUBLE_EQ(reduced[1].First, 62);
}

TEST(TraceReduction, ReadingOutsideTheRangeNextToAGapDrawsNothing)
{
    // Readings 0 and 4 lie outside X 15..35 and have only gaps beside them.
    const std::vector<double> y{7, G, 3, G, 7};
    const auto x = Xs(y.size(), 10);
    const auto reduced = ReduceTrace(x, y, 15, 35, 21).Columns;
    ASSERT_EQ(reduced.size(), 1u);
    EXPECT_EQ(reduced[0].Column, 5);
    EXPECT_EQ(reduced[0].Min, 3);
}

TEST(TraceReduction, SaysWhereEachStretchOfGapsLiesAndWhichRunsItSeparates)
{
    // 100 readings on 10 columns: gaps at 25 (alone), 50 to 59 (a stretch), 99 (the end).
    std::vector<double> y(100, 1.0);
    y[25] = G;
    for (int i = 50; i < 60; ++i)
        y[static_cast<std::size_t>(i)] = G;
    y[99] = std::nan("");
    const auto x = Xs(y.size(), 1);
    const ReducedTrace reduced = ReduceTrace(x, y, 0, 99, 10);
    ASSERT_EQ(reduced.Gaps.size(), 3u);
    const auto column = [](int i) { return static_cast<int>(std::floor(i * 9 / 99.0 + 0.5)); };
    EXPECT_EQ(reduced.Gaps[0].FirstColumn, column(25));
    EXPECT_EQ(reduced.Gaps[0].LastColumn, column(25));
    EXPECT_EQ(reduced.Gaps[1].FirstColumn, column(50));
    EXPECT_EQ(reduced.Gaps[1].LastColumn, column(59));
    EXPECT_EQ(reduced.Gaps[2].FirstColumn, 9);
    // Three runs, each knowing the gaps on either side.
    std::vector<int> gapsBefore;
    for (const TraceColumn& c : reduced.Columns) {
        EXPECT_EQ(c.StartsRun, gapsBefore.empty() || c.GapsBefore != gapsBefore.back());
        if (c.StartsRun)
            gapsBefore.push_back(c.GapsBefore);
    }
    EXPECT_EQ(gapsBefore, (std::vector<int>{0, 1, 2}));
}

} // namespace
