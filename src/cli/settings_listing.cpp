/*
 * Turns a logger's settings block into named fields and writes them either as text lines or as a
 * JSON object. ListSettingsFields reads every getter from a copy of the settings into a
 * SettingsField holding an integer, a float or a CP1252 string, with some integers marked as
 * flags. SettingsValueText renders one field for the text listing, and WriteSettingsJson renders
 * the same list with JSON types. Both writers keep the order that ListSettingsFields gives.
 */
#include "cli/settings_listing.h"

#include "cli/cli_text.h"
#include "logger/number_format.h"

#include <charconv>
#include <cmath>

namespace {

// The shortest text that reads back as the same float, without the locale.
std::string FloatText(float v)
{
    // Non-finite values get fixed spellings, with a sign only for negative infinity; a NaN reads
    // "nan" whatever its sign bit.
    if (!std::isfinite(v))
        return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
    char text[32];
    // With no precision given, to_chars writes the shortest form that reads back exactly and never
    // consults the locale; for example, 0.1f gives "0.1".
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

std::string HexText(std::int64_t v, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    // Digits are taken from the highest requested nibble down, and bits above them are dropped.
    // Example: HexText(0x2A, 2) gives "0x2A", and with 4 digits it gives "0x002A".
    for (int i = digits - 1; i >= 0; --i)
        text += kDigits[(v >> (4 * i)) & 0xF];
    return text;
}

} // namespace

std::vector<SettingsField> ListSettingsFields(const LoggerSettings& settings)
{
    // Some text getters terminate their slot first; they work on a copy.
    LoggerSettings s = settings;
    using I = std::int64_t;
    // This order is the order in which both listings print.
    return {
        {"TypeCode", I{s.TypeCode()}},
        {"ActionCode", I{s.ActionCode()}},
        {"LoggerName", s.GetLoggerName()},
        {"StartHour", I{s.StartHour()}},
        {"StartMinute", I{s.StartMinute()}},
        {"StartSecond", I{s.StartSecond()}},
        {"StartDay", I{s.StartDay()}},
        {"StartMonth", I{s.StartMonth()}},
        {"StartYear", I{s.StartYear()}},
        {"StartDelay", I{s.StartDelay()}},
        {"SampleInterval", I{s.SampleInterval()}},
        {"ReadingCount", I{s.ReadingCount()}},
        {"StatusFlags", I{s.StatusFlags()}, true},
        {"HighAlarmRaw", I{s.HighAlarmRaw()}},
        {"LowAlarmRaw", I{s.LowAlarmRaw()}},
        {"CalGain", s.CalGain()},
        {"CalOffset", s.CalOffset()},
        {"LiveRawReading", I{s.LiveRawReading()}},
        {"UnitOptions", I{s.UnitOptions()}, true},
        {"ModeFlags", I{s.ModeFlags()}, true},
        {"FirmwareVersion", s.GetFirmwareVersion()},
        {"SerialNumber", I{s.SerialNumber()}},
        {"RhHighAlarmRaw", I{s.RhHighAlarmRaw()}},
        {"RhLowAlarmRaw", I{s.RhLowAlarmRaw()}},
        {"WrapCount", I{s.WrapCount()}},
        {"MemorySlots", I{s.MemorySlots()}},
        {"UnitsText", s.GetUnitsText()},
        {"InputPoint1Text", s.GetInputPoint1Text()},
        {"OutputPoint1Text", s.GetOutputPoint1Text()},
        {"InputPoint2Text", s.GetInputPoint2Text()},
        {"OutputPoint2Text", s.GetOutputPoint2Text()},
        {"InputRangeFactor", s.InputRangeFactor()},
        {"HighAlarmText", s.GetHighAlarmText()},
        {"LowAlarmText", s.GetLowAlarmText()},
        {"FactoryInfoText", s.GetFactoryInfoText()},
        {"InputUnitsText", s.GetInputUnitsText()},
        {"DefaultUnitsText", s.GetDefaultUnitsText()},
        {"DefaultInputPoint1Text", s.GetDefaultInputPoint1Text()},
        {"DefaultOutputPoint1Text", s.GetDefaultOutputPoint1Text()},
        {"DefaultInputPoint2Text", s.GetDefaultInputPoint2Text()},
        {"DefaultOutputPoint2Text", s.GetDefaultOutputPoint2Text()},
        {"DefaultHighAlarmText", s.GetDefaultHighAlarmText()},
        {"DefaultLowAlarmText", s.GetDefaultLowAlarmText()},
        {"BatteryLowThreshold", I{s.BatteryLowThreshold()}},
        {"SensorLifeDay", I{s.SensorLifeDay()}},
        {"SensorLifeMonth", I{s.SensorLifeMonth()}},
        {"SensorLifeYear", I{s.SensorLifeYear()}},
        {"SensorLifeMonths", I{s.SensorLifeMonths()}},
        {"CalDateDay", I{s.CalDateDay()}},
        {"CalDateMonth", I{s.CalDateMonth()}},
        {"CalDateYear", I{s.CalDateYear()}},
        {"CalPeriodMonths", I{s.CalPeriodMonths()}},
        {"TcCalGain", s.TcCalGain()},
        {"TcCalOffset", s.TcCalOffset()},
    };
}

std::string SettingsValueText(const SettingsField& f)
{
    if (const auto* i = std::get_if<std::int64_t>(&f.Value))
        return f.Flags ? HexText(*i, f.Name == "StatusFlags" ? 4 : 2) : std::to_string(*i);
    if (const auto* v = std::get_if<float>(&f.Value))
        return FloatText(*v);
    // A value that is neither integer nor float is a CP1252 string, converted to UTF-8 for output.
    return Utf8FromCp1252(std::get<std::string>(f.Value));
}

void WriteSettingsText(std::ostream& out, const std::vector<SettingsField>& fields)
{
    for (const SettingsField& f : fields)
        out << f.Name << ' ' << SettingsValueText(f) << '\n';
}

void WriteSettingsJson(std::ostream& out, const std::vector<SettingsField>& fields)
{
    out << "{\n";
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const SettingsField& f = fields[k];
        out << "  " << JsonString(f.Name) << ": ";
        // Flag fields are plain decimal JSON numbers here; only SerialNumber is treated specially.
        // Example: serial 1234 is written as "000001234".
        if (const auto* i = std::get_if<std::int64_t>(&f.Value); i != nullptr && f.Name == "SerialNumber") {
            // A serial number is a name of nine digits everywhere, not a quantity.
            out << JsonString(FormatZeroPadded(static_cast<std::uint64_t>(*i), 9));
        } else if (i != nullptr) {
            out << *i;
        } else if (const auto* v = std::get_if<float>(&f.Value)) {
            // JSON has no infinities: those read as null.
            out << (std::isfinite(*v) ? FloatText(*v) : "null");
        } else {
            out << JsonString(Utf8FromCp1252(std::get<std::string>(f.Value)));
        }
        // No comma follows the last field, as JSON requires; an empty list writes only the two
        // braces.
        out << (k + 1 < fields.size() ? ",\n" : "\n");
    }
    out << "}\n";
}
