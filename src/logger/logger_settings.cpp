#include "logger/logger_settings.h"

#include "logger/byte_layout.h"
#include "logger/logger_types.h"
#include "logger/messages.h"
#include "logger/prompter.h"

#include <algorithm>

using namespace byte_layout;

namespace {

// Text slots: offset and width in bytes, the terminating NUL included.
struct Slot {
    std::size_t Offset;
    std::size_t Width;
};
constexpr Slot kLoggerName{2, 16};
constexpr Slot kFirmwareVersion{48, 4};
constexpr Slot kUnitsText{64, 12};
constexpr Slot kInputPoint1{76, 8};
constexpr Slot kOutputPoint1{84, 8};
constexpr Slot kInputPoint2{92, 8};
constexpr Slot kOutputPoint2{100, 8};
constexpr Slot kHighAlarmText{112, 8};
constexpr Slot kLowAlarmText{120, 8};
constexpr Slot kFactoryInfo{128, 14};
constexpr Slot kInputUnits{142, 12};
constexpr Slot kDefaultUnits{154, 12};
constexpr Slot kDefaultInputPoint1{166, 8};
constexpr Slot kDefaultOutputPoint1{174, 8};
constexpr Slot kDefaultInputPoint2{182, 8};
constexpr Slot kDefaultOutputPoint2{190, 8};
constexpr Slot kDefaultHighAlarm{198, 8};
constexpr Slot kDefaultLowAlarm{206, 8};

} // namespace

std::uint32_t LoggerSettings::StartDelay() const { return ReadU32Le(bytes_, 24); }
void LoggerSettings::SetStartDelay(std::uint32_t v) { WriteU32Le(bytes_, 24, v); }
std::uint16_t LoggerSettings::SampleInterval() const { return ReadU16Le(bytes_, 28); }
void LoggerSettings::SetSampleInterval(std::uint16_t v) { WriteU16Le(bytes_, 28, v); }
std::int16_t LoggerSettings::ReadingCount() const { return static_cast<std::int16_t>(ReadU16Le(bytes_, 30)); }
void LoggerSettings::SetReadingCount(std::int16_t v) { WriteU16Le(bytes_, 30, static_cast<std::uint16_t>(v)); }
std::uint16_t LoggerSettings::StatusFlags() const { return ReadU16Le(bytes_, 32); }
void LoggerSettings::SetStatusFlags(std::uint16_t v) { WriteU16Le(bytes_, 32, v); }
float LoggerSettings::CalGain() const { return ReadF32Le(bytes_, 36); }
void LoggerSettings::SetCalGain(float v) { WriteF32Le(bytes_, 36, v); }
float LoggerSettings::CalOffset() const { return ReadF32Le(bytes_, 40); }
void LoggerSettings::SetCalOffset(float v) { WriteF32Le(bytes_, 40, v); }
std::uint16_t LoggerSettings::LiveRawReading() const { return ReadU16Le(bytes_, 44); }
void LoggerSettings::SetLiveRawReading(std::uint16_t v) { WriteU16Le(bytes_, 44, v); }
std::uint32_t LoggerSettings::SerialNumber() const { return ReadU32Le(bytes_, 52); }
void LoggerSettings::SetSerialNumber(std::uint32_t v) { WriteU32Le(bytes_, 52, v); }
std::uint16_t LoggerSettings::MemorySlots() const { return ReadU16Le(bytes_, 60); }
void LoggerSettings::SetMemorySlots(std::uint16_t v) { WriteU16Le(bytes_, 60, v); }
float LoggerSettings::InputRangeFactor() const { return ReadF32Le(bytes_, 108); }
void LoggerSettings::SetInputRangeFactor(float v) { WriteF32Le(bytes_, 108, v); }
std::uint16_t LoggerSettings::BatteryLowThreshold() const { return ReadU16Le(bytes_, 214); }
void LoggerSettings::SetBatteryLowThreshold(std::uint16_t v) { WriteU16Le(bytes_, 214, v); }
float LoggerSettings::TcCalGain() const { return ReadF32Le(bytes_, 224); }
void LoggerSettings::SetTcCalGain(float v) { WriteF32Le(bytes_, 224, v); }
float LoggerSettings::TcCalOffset() const { return ReadF32Le(bytes_, 228); }
void LoggerSettings::SetTcCalOffset(float v) { WriteF32Le(bytes_, 228, v); }

void LoggerSettings::SetDateGroup(std::size_t offset, std::uint8_t day, std::uint8_t month,
                                  std::uint8_t yearsSince1900, std::uint8_t months)
{
    bytes_[offset] = day;
    bytes_[offset + 1] = month;
    bytes_[offset + 2] = yearsSince1900;
    bytes_[offset + 3] = months;
}

