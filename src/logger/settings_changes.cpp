#include "logger/settings_changes.h"

#include "logger/code_page.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/number_format.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

using Fields = std::vector<std::pair<std::string_view, std::string>>;

constexpr std::string_view kDisabled = "Disabled";
constexpr std::string_view kDegree = "\xC2\xB0"; // UTF-8

std::string OnOff(bool on) { return on ? "on" : "off"; }

std::string Plural(int count, std::string_view unit)
{
    std::string text = std::to_string(count) + ' ' + std::string(unit);
    if (count != 1)
        text += 's';
    return text;
}

bool UsesTemperatureByte(int type) { return !IsScaledType(type) && !IsCoType(type) && !IsThermocoupleType(type); }

bool Fahrenheit(const LoggerSettings& s)
{
    return IsThermocoupleType(s.TypeCode()) ? (s.UnitOptions() & 0x01) != 0 : s.UnitOptions() == 1;
}

// The unit an alarm level is shown in, as the status page shows it.
std::string LevelUnit(const LoggerSettings& s)
{
    const int type = s.TypeCode();
    if (IsScaledType(type))
        return Utf8FromCp1252(s.GetUnitsText());
    if (IsCoType(type))
        return "ppm";
    if (UsesTemperatureByte(type) && s.UnitOptions() > 1)
        return "";
    return std::string(kDegree) + (Fahrenheit(s) ? "F" : "C");
}

std::string ScaleText(const LoggerSettings& s)
{
    const int type = s.TypeCode();
    if (IsScaledType(type)) {
        std::string text = Utf8FromCp1252(s.GetUnitsText());
        if (s.UnitOptions() == 0)
            text += " (default scaling)";
        return text;
    }
    if (UsesTemperatureByte(type) && s.UnitOptions() > 1)
        return "unknown (" + std::to_string(s.UnitOptions()) + ")";
    std::string text = Fahrenheit(s) ? "Fahrenheit" : "Celsius";
    if (IsThermocoupleType(type)) {
        switch ((s.UnitOptions() & 0x70) >> 4) {
        case 1:
            text += ", J-Type";
            break;
        case 2:
            text += ", K-Type";
            break;
        case 4:
            text += ", T-Type";
            break;
        default:
            break;
        }
        if ((s.UnitOptions() & 0x02) != 0)
            text += ", raw readings";
    }
    return text;
}

std::string LevelText(bool enabled, const std::string& level, const std::string& unit)
{
    if (!enabled)
        return std::string(kDisabled);
    return unit.empty() ? level : level + ' ' + unit;
}

std::string DisplayText(const LoggerSettings& s)
{
    if (!s.HasMode(mode_flag::DisplayOn))
        return "LCD Off";
    return s.HasMode(mode_flag::DisplayTimed) ? "LCD On for 30 seconds after button press" : "LCD Always On";
}

std::string StartModeText(const LoggerSettings& s)
{
    if (s.HasMode(mode_flag::PushButtonStart))
        return "Push button";
    return s.StartDelay() != 0 ? "Delayed" : "Immediate";
}

Fields FieldsOf(const LoggerSettings& settings)
{
    // The conversions need the scaling the block implies; the text getters may
    // terminate a slot, so everything works on a copy.
    CLogger logger;
    logger.Settings = settings;
    logger.RecomputeScaling();
    const LoggerSettings& s = logger.Settings;
    const int type = s.TypeCode();
    const std::string unit = LevelUnit(s);

    Fields f;
    f.emplace_back("Name", "\"" + Utf8FromCp1252(s.GetLoggerName()) + "\"");
    if (!IsCoType(type))
        f.emplace_back("Scale", ScaleText(s));
    if (IsScaledType(type)) {
        f.emplace_back("Pressure units", (s.UnitOptions() & 0x10) != 0 ? "Inch WC" : "Pascal");
        f.emplace_back("Pressure range", (s.UnitOptions() & 0x20) != 0 ? "Low" : "High");
        // The page keeps its zero adjustment as the shift of the first input point.
        LoggerSettings copy = s;
        const std::string input1 =
            s.UnitOptions() != 0 ? copy.GetInputPoint1Text() : copy.GetDefaultInputPoint1Text();
        f.emplace_back("Zero adjust", FormatFixed(ParseLeadingNumber(input1) - 1.0, 3));
    }
    f.emplace_back("Interval", SampleIntervalWords(s.SampleInterval()));
    if (IsCoType(type)) {
        f.emplace_back("Warning level",
                       LevelText(s.HasStatus(status_flag::LowAlarmEnabled), logger.FormatLowAlarm(), unit));
        f.emplace_back("Warning hold", OnOff(s.HasStatus(status_flag::LowAlarmHold)));
        f.emplace_back("Sounder", OnOff(s.HasMode(mode_flag::SounderEnabled)));
    } else {
        f.emplace_back("High alarm",
                       LevelText(s.HasStatus(status_flag::HighAlarmEnabled), logger.FormatHighAlarm(), unit));
        f.emplace_back("High alarm hold", OnOff(s.HasStatus(status_flag::HighAlarmHold)));
        f.emplace_back("Low alarm",
                       LevelText(s.HasStatus(status_flag::LowAlarmEnabled), logger.FormatLowAlarm(), unit));
        f.emplace_back("Low alarm hold", OnOff(s.HasStatus(status_flag::LowAlarmHold)));
    }
    if (IsHumidityType(type)) {
        f.emplace_back("Humidity high alarm", LevelText(s.HasStatus(status_flag::RhHighAlarmEnabled),
                                                        FormatFixed(s.GetRhHighAlarm(), 1), "%rh"));
        f.emplace_back("Humidity high alarm hold", OnOff(s.HasStatus(status_flag::RhHighAlarmHold)));
        f.emplace_back("Humidity low alarm", LevelText(s.HasStatus(status_flag::RhLowAlarmEnabled),
                                                       FormatFixed(s.GetRhLowAlarm(), 1), "%rh"));
        f.emplace_back("Humidity low alarm hold", OnOff(s.HasStatus(status_flag::RhLowAlarmHold)));
    }
    if (IsScaledType(type))
        f.emplace_back("Alarm LEDs", OnOff(!s.HasMode(mode_flag::LedsDisabled)));
    f.emplace_back("Display", DisplayText(s));
    f.emplace_back("When full", s.HasMode(mode_flag::OverwriteWhenFull) ? "Overwrite the oldest readings"
                                                                        : "Stop logging");
    f.emplace_back("Start mode", StartModeText(s));
    f.emplace_back("Start time", FormatIsoTimeStamp(logger.StartTime()));
    return f;
}

} // namespace

std::string SampleIntervalWords(int seconds)
{
    if (seconds > 0 && seconds % 3600 == 0)
        return Plural(seconds / 3600, "Hour");
    if (seconds > 0 && seconds % 60 == 0)
        return Plural(seconds / 60, "Minute");
    return Plural(seconds, "Second");
}

std::vector<std::string> DescribeSettingsChanges(const LoggerSettings& before, const LoggerSettings& after)
{
    const Fields was = FieldsOf(before);
    const Fields now = FieldsOf(after);
    std::vector<std::string> lines;
    for (const auto& field : now) {
        const auto old = std::find_if(was.begin(), was.end(), [&](const auto& f) { return f.first == field.first; });
        const std::string oldValue = old == was.end() ? std::string("none") : old->second;
        if (oldValue != field.second)
            lines.push_back(std::string(field.first) + ": " + oldValue + " -> " + field.second);
    }
    return lines;
}
