#include "chart/value_axis.h"

#include "logger/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr int kAutomaticSteps = 8;
constexpr std::size_t kLongestLabel = 12;

double PrecisionStep(int precision) { return precision >= 0 ? std::pow(10.0, -precision) : 0.0; }

// The multiple of step below value, or one step further when value lies on it
// (within rounding), so that value keeps off the end of the range.
double RoomBelow(double value, double step)
{
    double k = std::floor(value / step);
    if (value - k * step < step * 1e-6)
        k -= 1;
    return k * step;
}

double RoomAbove(double value, double step) { return -RoomBelow(-value, step); }

} // namespace

double NiceStep(double rough)
{
    if (!(rough > 0) || !std::isfinite(rough))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        // A little slack so that 0.3 / 3 does not round up to the next step.
        if (m * power >= rough * (1 - 1e-9))
            return m * power;
    }
    return 10 * power;
}

ValueRange AutomaticRange(double dataMin, double dataMax, int precision, bool nonNegative)
{
    const double least = PrecisionStep(precision);
    // Halves first, so that readings near both ends of the doubles do not overflow.
    double span = (dataMax / 2 - dataMin / 2) * 2;
    if (!(span > 0))
        span = std::max(std::abs(dataMin), 1.0); // a flat trace gets a range of its own size
    const double step = std::max(NiceStep(span / kAutomaticSteps), least);
    ValueRange r{RoomBelow(dataMin, step), RoomAbove(dataMax, step)};
    // Readings of exactly 0 get their room below (or above) 0 like any other,
    // unless nothing can lie below 0.
    if (dataMin > 0 || (nonNegative && dataMin >= 0))
        r.Min = std::max(r.Min, 0.0);
    if (dataMax < 0)
        r.Max = std::min(r.Max, 0.0);
    if (!std::isfinite(r.Min) || !std::isfinite(r.Max))
        return {dataMin, dataMax > dataMin ? dataMax : dataMin + 1};
    return r;
}

std::vector<double> ValueTicks(double min, double max, double step)
{
    std::vector<double> ticks;
    if (!(step > 0) || !(max >= min) || !std::isfinite(max - min))
        return ticks;
    const double slack = step * 1e-6;
    const double first = std::ceil((min - slack) / step);
    const double last = std::floor((max + slack) / step);
    for (double k = first; k <= last && ticks.size() < 1000; ++k) {
        const double v = k * step;
        ticks.push_back(std::abs(v) < slack ? 0.0 : v); // no "-0.0"
    }
    return ticks;
}

double TickStep(double min, double max, double length, double minSpacing, int precision)
{
    const double span = max - min;
    if (!(span > 0) || !(length > 0) || !std::isfinite(span))
        return 1;
    const double ticksThatFit = std::max(1.0, std::floor(length / minSpacing));
    return std::max(NiceStep(span / ticksThatFit), PrecisionStep(precision));
}

std::vector<double> AxisTicks(double min, double max, double step, double length, double minSpacing)
{
    std::vector<double> ticks = ValueTicks(min, max, step);
    if (!(max > min) || !std::isfinite(max - min))
        return ticks;
    // Pixels of room an end label needs before the next tick.
    const double room = (max - min) * minSpacing / std::max(length, 1.0);
    const double slack = (max - min) * 1e-9;
    if (ticks.empty() || ticks.front() > min + slack) {
        while (!ticks.empty() && ticks.front() - min < room)
            ticks.erase(ticks.begin());
        ticks.insert(ticks.begin(), min);
    }
    if (ticks.back() < max - slack) {
        while (ticks.size() > 1 && max - ticks.back() < room)
            ticks.pop_back();
        ticks.push_back(max);
    }
    return ticks;
}

int LabelDecimals(double step, int precision)
{
    if (precision >= 0)
        return precision;
    return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}

std::string TickLabel(double value, int decimals, double step)
{
    const double magnitude = std::abs(value);
    if (magnitude < 1e15) {
        std::string fixed = FormatFixed(value, decimals);
        // Decimals beyond what fits are zeros the ticks do not need.
        if (fixed.size() > kLongestLabel && fixed.find('.') != std::string::npos) {
            while (fixed.back() == '0')
                fixed.pop_back();
            if (fixed.back() == '.')
                fixed.pop_back();
        }
        if (fixed.size() <= kLongestLabel)
            return fixed;
    }
    // Significant digits enough to tell value from its neighbours a step away.
    int digits = 2;
    if (step > 0 && magnitude > 0)
        digits = std::clamp(static_cast<int>(std::ceil(std::log10(magnitude / step))) + 1, 2, 6);
    std::array<char, 64> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, digits - 1);
    std::string s(text.data(), result.ptr);
    // "1.5e+300" rather than "1.50000e+300".
    const std::size_t e = s.find('e');
    std::size_t end = e;
    while (end > 0 && s[end - 1] == '0')
        --end;
    if (end > 0 && s[end - 1] == '.')
        --end;
    s.erase(end, e - end);
    return s;
}
