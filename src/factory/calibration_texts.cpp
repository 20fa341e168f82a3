#include "factory/calibration_texts.h"

#include "factory/factory_record.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/number_format.h"
#include "logger/prompter.h"

#include <bit>
#include <string_view>

namespace {

constexpr std::uint32_t kDefaultOffsetBits = 0xBA6A71BD;

constexpr std::string_view kLargeOffset = "Logger has large offset. Try recalibrating.\n\n";
constexpr std::string_view kUsableAsCurrent =
    "Logger could be used as VT-USB-I if Factory Cal updated using this software.\n\n";
constexpr std::string_view kUsableAsBoth =
    "Logger could be used as VT-USB-V or VT-USB-I if Factory Cal updated using this software.\n\n";

constexpr double kSmallOffset = 0.00119;
constexpr double kCurrentOffset = 0.0125;

bool BatteryPasses(int threshold) { return threshold >= 555 && threshold <= 585; }

std::string CalInfo(double m, double c) { return "M=" + FormatScientific(m) + ",C=" + FormatScientific(c); }

std::string Whole(double v) { return FormatFixed(v, 0); }

// The offset part of the check, empty when the offset is within its type's limits.
std::string OffsetPart(int type, double m, double c)
{
    const std::string linearization =
        "Calculated linearization is out of specification.\n\nCal Info:- " + CalInfo(m, c) + "\n\n";
    if ((type == 4 || type == 5) && c > 0) {
        if (c <= kSmallOffset)
            return linearization + std::string(kUsableAsBoth);
        return linearization + std::string(c <= kCurrentOffset ? kUsableAsCurrent : kLargeOffset);
    }
    if ((type == 6 || type == 130) && c > kSmallOffset)
        return linearization + std::string(c <= kCurrentOffset ? kUsableAsCurrent : kLargeOffset);
    if ((type == 7 || IsCoType(type)) && c > kCurrentOffset)
        return linearization + std::string(kLargeOffset);
    return {};
}

std::string PassFail(bool pass) { return pass ? ", Pass\n" : ", Fail\n"; }

// Record file names keep the model's family name: both carbon monoxide types
// are one model there, and a code outside the table is a plain "VT-USB".
std::string_view RecordModelName(int type)
{
    if (IsCoType(type))
        return "VT-USB-G";
    const std::string_view model = ModelName(type);
    return model == "USB" ? std::string_view("VT-USB") : model;
}

std::string TwoDigits(int v) { return FormatZeroPadded(static_cast<std::uint64_t>(v % 100), 2); }

class CNoPrompter final : public Prompter {
public:
    MessageAnswer Ask(std::string_view, MessageIcon, MessageButtons) override { return MessageAnswer::Ok; }
};

} // namespace

bool HasDefaultOffset(const LoggerSettings& settings)
{
    return std::bit_cast<std::uint32_t>(settings.CalOffset()) == kDefaultOffsetBits;
}

std::optional<std::string> CalibrationCheck(const LoggerSettings& s)
{
    const int type = s.TypeCode();
    if (!(IsScaledType(type) || IsCoType(type)))
        return std::nullopt;
    const double m = s.CalGain();
    const double c = s.CalOffset();
    std::string parts = OffsetPart(type, m, c);
    if (HasDefaultOffset(s))
        parts += "Logger may not have been calibrated. Has Default C Value.\n\nCal Info:- " + CalInfo(m, c);
    if (type == 9) {
        const double overrange = (1000.0 - c) / m;
        if (overrange <= 1000.0 || overrange > kFullScaleRaw)
            parts += "Calculated Sensor Overrange value is out of specification. 1000 = " + Whole(overrange) + "\n\n";
    }
    const int battery = s.BatteryLowThreshold();
    const bool newCoLogger = IsCoType(type) && s.SerialNumber() == kDefaultSerialNumber && battery == 100;
    if (!BatteryPasses(battery) && !newCoLogger)
        parts += "LOW BATTERY is out of specification = " + std::to_string(battery) + ".\n\n";
    if (parts.empty())
        return std::nullopt;
    return "WARNING:- CALIBRATION ERROR.\n\n" + parts;
}

