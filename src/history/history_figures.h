#pragma once
// Figures of a logger's history: the statistics and excursions of each
// stretch, computed by the same code as a single file's, and the whole period's
// put together from them. Nothing runs across a gap or a join: an excursion
// that reaches a stretch's end ends there, and a level that changed between
// logs is a level of its own (its label and value), so each verdict names the
// level the readings were held against.

#include "history/logger_history.h"
#include "readings_stats/readings_stats.h"

#include <cstdint>
#include <optional>
#include <vector>

struct StretchFigures {
    std::size_t Stretch = 0; // index into the history's stretches
    ReadingRange Range;      // of the stretch's readings
    std::vector<TraceFigures> Traces;
};

// Each stretch with readings from "from" to "to" (wall-clock seconds; none:
// without bound), its figures over those readings.
std::vector<StretchFigures> ComputeStretchFigures(const LoggerHistory& history, std::optional<std::int64_t> from,
                                                  std::optional<std::int64_t> to,
                                                  double activationEnergy = kDefaultActivationEnergy);

// The figures of the period, trace by trace (by series, set, name and units):
// counts and times beyond summed, extremes and their times over every stretch,
// mean, standard deviation and mean kinetic temperature over every reading;
// levels by label and value, their excursions in time order.
std::vector<TraceFigures> CombineStretchFigures(const std::vector<StretchFigures>& stretches,
                                                double activationEnergy = kDefaultActivationEnergy);
