#pragma once
// A logger's history as one chart document: every stretch's readings at their
// own times (X: seconds after the first stretch's first reading), and between
// two stretches one point without a value in every set, so that neither the
// readings nor the alarm lines are drawn across a gap or a join. The alarm
// lines step where a new log brought new levels.
//
// The document's interval is the first stretch's; its points do not lie one
// interval apart, so code that turns X into a point goes by the sets' X values
// (PointAtOrAfter) rather than by the interval.

#include "history/logger_history.h"

#include <cstddef>
#include <vector>

struct HistoryChart {
    CDownloadData Data;
    std::vector<double> JoinX; // where one log ends and the next begins: between the two stretches
    std::vector<double> GapX;  // the middle of each gap between stretches
    // For each stretch, the index of its first point in Data's sets.
    std::vector<std::size_t> FirstPoint;
};

void BuildHistoryChart(const LoggerHistory& history, HistoryChart& chart);

// The first point of the document's sets whose X is at or after x (the count of
// points when none is); by the X values, which a history's points need.
std::size_t PointAtOrAfter(const CDownloadData& data, double x);
