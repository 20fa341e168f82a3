#pragma once
// Reduces a trace to what one column of pixels can show: for every pixel column
// the first, last, lowest and highest reading that falls in it. A 65 536-point
// trace then draws as a few thousand line points, and because the reduction
// breaks the trace at every gap value and says in which columns the gaps lie, a
// gap stays exactly where it is and a reading standing alone between gaps stays
// visible, at any zoom.

#include <span>
#include <vector>

struct TraceColumn {
    // Pixel column, 0 to columns - 1 inside the plot. A trace that continues
    // beyond the visible range ends at column -1 or `columns`, with the Y value
    // the line has there, so that the line leaves the plot at the right slope.
    int Column = 0;
    double First = 0; // Y of the column's first point
    double Last = 0;  // Y of its last point
    double Min = 0;
    double Max = 0;
    // True when the trace is broken before this column: the first column of the
    // trace, and every column after a gap value. Nothing connects it to the
    // column before.
    bool StartsRun = false;
    // How many stretches of gap values came before this column's run: the gap
    // before the run is Gaps[GapsBefore - 1], the one after it Gaps[GapsBefore].
    int GapsBefore = 0;
};

// A stretch of consecutive gap values: the pixel columns of its first and last
// one (-1 or `columns` when beyond the visible range).
struct TraceGap {
    int FirstColumn = 0;
    int LastColumn = 0;
};

struct ReducedTrace {
    std::vector<TraceColumn> Columns;
    std::vector<TraceGap> Gaps;
};

// Maps X value x to the fractional pixel column: xMin lands on column 0 and
// xMax on column columns - 1.
double ColumnOf(double x, double xMin, double xMax, int columns);

// Reduces points with ascending X (the Y values may hold gaps) to pixel columns
// over the visible range xMin..xMax. Points outside the range only give the line
// its way out of the plot; isolated points outside the range are dropped.
ReducedTrace ReduceTrace(std::span<const double> x, std::span<const double> y, double xMin, double xMax, int columns);