void LoggerSettings::SetSensorLife(std::uint8_t day, std::uint8_t month, std::uint8_t yearsSince1900,
                                   std::uint8_t months)
{
    SetDateGroup(216, day, month, yearsSince1900, months);
}

void LoggerSettings::SetCalDate(std::uint8_t day, std::uint8_t month, std::uint8_t yearsSince1900,
                                std::uint8_t months)
{
    SetDateGroup(220, day, month, yearsSince1900, months);
}

std::uint16_t LoggerSettings::HighAlarmRaw() const
{
    return IsTwoByteType(TypeCode()) ? ReadU16Le(bytes_, 34) : bytes_[34];
}

std::uint16_t LoggerSettings::LowAlarmRaw() const
{
    return IsTwoByteType(TypeCode()) ? ReadU16Le(bytes_, 56) : bytes_[35];
}

void LoggerSettings::SetHighAlarmRaw(std::uint16_t v)
{
    if (IsTwoByteType(TypeCode()))
        WriteU16Le(bytes_, 34, v);
    else
        bytes_[34] = static_cast<std::uint8_t>(v & 0xFF);
}

void LoggerSettings::SetLowAlarmRaw(std::uint16_t v)
{
    if (IsTwoByteType(TypeCode()))
        WriteU16Le(bytes_, 56, v);
    else
        bytes_[35] = static_cast<std::uint8_t>(v & 0xFF);
}

std::string LoggerSettings::SlotText(std::size_t offset, std::size_t width) const
{
    const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = begin + static_cast<std::ptrdiff_t>(width);
    return std::string(begin, std::find(begin, end, std::uint8_t{0}));
}

std::string LoggerSettings::TerminatedSlotText(std::size_t offset, std::size_t width)
{
    bytes_[offset + width - 1] = 0;
    return SlotText(offset, width);
}

