#include "simulator/sim_factory.h"

#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/number_format.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

struct Calibration {
    float Gain;
    float Offset;
};

// The gain and offset that map two measured raw counts onto their references.
Calibration TwoPoint(double reference1, int raw1, double reference2, int raw2)
{
    const double d = raw1 - raw2;
    return {static_cast<float>((reference1 - reference2) / d),
            static_cast<float>((reference2 * raw1 - reference1 * raw2) / d)};
}

// What the factory measures on a healthy input stage: 0.25 V and 2.25 V references.
const Calibration kInputStage = TwoPoint(0.25, 6784, 2.25, 59968);

// How each kind of input turns what is applied to it into raw counts: the
// inverse of the calibration the factory measures on it.
Calibration Stage(int typeCode, bool thermocoupleInput)
{
    if (IsThermocoupleType(typeCode) && thermocoupleInput)
        return TwoPoint(0.0, 1000, 0.045, 46000);
    if (IsTwoByteType(typeCode) && !IsLiteType(typeCode) && !IsCoType(typeCode))
        return kInputStage;
    if (IsLiteType(typeCode))
        return TwoPoint(0.0, 0, 1.57, 42830); // one point through zero: 1.57 V on the sensor input
    if (IsCoType(typeCode))
        return TwoPoint(0.0, 300, typeCode == 11 ? 300.0 : 1000.0, 60300);
    return {0.5f, -40.0f}; // Celsius: half a degree per count from -40
}

struct DefaultTexts {
    std::string_view Range, InputUnits, Units, Input1, Output1, Input2, Output2, High, Low;
};
constexpr DefaultTexts kThirtyVoltTexts{"0.00 - 30.00", "Volts", "Volts", "0.00", "0.00", "30.00", "30.00", "25.00",
                                        "5.00"};
constexpr DefaultTexts kInputTexts{"0.00 - 2.40", "Volts", "Volts", "1.00", "0.00", "2.00", "1.00", "2.40", "0.00"};

void SetScaledDefaults(CLogger& logger)
{
    LoggerSettings& s = logger.Settings;
    const int type = s.TypeCode();
    const bool thirtyVolt = type == 4 || type == 6;
    const DefaultTexts& t = thirtyVolt ? kThirtyVoltTexts : kInputTexts;
    s.SetCalGain(kInputStage.Gain);
    s.SetCalOffset(kInputStage.Offset);
    s.SetInputRangeFactor(thirtyVolt ? 12.914893f : 1.0f);
    s.SetFactoryInfoText(t.Range);
    s.SetInputUnitsText(t.InputUnits);
    s.SetDefaultUnitsText(t.Units);
    s.SetDefaultInputPoint1Text(t.Input1);
    s.SetDefaultOutputPoint1Text(t.Output1);
    s.SetDefaultInputPoint2Text(t.Input2);
    s.SetDefaultOutputPoint2Text(t.Output2);
    s.SetDefaultHighAlarmText(t.High);
    s.SetDefaultLowAlarmText(t.Low);
    s.SetHighAlarmText(t.High);
    s.SetLowAlarmText(t.Low);
    logger.RestoreDefaultScaling();
    // A level beyond the input's range is stored as its top.
    s.SetHighAlarmRaw(static_cast<std::uint16_t>(logger.ValueToRaw(ParseLeadingNumber(t.High))));
    s.SetLowAlarmRaw(static_cast<std::uint16_t>(logger.ValueToRaw(ParseLeadingNumber(t.Low))));
}

void SetLevels(CLogger& logger, double high, double low)
{
    logger.Settings.SetHighAlarmRaw(static_cast<std::uint16_t>(logger.ValueToRaw(high)));
    logger.Settings.SetLowAlarmRaw(static_cast<std::uint16_t>(logger.ValueToRaw(low)));
}

} // namespace

LoggerSettings FactorySettings(int typeCode, std::uint32_t serialNumber, const CalendarTime& today)
{
    CLogger logger;
    LoggerSettings& s = logger.Settings;
    s.SetTypeCode(static_cast<std::uint8_t>(typeCode));
    s.SetLoggerName(ModelName(typeCode));
    s.SetSampleInterval(kSimulatedSampleInterval);
    s.SetFirmwareVersion("2.10");
    s.SetSerialNumber(serialNumber);
    s.SetMemorySlots(kSimulatedMemorySlots);
    s.SetBatteryLowThreshold(570);

    const Calibration stage = Stage(typeCode, false);
    s.SetCalGain(stage.Gain);
    s.SetCalOffset(stage.Offset);
    if (!IsTwoByteType(typeCode)) {
        s.SetHighAlarmRaw(255);
        s.SetLowAlarmRaw(0);
        if (IsHumidityType(typeCode)) {
            s.SetRhHighAlarmRaw(200);
            s.SetRhLowAlarmRaw(0);
        }
    } else if (IsScaledType(typeCode)) {
        SetScaledDefaults(logger);
    } else if (IsLiteType(typeCode)) {
        SetLevels(logger, 30.0, 0.0);
    } else if (IsCoType(typeCode)) {
        const bool highRange = typeCode == 11;
        s.SetLowAlarmEnabled(true);
        s.SetSounderEnabled(true);
        SetLevels(logger, highRange ? 301.0 : 1001.0, 50.0);
        s.SetSensorLife(static_cast<std::uint8_t>(today.Day), static_cast<std::uint8_t>(today.Month),
                        static_cast<std::uint8_t>(today.Year - 1900), 48);
        s.SetCalDate(1, 10, 100, 0);
    } else if (IsThermocoupleType(typeCode)) {
        const Calibration tc = Stage(typeCode, true);
        s.SetTcCalGain(tc.Gain);
        s.SetTcCalOffset(tc.Offset);
        s.SetUnitOptions(0x20); // K-type, Celsius
        SetLevels(logger, 100.0, 0.0);
    }
    return s;
}

std::uint16_t ReferenceRaw(int typeCode, double input, bool thermocoupleInput)
{
    const Calibration c = Stage(typeCode, thermocoupleInput);
    const double top = IsTwoByteType(typeCode) ? 65535.0 : 255.0;
    const double raw = std::floor((input - static_cast<double>(c.Offset)) / static_cast<double>(c.Gain) + 0.5);
    return static_cast<std::uint16_t>(std::clamp(raw, 0.0, top));
}
