#include "chart/trace_reduction.h"

#include "download_file/series_data.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

double ColumnOf(double x, double xMin, double xMax, int columns)
{
    return (x - xMin) * (columns - 1) / (xMax - xMin);
}

ReducedTrace ReduceTrace(std::span<const double> x, std::span<const double> y, double xMin, double xMax, int columns)
{
    ReducedTrace reduced;
    std::vector<TraceColumn>& out = reduced.Columns;
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0 || columns < 2 || !(xMax > xMin))
        return reduced;

    const auto px = [&](double value) { return ColumnOf(value, xMin, xMax, columns); };
    // The pixel a point lands on; compared as a double so that far-off points cannot overflow.
    const auto column = [&](double value) { return std::floor(px(value) + 0.5); };
    const double lastColumn = columns - 1;
    const auto first = x.begin();
    const auto end = first + static_cast<std::ptrdiff_t>(n);
    // First and last point on a visible column; X ascends, so both are binary searches.
    const auto lo = static_cast<std::size_t>(std::partition_point(first, end, [&](double v) { return column(v) < 0; }) - first);
    const auto hiEnd = static_cast<std::size_t>(
        std::partition_point(first, end, [&](double v) { return column(v) <= lastColumn; }) - first);

    // Where the line between two points crosses pixel column edge.
    const auto crossing = [&](std::size_t from, std::size_t to, double edge) {
        const double p0 = px(x[from]);
        const double p1 = px(x[to]);
        return p1 == p0 ? y[from] : y[from] + (y[to] - y[from]) * (edge - p0) / (p1 - p0);
    };

    bool broken = true; // the next column starts a new run
    const auto add = [&](int col, double value) {
        if (!broken && out.back().Column == col) {
            TraceColumn& c = out.back();
            c.Last = value;
            c.Min = std::min(c.Min, value);
            c.Max = std::max(c.Max, value);
            return;
        }
        out.push_back({col, value, value, value, value, broken, static_cast<int>(reduced.Gaps.size())});
        broken = false;
    };
    bool inGap = false;

    const std::size_t from = lo > 0 ? lo - 1 : 0;
    const std::size_t to = std::min(hiEnd + 1, n); // one past the last point looked at
    out.reserve(std::min<std::size_t>(to - from, static_cast<std::size_t>(columns) * 2 + 2));
    for (std::size_t i = from; i < to; ++i) {
        if (IsGapValue(y[i])) {
            const auto col = static_cast<int>(std::clamp(column(x[i]), -1.0, static_cast<double>(columns)));
            if (inGap)
                reduced.Gaps.back().LastColumn = col;
            else
                reduced.Gaps.push_back({col, col});
            inGap = true;
            broken = true;
            continue;
        }
        inGap = false;
        if (i < lo) {
            // Left of the plot: only the line towards the next reading is wanted.
            if (i + 1 < n && !IsGapValue(y[i + 1]))
                add(-1, crossing(i, i + 1, -1));
            continue;
        }
        if (i >= hiEnd) {
            // Right of the plot: only the line from the previous reading.
            if (!broken)
                add(columns, crossing(i - 1, i, columns));
            continue;
        }
        add(static_cast<int>(column(x[i])), y[i]);
    }
    return reduced;
}
