#pragma once
// Ranges and ticks of the value axes.

#include <vector>

// The smallest of 1, 2 and 5 times a power of ten that is at least rough.
double NiceStep(double rough);

struct ValueRange {
    double Min = 0;
    double Max = 0;
};

// The range the chart picks for data from dataMin to dataMax: widened outwards
// to whole steps of a scale of about eight steps, never narrower than one step
// of the axis precision (decimals; negative for none).
ValueRange AutomaticRange(double dataMin, double dataMax, int precision);

// Tick values at whole multiples of step from min to max.
std::vector<double> ValueTicks(double min, double max, double step);

// The tick step for an axis of the given length in pixels with ticks at least
// minSpacing pixels apart, not finer than the precision allows.
double TickStep(double min, double max, double length, double minSpacing, int precision);

// Decimals a label needs: the precision when one is set, else what the step needs.
int LabelDecimals(double step, int precision);
