#include "factory/calibration_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<TwoPointCalibration> CalibrateTwoPoint(double reference1, int raw1, double reference2, int raw2)
{
    const int d = raw1 - raw2;
    if (d == 0 || reference1 == reference2)
        return std::nullopt;
    const double gain = (reference1 - reference2) / d;
    const double offset = (reference2 * raw1 - reference1 * raw2) / d;
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (!std::isfinite(gain) || !std::isfinite(offset) || std::abs(gain) > kFloatMax || std::abs(offset) > kFloatMax)
        return std::nullopt;
    return TwoPointCalibration{static_cast<float>(gain), static_cast<float>(offset)};
}

std::uint16_t TrimmedAverage(std::span<const std::uint16_t> samples)
{
    if (samples.size() < 3)
        return samples.empty() ? 0 : samples.front();
    std::uint32_t sum = 0;
    for (const std::uint16_t s : samples)
        sum += s;
    const auto [smallest, largest] = std::minmax_element(samples.begin(), samples.end());
    sum -= *smallest + *largest;
    return static_cast<std::uint16_t>(sum / static_cast<std::uint32_t>(samples.size() - 2));
}

std::uint16_t RawAtValue(double value, float gain, float offset)
{
    const double raw = std::trunc((value - static_cast<double>(offset)) / static_cast<double>(gain) + 0.5);
    if (std::isnan(raw))
        return 0;
    return static_cast<std::uint16_t>(std::clamp(raw, 0.0, 65535.0));
}