void LoggerSettings::SetSlotText(std::size_t offset, std::size_t width, std::string_view text)
{
    const std::size_t n = std::min(text.size(), width - 1);
    std::copy_n(text.begin(), n, bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    bytes_[offset + n] = 0;
}

std::string LoggerSettings::GetLoggerName() const { return SlotText(kLoggerName.Offset, kLoggerName.Width); }
std::string LoggerSettings::GetUnitsText() const { return SlotText(kUnitsText.Offset, kUnitsText.Width); }
std::string LoggerSettings::GetFirmwareVersion() const
{
    return SlotText(kFirmwareVersion.Offset, kFirmwareVersion.Width);
}
std::string LoggerSettings::GetHighAlarmText() const
{
    return SlotText(kHighAlarmText.Offset, kHighAlarmText.Width);
}
std::string LoggerSettings::GetLowAlarmText() const { return SlotText(kLowAlarmText.Offset, kLowAlarmText.Width); }

#define VANTREL_TERMINATED_GETTER(Name, SlotConst)                                                                 \
    std::string LoggerSettings::Name() { return TerminatedSlotText(SlotConst.Offset, SlotConst.Width); }
#define VANTREL_TEXT_SETTER(Name, SlotConst)                                                                       \
    void LoggerSettings::Name(std::string_view text) { SetSlotText(SlotConst.Offset, SlotConst.Width, text); }

VANTREL_TERMINATED_GETTER(GetInputPoint1Text, kInputPoint1)
VANTREL_TERMINATED_GETTER(GetOutputPoint1Text, kOutputPoint1)
VANTREL_TERMINATED_GETTER(GetInputPoint2Text, kInputPoint2)
VANTREL_TERMINATED_GETTER(GetOutputPoint2Text, kOutputPoint2)
VANTREL_TERMINATED_GETTER(GetFactoryInfoText, kFactoryInfo)
VANTREL_TERMINATED_GETTER(GetInputUnitsText, kInputUnits)
VANTREL_TERMINATED_GETTER(GetDefaultUnitsText, kDefaultUnits)
VANTREL_TERMINATED_GETTER(GetDefaultInputPoint1Text, kDefaultInputPoint1)
VANTREL_TERMINATED_GETTER(GetDefaultOutputPoint1Text, kDefaultOutputPoint1)
VANTREL_TERMINATED_GETTER(GetDefaultInputPoint2Text, kDefaultInputPoint2)
VANTREL_TERMINATED_GETTER(GetDefaultOutputPoint2Text, kDefaultOutputPoint2)
VANTREL_TERMINATED_GETTER(GetDefaultHighAlarmText, kDefaultHighAlarm)
VANTREL_TERMINATED_GETTER(GetDefaultLowAlarmText, kDefaultLowAlarm)

VANTREL_TEXT_SETTER(SetLoggerName, kLoggerName)
VANTREL_TEXT_SETTER(SetUnitsText, kUnitsText)
VANTREL_TEXT_SETTER(SetInputPoint1Text, kInputPoint1)
VANTREL_TEXT_SETTER(SetOutputPoint1Text, kOutputPoint1)
VANTREL_TEXT_SETTER(SetInputPoint2Text, kInputPoint2)
VANTREL_TEXT_SETTER(SetOutputPoint2Text, kOutputPoint2)
VANTREL_TEXT_SETTER(SetHighAlarmText, kHighAlarmText)
VANTREL_TEXT_SETTER(SetLowAlarmText, kLowAlarmText)
VANTREL_TEXT_SETTER(SetFactoryInfoText, kFactoryInfo)
VANTREL_TEXT_SETTER(SetInputUnitsText, kInputUnits)
VANTREL_TEXT_SETTER(SetDefaultUnitsText, kDefaultUnits)
VANTREL_TEXT_SETTER(SetDefaultInputPoint1Text, kDefaultInputPoint1)
VANTREL_TEXT_SETTER(SetDefaultOutputPoint1Text, kDefaultOutputPoint1)
VANTREL_TEXT_SETTER(SetDefaultInputPoint2Text, kDefaultInputPoint2)
VANTREL_TEXT_SETTER(SetDefaultOutputPoint2Text, kDefaultOutputPoint2)
VANTREL_TEXT_SETTER(SetDefaultHighAlarmText, kDefaultHighAlarm)
VANTREL_TEXT_SETTER(SetDefaultLowAlarmText, kDefaultLowAlarm)

#undef VANTREL_TERMINATED_GETTER
#undef VANTREL_TEXT_SETTER

void LoggerSettings::SetFirmwareVersion(std::string_view text)
{
    // Four characters with no terminator of their own.
    for (std::size_t i = 0; i < kFirmwareVersion.Width; ++i)
        bytes_[kFirmwareVersion.Offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
}

void LoggerSettings::SetStatusBit(std::uint16_t mask, bool on)
{
    SetStatusFlags(on ? static_cast<std::uint16_t>(StatusFlags() | mask)
                      : static_cast<std::uint16_t>(StatusFlags() & ~mask));
}

void LoggerSettings::SetModeBit(std::uint8_t mask, bool on)
{
    SetModeFlags(on ? static_cast<std::uint8_t>(ModeFlags() | mask) : static_cast<std::uint8_t>(ModeFlags() & ~mask));
}

void LoggerSettings::SetDisplayTimed(bool on)
{
    if (on)
        SetModeBit(mode_flag::DisplayOn | mode_flag::DisplayTimed, true);
    else
        SetModeBit(mode_flag::DisplayTimed, false);
}

bool LoggerSettings::IsDelayedStartPending() const
{
    if (StartDelay() == 0)
        return false;
    const int type = TypeCode();
    if (type != 12 && type != 13)
        return true;
    return ReadingCount() < 1 && !HasMode(mode_flag::PushButtonStart);
}

bool LoggerSettings::IsPushButtonPending() const
{
    return TypeCode() == 12 && HasMode(mode_flag::PushButtonStart) && ReadingCount() <= 0;
}

bool LoggerSettings::HasUndownloadedData() const
{
    return HasStatus(status_flag::UndownloadedData) && ReadingCount() > 0;
}

std::size_t LoggerSettings::StoredEntries() const
{
    const std::size_t perReading = EntriesPerReading(TypeCode());
    if (HasWrappedOverwrite())
        return perReading * MemorySlots();
    return ReadingCount() > 0 ? perReading * static_cast<std::size_t>(ReadingCount()) : 0;
}

bool LoggerSettings::WarnBattery(Prompter& prompter) const
{
    if (HasStatus(status_flag::BatteryCritical)) {
        prompter.Show(msg::BatteryCritical);
        return false;
    }
    if (HasStatus(status_flag::BatteryLow)) {
        prompter.Show(msg::BatteryLow);
        return false;
    }
    return true;
}

bool LoggerSettings::CheckSensorError(bool show, Prompter& prompter) const
{
    if (!HasStatus(status_flag::SensorError))
        return false;
    if (IsHumidityType(TypeCode())) {
        if (show)
            prompter.Show(msg::SensorError);
        return true;
    }
    if (IsCoType(TypeCode())) {
        if (show)
            prompter.Show(msg::CoDamagingExposure);
        return true;
    }
    return false;
}
