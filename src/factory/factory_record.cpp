#include "factory/factory_record.h"

#include "factory/calibration_math.h"
#include "logger/byte_layout.h"
#include "logger/logger_types.h"

#include <algorithm>
#include <string_view>

using namespace byte_layout;

namespace {

constexpr std::size_t kTextsBegin = 128;
constexpr std::size_t kTextsEnd = 216; // the texts' area, up to the sensor dates
constexpr std::size_t kLastTextEnd = 214;
constexpr std::size_t kDatesBegin = 216;

struct DefaultTexts {
    std::string_view Range, InputUnits, Units, Input1, Output1, Input2, Output2, High, Low;
};
constexpr DefaultTexts kThirtyVoltTexts{"0.00 - 30.00", "Volts", "Volts", "0.00", "0.00",
                                        "30.00",        "30.00", "25.00", "5.00"};
constexpr DefaultTexts kInputTexts{"0.00 - 2.40", "Volts", "Volts", "1.00", "0.00", "2.00", "1.00", "2.40", "0.00"};

} // namespace

std::uint16_t CoLimit(int typeCode, float gain, float offset)
{
    if (typeCode == 9)
        return RawAtValue(1000.0, gain, offset);
    if (typeCode == 11)
        return 65534;
    return 0;
}

void FactoryUpdateRecord::SetTypeCode(std::uint8_t type)
{
    bytes_[0] = type;
    bytes_[1] = action_code::FactoryRecord;
}

void FactoryUpdateRecord::SetBatteryLowThreshold(std::uint16_t v) { WriteU16Be(bytes_, 4, v); }
void FactoryUpdateRecord::SetGain(float m) { WriteF32Be(bytes_, 8, m); }
void FactoryUpdateRecord::SetOffset(float c) { WriteF32Be(bytes_, 12, c); }
void FactoryUpdateRecord::SetInputRangeFactor(float v) { WriteF32Le(bytes_, 16, v); }
void FactoryUpdateRecord::SetCoLimit(std::uint16_t v) { WriteU16Le(bytes_, 20, v); }
void FactoryUpdateRecord::SetTcGain(float m2) { WriteF32Be(bytes_, 24, m2); }
void FactoryUpdateRecord::SetTcOffset(float c2) { WriteF32Be(bytes_, 28, c2); }
void FactoryUpdateRecord::SetSerialNumber(std::uint32_t v) { WriteU32Le(bytes_, 52, v); }

void FactoryUpdateRecord::SetSensorDates(std::span<const std::uint8_t, 8> dates)
{
    std::copy(dates.begin(), dates.end(), bytes_.begin() + kDatesBegin);
}

void FactoryUpdateRecord::FillFromSettings(const LoggerSettings& settings)
{
    const int type = settings.TypeCode();
    SetTypeCode(settings.TypeCode());
    SetBatteryLowThreshold(settings.BatteryLowThreshold());
    SetGain(settings.CalGain());
    SetOffset(settings.CalOffset());
    SetInputRangeFactor(settings.InputRangeFactor());
    SetCoLimit(CoLimit(type, settings.CalGain(), settings.CalOffset()));
    SetSerialNumber(settings.SerialNumber());
    const auto from = settings.Bytes();
    std::copy(from.begin() + kTextsBegin, from.begin() + kTextsEnd, bytes_.begin() + kTextsBegin);
    if (IsCoType(type))
        SetSensorDates(from.subspan<kDatesBegin, 8>());
    else
        std::fill(bytes_.begin() + kDatesBegin, bytes_.begin() + kDatesBegin + 8, std::uint8_t{0});
}

void FactoryUpdateRecord::PutDefaultTexts()
{
    const int type = TypeCode();
    const DefaultTexts& t = type == 4 || type == 6 ? kThirtyVoltTexts : kInputTexts;
    // The texts sit at the settings block's offsets, so its setters place them.
    LoggerSettings slots;
    std::copy(bytes_.begin(), bytes_.end(), slots.Bytes().begin());
    slots.SetFactoryInfoText(t.Range);
    slots.SetInputUnitsText(t.InputUnits);
    slots.SetDefaultUnitsText(t.Units);
    slots.SetDefaultInputPoint1Text(t.Input1);
    slots.SetDefaultOutputPoint1Text(t.Output1);
    slots.SetDefaultInputPoint2Text(t.Input2);
    slots.SetDefaultOutputPoint2Text(t.Output2);
    slots.SetDefaultHighAlarmText(t.High);
    slots.SetDefaultLowAlarmText(t.Low);
    const auto placed = slots.Bytes();
    std::copy(placed.begin() + kTextsBegin, placed.begin() + kLastTextEnd, bytes_.begin() + kTextsBegin);
}