std::string CalibrationReport(const LoggerSettings& s)
{
    const int type = s.TypeCode();
    const double m = s.CalGain();
    const double c = s.CalOffset();
    const auto rawAt = [m, c](double reference) { return (reference - c) / m; };
    std::string text = "Logger Type Number = " + std::to_string(type) +
                       "\n(Note:- This does not have to match the model number)\n\nCalibration Info:-\nM = " +
                       FormatScientific(m) + ", C = " + FormatScientific(c) + "\n";
    if (IsTwoByteType(type)) {
        const int battery = s.BatteryLowThreshold();
        text += "Low Battery = " + std::to_string(battery);
        text += IsLiteType(type) || IsThermocoupleType(type) ? "\n" : PassFail(BatteryPasses(battery));
    }
    if (IsScaledType(type)) {
        const double level1 = rawAt(0.25);
        const double level2 = rawAt(2.25);
        text += "Set Level 1 (0.25) = " + Whole(level1) + PassFail(level1 >= 5824 && level1 <= 7749);
        text += "Set Level 2 (2.25) = " + Whole(level2) + PassFail(level2 >= 57696 && level2 <= 62218);
        text += "Cap Scalar = " + FormatFixed(s.InputRangeFactor(), 6);
    } else if (IsLiteType(type)) {
        text += "Set Level 2 (1.57) = " + Whole(rawAt(1.57));
    } else if (IsCoType(type)) {
        text += "Set Level 1 (0.00) = " + Whole(rawAt(0.0));
        text += type == 9 ? "\nSet Level 2 (1000) = " + Whole(rawAt(1000.0))
                          : "\nSet Level 2 (250) = " + Whole(rawAt(250.0));
    } else if (IsThermocoupleType(type)) {
        text += "\nTC Info:- " + CalInfo(s.TcCalGain(), s.TcCalOffset());
    }
    return text;
}

std::string CalibrationRecordLine(const CLogger& logger, const CalendarTime& today, const Clock& clock,
                                  const DateFormatter& dates)
{
    const LoggerSettings& s = logger.Settings;
    const int type = s.TypeCode();
    const double m = s.CalGain();
    const double c = s.CalOffset();
    const auto rawAt = [m, c](double reference) { return "," + Whole((reference - c) / m); };
    std::string line = FormatZeroPadded(s.SerialNumber(), 9) + "," + TwoDigits(today.Day) + "/" +
                       TwoDigits(today.Month) + "/" + TwoDigits(today.Year) + "," + std::to_string(type) + "," +
                       s.GetFirmwareVersion() + "," + FormatScientific(m) + "," + FormatScientific(c);
    if (IsTwoByteType(type) && !IsThermocoupleType(type))
        line += "," + std::to_string(s.BatteryLowThreshold());
    if (IsScaledType(type)) {
        line += rawAt(0.25) + rawAt(2.25) + "," + FormatFixed(s.InputRangeFactor(), 6);
    } else if (IsLiteType(type)) {
        line += rawAt(1.57);
    } else if (IsCoType(type)) {
        line += rawAt(0.0) + rawAt(type == 9 ? 1000.0 : 300.0);
        CNoPrompter quiet;
        std::string calibration;
        std::string sensor;
        logger.CheckCalibrationDue(calibration, false, quiet, clock, dates);
        logger.CheckSensorLife(sensor, false, quiet, clock, dates);
        line += "," + calibration + "," + sensor;
    } else if (IsThermocoupleType(type)) {
        const double m2 = s.TcCalGain();
        const double c2 = s.TcCalOffset();
        line += "," + FormatScientific(m2) + "," + FormatScientific(c2) + "," + Whole(-c2 / m2) + "," +
                Whole((0.045 - c2) / m2);
    }
    return line + "\r\n";
}

std::string CalibrationRecordFileName(int typeCode, const CalendarTime& today)
{
    return FormatZeroPadded(static_cast<std::uint64_t>(today.Year), 4) + "-" + TwoDigits(today.Month) + "-" +
           TwoDigits(today.Day) + " " + std::string(RecordModelName(typeCode)) + " Calibration";
}
