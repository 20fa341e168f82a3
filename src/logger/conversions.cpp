#include "logger/logger.h"

#include "logger/logger_types.h"
#include "logger/number_format.h"

#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace {

constexpr double kFiveNinths = 0.5555555555555556;
constexpr double kLiteSlope = -84.96176720475786; // -1 / 0.01177
constexpr double kLiteOffset = 1.8639;
constexpr float kOneConverterStep = 0.0009775171f; // 1 / 1023

constexpr std::array<std::pair<float, int>, 21> kDisplaySteps{{
    {0.001f, 3}, {0.002f, 3}, {0.0025f, 4}, {0.005f, 3}, {0.01f, 2}, {0.02f, 2}, {0.025f, 3},
    {0.05f, 2},  {0.1f, 1},   {0.2f, 1},    {0.25f, 2},  {0.5f, 1},  {1.0f, 0},  {2.0f, 0},
    {2.5f, 1},   {5.0f, 0},   {10.0f, 0},   {20.0f, 0},  {25.0f, 0}, {50.0f, 0}, {100.0f, 0},
}};

// Add one half and truncate toward zero, kept inside int so that a wild value
// cannot overflow the conversion.
int Nearest(double x)
{
    const double t = std::trunc(x + 0.5);
    if (std::isnan(t))
        return 0;
    if (t >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (t <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(t);
}

float Narrow(double v) { return static_cast<float>(v); }

} // namespace

double CLogger::RawToValue(double raw) const
{
    const int type = Settings.TypeCode();
    if (IsThermocoupleType(type)) {
        double v = raw * 0.1 - 328.0;
        if ((Settings.UnitOptions() & 0x01) == 0)
            v = (v - 32.0) * kFiveNinths;
        return v;
    }
    double c = raw * static_cast<double>(Settings.CalGain()) + static_cast<double>(Settings.CalOffset());
    if (IsScaledType(type)) {
        if (c < 0)
            c = 0;
        return c * static_cast<double>(Settings.InputRangeFactor()) * static_cast<double>(ScaleFactor) +
               static_cast<double>(ScaleOffset);
    }
    if (IsLiteType(type)) {
        double v = (c - kLiteOffset) * kLiteSlope;
        if (Settings.UnitOptions() == 1)
            v = v * 1.8 + 32.0;
        return v;
    }
    if (IsCoType(type))
        return c < 0 ? 0.0 : c;
    return c;
}

double CLogger::RoundToStep(double value) const
{
    const int type = Settings.TypeCode();
    double step = static_cast<double>(0.1f);
    if (IsScaledType(type))
        step = static_cast<double>(DisplayStep);
    else if (IsLiteType(type))
        step = Settings.UnitOptions() == 1 ? 2.0 : 1.0;
    else if (IsCoType(type))
        step = 0.5;
    else if (IsThermocoupleType(type))
        step = (Settings.UnitOptions() & 0x01) != 0 ? 1.0 : 0.5;

    double q = value / step;
    q += q >= 0 ? 0.5 : -0.5;
    double result = std::trunc(q) * step;
    if (type == 9 && result < 3.0)
        result = 0.0;
    return result;
}

int CLogger::ScaledValueToRaw(double input)
{
    if (input < 0) {
        ScalingError = scaling_error::NegativeInput;
        return 0;
    }
    const double d = (input - static_cast<double>(Settings.CalOffset())) / static_cast<double>(Settings.CalGain());
    if (d > kFullScaleRaw) {
        ScalingError = scaling_error::RawAboveFullScale;
        return kFullScaleRaw;
    }
    if (d < 0) {
        ScalingError = scaling_error::RawBelowZero;
        return 0;
    }
    return Nearest(d);
}

int CLogger::ValueToRaw(double value)
{
    ScalingError = scaling_error::None;
    const int type = Settings.TypeCode();
    const double gain = static_cast<double>(Settings.CalGain());
    const double offset = static_cast<double>(Settings.CalOffset());
    if (IsScaledType(type)) {
        const double g = (value - static_cast<double>(ScaleOffset)) / static_cast<double>(ScaleFactor) /
                         static_cast<double>(Settings.InputRangeFactor());
        return ScaledValueToRaw(g);
    }
    if (IsLiteType(type)) {
        if (Settings.UnitOptions() == 1)
            value = (value - 32.0) * kFiveNinths;
        return Nearest((value * -0.01177 + kLiteOffset - offset) / gain);
    }
    if (IsThermocoupleType(type)) {
        if ((Settings.UnitOptions() & 0x01) == 0)
            return Nearest(((value * 1.8 + 32.0) + 328.0) * 10.0);
        return Nearest((value + 328.0) * 10.0);
    }
    return Nearest((value - offset) / gain);
}

int CLogger::InputToRaw(double input)
{
    ScalingError = scaling_error::None;
    if (IsScaledType(Settings.TypeCode()))
        return ScaledValueToRaw(input / static_cast<double>(Settings.InputRangeFactor()));
    return Nearest((input - static_cast<double>(Settings.CalOffset())) / static_cast<double>(Settings.CalGain()));
}

double CLogger::HighAlarmLevelValue(bool upper) const
{
    const int type = Settings.TypeCode();
    if (!IsTwoByteType(type)) {
        const double raw = upper ? Settings.HighAlarmRaw() : Settings.LowAlarmRaw();
        return raw * static_cast<double>(Settings.CalGain()) + static_cast<double>(Settings.CalOffset());
    }
    // An inverted user scale swaps which raw level is the upper one.
    const bool fromHighSlot = IsScaledType(type) && !ScaleIncreasing ? !upper : upper;
    return RawToValue(fromHighSlot ? Settings.HighAlarmRaw() : Settings.LowAlarmRaw());
}

double CLogger::GetHighAlarmValue() const { return HighAlarmLevelValue(true); }
double CLogger::GetLowAlarmValue() const { return HighAlarmLevelValue(false); }

void CLogger::RecomputeScaling()
{
    ScalingError = scaling_error::None;
    ScaleFactor = 1.0f;
    ScaleOffset = 0.0f;
    DisplayStep = 0.1f;
    DisplayDecimals = 1;
    ScaleIncreasing = true;

    const bool userPoints = Settings.UnitOptions() != 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (userPoints) {
        const std::string out1 = Settings.GetOutputPoint1Text();
        const std::string in1 = Settings.GetInputPoint1Text();
        const std::string out2 = Settings.GetOutputPoint2Text();
        const std::string in2 = Settings.GetInputPoint2Text();
        const std::pair<const std::string*, int> required[] = {
            {&out1, scaling_error::OutputPoint1Empty},
            {&in1, scaling_error::InputPoint1Empty},
            {&out2, scaling_error::OutputPoint2Empty},
            {&in2, scaling_error::InputPoint2Empty},
        };
        for (const auto& [text, error] : required) {
            if (text->empty()) {
                ScalingError = error;
                return;
            }
        }
        x1 = Narrow(ParseLeadingNumber(in1));
        y1 = Narrow(ParseLeadingNumber(out1));
        x2 = Narrow(ParseLeadingNumber(in2));
        y2 = Narrow(ParseLeadingNumber(out2));
        if (x2 == x1) {
            ScalingError = scaling_error::InputPointsEqual;
            return;
        }
        if (y1 == y2) {
            ScalingError = scaling_error::OutputPointsEqual;
            return;
        }
    } else {
        x1 = Narrow(ParseLeadingNumber(Settings.GetDefaultInputPoint1Text()));
        y1 = Narrow(ParseLeadingNumber(Settings.GetDefaultOutputPoint1Text()));
        x2 = Narrow(ParseLeadingNumber(Settings.GetDefaultInputPoint2Text()));
        y2 = Narrow(ParseLeadingNumber(Settings.GetDefaultOutputPoint2Text()));
    }

    const double dx = static_cast<double>(x1) - static_cast<double>(x2);
    ScaleFactor = Narrow((static_cast<double>(y1) - static_cast<double>(y2)) / static_cast<double>(Narrow(dx)));
    if (!std::isfinite(ScaleFactor)) {
        ScalingError = scaling_error::NotFinite;
        return;
    }
    ScaleOffset = Narrow((static_cast<double>(y2) * x1 - static_cast<double>(x2) * y1) / dx);
    if (!std::isfinite(ScaleOffset)) {
        ScalingError = scaling_error::NotFinite;
        return;
    }

    const float fullInput = Narrow((static_cast<double>(Settings.CalGain()) * kFullScaleRaw +
                                    static_cast<double>(Settings.CalOffset())) *
                                   static_cast<double>(Settings.InputRangeFactor()));
    if (userPoints) {
        const std::pair<bool, int> limits[] = {
            {x1 > fullInput, scaling_error::InputPoint1AboveFullScale},
            {x1 < 0, scaling_error::InputPoint1Negative},
            {x2 > fullInput, scaling_error::InputPoint2AboveFullScale},
            {x2 < 0, scaling_error::InputPoint2Negative},
        };
        for (const auto& [outside, error] : limits) {
            if (outside) {
                ScalingError = error;
                return;
            }
        }
    }

    const double vFull = static_cast<double>(fullInput) * ScaleFactor + static_cast<double>(ScaleOffset);
    const double vZero = ScaleOffset;
    ScaleIncreasing = !(vFull < vZero);
    Settings.SetScaleInverted(!ScaleIncreasing);

    const double resolution = std::fabs(vFull - vZero) * static_cast<double>(kOneConverterStep);
    for (const auto& [step, decimals] : kDisplaySteps) {
        DisplayStep = step;
        DisplayDecimals = decimals;
        if (static_cast<double>(step) > resolution)
            break;
    }
}

void CLogger::RestoreDefaultScaling()
{
    Settings.SetUnitsText(Settings.GetDefaultUnitsText());
    Settings.SetInputPoint1Text(Settings.GetDefaultInputPoint1Text());
    Settings.SetOutputPoint1Text(Settings.GetDefaultOutputPoint1Text());
    Settings.SetInputPoint2Text(Settings.GetDefaultInputPoint2Text());
    Settings.SetOutputPoint2Text(Settings.GetDefaultOutputPoint2Text());
    RecomputeScaling();
}

std::string CLogger::FormatReading(double raw) const
{
    const int type = Settings.TypeCode();
    const float v = Narrow(RawToValue(raw));
    if (IsScaledType(type))
        return FormatFixed(Narrow(RoundToStep(v)), DisplayDecimals);
    if (IsLiteType(type))
        return FormatFixed(Narrow(RoundToStep(v)), 0);
    if (IsCoType(type))
        return FormatFixed(Narrow(RoundToStep(v)), 1);
    if (IsThermocoupleType(type))
        return FormatFixed(Narrow(RoundToStep(v)), DisplayDecimalsFor());
    return FormatFixed(v, 1);
}

std::string CLogger::FormatAlarm(double level, const std::string& storedText) const
{
    const int type = Settings.TypeCode();
    const float v = Narrow(level);
    if (type == 4 || type == 5)
        return FormatFixed(v, DisplayDecimals);
    if (IsStoredAlarmTextType(type))
        return storedText;
    if (IsLiteType(type))
        return FormatFixed(Narrow(RoundToStep(v)), 0);
    if (type >= 9 && type <= 11)
        return FormatFixed(Narrow(RoundToStep(v)), 1);
    return FormatFixed(v, 1);
}

std::string CLogger::FormatHighAlarm() const { return FormatAlarm(GetHighAlarmValue(), Settings.GetHighAlarmText()); }
std::string CLogger::FormatLowAlarm() const { return FormatAlarm(GetLowAlarmValue(), Settings.GetLowAlarmText()); }

int CLogger::RhToRaw(double humidity)
{
    const double r = std::round(humidity * 2.0); // halves away from zero
    return r < 0 ? 0 : (r > 255 ? 255 : static_cast<int>(r));
}

double CLogger::DewPoint(double temperature, double humidity) const
{
    const bool fahrenheit = Settings.UnitOptions() == 1;
    double t = temperature;
    if (fahrenheit)
        t = (t - 32.0) * kFiveNinths;
    const double c = std::log10(humidity) - 2.0 + 7.5 * t / (t + 237.3) + 0.66077;
    double d = (0.66077 - c) * 237.3 / (c - 8.16077);
    if (fahrenheit)
        d = d * 1.8 + 32.0;
    return Narrow(d);
}

int CLogger::DisplayDecimalsFor() const
{
    const int type = Settings.TypeCode();
    if (IsScaledType(type))
        return DisplayDecimals;
    if (IsThermocoupleType(type))
        return (Settings.UnitOptions() & 0x01) == 0 ? 1 : 0;
    return 1;
}

bool CLogger::IsScaleIncreasing() const { return IsScaledType(Settings.TypeCode()) ? ScaleIncreasing : true; }
