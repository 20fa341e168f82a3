#include "chart/value_axis.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kAutomaticSteps = 8;

double PrecisionStep(int precision) { return precision >= 0 ? std::pow(10.0, -precision) : 0.0; }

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

ValueRange AutomaticRange(double dataMin, double dataMax, int precision)
{
    const double least = PrecisionStep(precision);
    if (dataMax == dataMin) {
        // A flat trace sits in the middle of a range of its own size.
        const double step = std::max(NiceStep(std::max(std::abs(dataMin), 1.0) / kAutomaticSteps), least);
        return {std::floor(dataMin / step) * step - step, std::ceil(dataMax / step) * step + step};
    }
    const double step = std::max(NiceStep((dataMax - dataMin) / kAutomaticSteps), least);
    return {std::floor(dataMin / step) * step, std::ceil(dataMax / step) * step};
}

std::vector<double> ValueTicks(double min, double max, double step)
{
    std::vector<double> ticks;
    if (!(step > 0) || !(max >= min))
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
    if (!(span > 0) || !(length > 0))
        return 1;
    const double ticksThatFit = std::max(1.0, std::floor(length / minSpacing));
    return std::max(NiceStep(span / ticksThatFit), PrecisionStep(precision));
}

int LabelDecimals(double step, int precision)
{
    if (precision >= 0)
        return precision;
    return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}
