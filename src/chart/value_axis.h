#pragma once
// Ranges, ticks and tick labels of the value axes.

#include <string>
#include <vector>

// The smallest of 1, 2 and 5 times a power of ten that is at least rough.
double NiceStep(double rough);

struct ValueRange {
    double Min = 0;
    double Max = 0;
};

// The range the chart picks for data from dataMin to dataMax: whole steps of a
// scale of about eight steps (never finer than the axis precision, decimals;
// negative for none), with at least part of a step of room beyond each extreme
// so that no reading and no alarm line lies on the frame. The room never
// carries the range across 0 from the side the data lies on, so a flat trace
// of positive readings still gets a range from 0. Readings of exactly 0 get
// room below 0 like any other, except for a quantity that cannot be negative
// (nonNegative): its range starts at 0 wherever no value lies below it.
ValueRange AutomaticRange(double dataMin, double dataMax, int precision, bool nonNegative = false);

// Tick values at whole multiples of step from min to max.
std::vector<double> ValueTicks(double min, double max, double step);

// The tick step for an axis of the given length in pixels with ticks at least
// minSpacing pixels apart, not finer than the precision allows.
double TickStep(double min, double max, double length, double minSpacing, int precision);

// The ticks of an axis of the given length: multiples of step, with both ends
// of the axis among them (a multiple too close to an end gives way to it).
std::vector<double> AxisTicks(double min, double max, double step, double length, double minSpacing);

// Decimals a label needs: the precision when one is set, else what the step needs.
int LabelDecimals(double step, int precision);

// A tick label: the value with the decimals, or in exponent form with as many
// digits as tell ticks step apart when that would be long, so that no label
// grows beyond a dozen characters whatever the values.
std::string TickLabel(double value, int decimals, double step);
