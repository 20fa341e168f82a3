#pragma once
// Ticks of the time axis. X values are seconds after the chart's time base, a
// wall-clock second count (see WallClockSeconds); ticks fall on calendar
// boundaries of that wall clock (whole seconds, minutes, hours, days, months,
// years), as close together as their labels allow.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What a tick label shows, from the finest to the coarsest step.
enum class TimeLabelFormat {
    HourMinuteSecond, // "10:00:30"
    HourMinute,       // "10:00"
    DayMonth,         // "25 Jun"
    Month,            // "Jun"
    Year,             // "2009"
};

struct TimeTick {
    double X = 0;        // axis value, seconds after the time base
    std::string Label;   // first label line; empty for a tick that leaves its place to an end's label
    std::string Context; // second line: the date or year where it changes, else empty
};

// The widest label of a format, for measuring.
std::string WidestTimeLabel(TimeLabelFormat format);

// Ticks between xMin and xMax on an axis plotWidth pixels wide. labelWidth gives
// the pixel width a label of each format needs, spacing included. An end of the
// axis on a whole second is a tick too, labelled with its own time however it
// falls between the calendar boundaries.
std::vector<TimeTick> TimeAxisTicks(std::int64_t timeBase, double xMin, double xMax, double plotWidth,
                                    const std::function<double(TimeLabelFormat)>& labelWidth);
