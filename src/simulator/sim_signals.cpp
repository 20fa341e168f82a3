#include "simulator/sim_signals.h"

#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/number_format.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDay = 86400.0;

// A repeatable value in [-1, 1] for one reading of one channel.
double Noise(std::uint32_t serial, std::int64_t wallSeconds, SignalChannel channel)
{
    std::uint64_t x = (static_cast<std::uint64_t>(serial) << 32) ^ static_cast<std::uint64_t>(wallSeconds) ^
                      (channel == SignalChannel::Humidity ? 0x9E3779B97F4A7C15ull : 0);
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<double>(x >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

double Wave(std::int64_t wallSeconds, double period, double phase)
{
    return std::sin(2.0 * std::numbers::pi * (static_cast<double>(wallSeconds) - phase) / period);
}

// Room temperature in degrees Celsius, warmest in the afternoon.
double RoomTemperature(std::int64_t t, double noise) { return 21.0 + 3.5 * Wave(t, kDay, 9 * 3600.0) + 0.4 * noise; }

double CarbonMonoxidePpm(std::int64_t t, double noise)
{
    // Background with a short peak every four hours.
    const double sinceEvent = static_cast<double>(((t % 14400) + 14400) % 14400) - 3600.0;
    const double peak = 45.0 * std::exp(-(sinceEvent / 600.0) * (sinceEvent / 600.0));
    return 1.5 + 0.8 * std::abs(noise) + peak;
}

std::uint16_t Clamp(double raw, double top)
{
    return static_cast<std::uint16_t>(std::clamp(std::floor(raw + 0.5), 0.0, top));
}

} // namespace

std::uint16_t SampleRaw(const LoggerSettings& settings, std::int64_t t, SignalChannel channel)
{
    const int type = settings.TypeCode();
    const double noise = Noise(settings.SerialNumber(), t, channel);
    const double top = IsTwoByteType(type) ? 65535.0 : 255.0;
    if (channel == SignalChannel::Humidity)
        return Clamp((52.0 - 10.0 * Wave(t, kDay, 9 * 3600.0) + 1.5 * noise) * 2.0, 255.0);
    if (IsScaledType(type)) {
        // An input that swings across the middle of the logger's default scale.
        const double share = 0.5 + 0.3 * Wave(t, 6 * 3600.0, 0.0) + 0.01 * noise;
        LoggerSettings copy = settings;
        const double low = ParseLeadingNumber(copy.GetDefaultInputPoint1Text());
        const double high = ParseLeadingNumber(copy.GetDefaultInputPoint2Text());
        if (low == high || settings.InputRangeFactor() == 0.0f)
            return Clamp(share * kFullScaleRaw, kFullScaleRaw);
        CLogger logger;
        logger.Settings = settings;
        return Clamp(logger.InputToRaw(low + share * (high - low)), kFullScaleRaw);
    }

    // The value in the unit the logger is set to, turned back into its raw form.
    double value = 0.0;
    if (IsCoType(type)) {
        value = CarbonMonoxidePpm(t, noise);
    } else if (IsThermocoupleType(type)) {
        value = 45.0 + 15.0 * Wave(t, 7200.0, 0.0) + 0.3 * noise;
        if ((settings.UnitOptions() & 0x01) != 0)
            value = value * 1.8 + 32.0;
    } else {
        value = RoomTemperature(t, noise);
        if (settings.UnitOptions() == 1)
            value = value * 1.8 + 32.0;
    }
    if (!IsThermocoupleType(type) && settings.CalGain() == 0.0f)
        return 0; // an uncalibrated block has no raw value for anything
    CLogger logger;
    logger.Settings = settings;
    return Clamp(logger.ValueToRaw(value), top);
}

std::uint16_t BatteryMeasurement(const LoggerSettings& settings, std::int64_t wallSeconds)
{
    return static_cast<std::uint16_t>(570 + std::lround(4.0 * Noise(settings.SerialNumber(), wallSeconds,
                                                                     SignalChannel::Main)));
}
