#pragma once
// The logger's 256-byte configuration and status record, kept as the bytes the
// logger sends and read through explicit little-endian accessors at fixed offsets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class Prompter;

namespace status_flag {
inline constexpr std::uint16_t HighAlarmEnabled = 0x0001;
inline constexpr std::uint16_t LowAlarmEnabled = 0x0002;
inline constexpr std::uint16_t HighAlarmHold = 0x0004;
inline constexpr std::uint16_t LowAlarmHold = 0x0008;
inline constexpr std::uint16_t RhHighAlarmEnabled = 0x0010;
inline constexpr std::uint16_t RhLowAlarmEnabled = 0x0020;
inline constexpr std::uint16_t RhHighAlarmHold = 0x0040;
inline constexpr std::uint16_t RhLowAlarmHold = 0x0080;
inline constexpr std::uint16_t Logging = 0x0100;
inline constexpr std::uint16_t UndownloadedData = 0x0200;
inline constexpr std::uint16_t BatteryLow = 0x0400;
inline constexpr std::uint16_t BatteryCritical = 0x0800;
inline constexpr std::uint16_t SensorError = 0x1000;
} // namespace status_flag

namespace mode_flag {
inline constexpr std::uint8_t LedsDisabled = 0x01;
inline constexpr std::uint8_t ScaleInverted = 0x02;
inline constexpr std::uint8_t FactoryOption = 0x04;
inline constexpr std::uint8_t SounderEnabled = 0x08;
inline constexpr std::uint8_t OverwriteWhenFull = 0x10;
inline constexpr std::uint8_t DisplayOn = 0x20;
inline constexpr std::uint8_t DisplayTimed = 0x40;
inline constexpr std::uint8_t PushButtonStart = 0x80;
} // namespace mode_flag

// What the logger does with a block written to it, by its ActionCode: take it
// as its configuration, or one of the factory's actions.
namespace action_code {
inline constexpr std::uint8_t StoreConfiguration = 0;
inline constexpr std::uint8_t FreshSample = 1;         // a fresh sample in LiveRawReading
inline constexpr std::uint8_t MeasureBattery = 2;      // the battery measurement in LiveRawReading
inline constexpr std::uint8_t FreshSampleAveraged = 3; // a fresh sample of the averaged levels
inline constexpr std::uint8_t FactoryRecord = 4;       // the block is a factory update record
inline constexpr std::uint8_t ClearReadings = 7;
} // namespace action_code

class LoggerSettings {
public:
    static constexpr std::size_t Size = 256;

    std::span<const std::uint8_t, Size> Bytes() const { return bytes_; }
    std::span<std::uint8_t, Size> Bytes() { return bytes_; }
    bool operator==(const LoggerSettings&) const = default;

    // Identity and configuration fields.
    std::uint8_t TypeCode() const { return bytes_[0]; }
    void SetTypeCode(std::uint8_t v) { bytes_[0] = v; }
    std::uint8_t ActionCode() const { return bytes_[1]; }
    void SetActionCode(std::uint8_t v) { bytes_[1] = v; }
    std::uint8_t StartHour() const { return bytes_[18]; }
    std::uint8_t StartMinute() const { return bytes_[19]; }
    std::uint8_t StartSecond() const { return bytes_[20]; }
    std::uint8_t StartDay() const { return bytes_[21]; }
    std::uint8_t StartMonth() const { return bytes_[22]; }
    std::uint8_t StartYear() const { return bytes_[23]; }
    void SetStartHour(std::uint8_t v) { bytes_[18] = v; }
    void SetStartMinute(std::uint8_t v) { bytes_[19] = v; }
    void SetStartSecond(std::uint8_t v) { bytes_[20] = v; }
    void SetStartDay(std::uint8_t v) { bytes_[21] = v; }
    void SetStartMonth(std::uint8_t v) { bytes_[22] = v; }
    void SetStartYear(std::uint8_t v) { bytes_[23] = v; }
    std::uint32_t StartDelay() const;
    void SetStartDelay(std::uint32_t v);
    std::uint16_t SampleInterval() const;
    void SetSampleInterval(std::uint16_t v);
    std::int16_t ReadingCount() const;
    void SetReadingCount(std::int16_t v);
    std::uint16_t StatusFlags() const;
    void SetStatusFlags(std::uint16_t v);
    float CalGain() const;
    void SetCalGain(float v);
    float CalOffset() const;
    void SetCalOffset(float v);
    std::uint16_t LiveRawReading() const;
    void SetLiveRawReading(std::uint16_t v);
    std::uint8_t UnitOptions() const { return bytes_[46]; }
    void SetUnitOptions(std::uint8_t v) { bytes_[46] = v; }
    std::uint8_t ModeFlags() const { return bytes_[47]; }
    void SetModeFlags(std::uint8_t v) { bytes_[47] = v; }
    std::uint32_t SerialNumber() const;
    void SetSerialNumber(std::uint32_t v);
    std::uint8_t WrapCount() const { return bytes_[58]; }
    void SetWrapCount(std::uint8_t v) { bytes_[58] = v; }
    std::uint16_t MemorySlots() const;
    void SetMemorySlots(std::uint16_t v);
    float InputRangeFactor() const;
    void SetInputRangeFactor(float v);
    std::uint16_t BatteryLowThreshold() const;
    void SetBatteryLowThreshold(std::uint16_t v);
    std::uint8_t SensorLifeDay() const { return bytes_[216]; }
    std::uint8_t SensorLifeMonth() const { return bytes_[217]; }
    std::uint8_t SensorLifeYear() const { return bytes_[218]; }
    std::uint8_t SensorLifeMonths() const { return bytes_[219]; }
    std::uint8_t CalDateDay() const { return bytes_[220]; }
    std::uint8_t CalDateMonth() const { return bytes_[221]; }
    std::uint8_t CalDateYear() const { return bytes_[222]; }
    std::uint8_t CalPeriodMonths() const { return bytes_[223]; }
    void SetSensorLife(std::uint8_t day, std::uint8_t month, std::uint8_t yearsSince1900, std::uint8_t months);
    void SetCalDate(std::uint8_t day, std::uint8_t month, std::uint8_t yearsSince1900, std::uint8_t months);
    float TcCalGain() const;
    void SetTcCalGain(float v);
    float TcCalOffset() const;
    void SetTcCalOffset(float v);

    // Alarm levels in raw units; their width depends on the type family.
    std::uint16_t HighAlarmRaw() const;      // u16 at 34, or the byte at 34
    std::uint16_t LowAlarmRaw() const;       // u16 at 56, or the byte at 35
    void SetHighAlarmRaw(std::uint16_t v);
    void SetLowAlarmRaw(std::uint16_t v);
    std::uint8_t RhHighAlarmRaw() const { return bytes_[56]; }
    std::uint8_t RhLowAlarmRaw() const { return bytes_[57]; }
    void SetRhHighAlarmRaw(std::uint8_t v) { bytes_[56] = v; }
    void SetRhLowAlarmRaw(std::uint8_t v) { bytes_[57] = v; }
    double GetRhHighAlarm() const { return RhHighAlarmRaw() * 0.5; }
    double GetRhLowAlarm() const { return RhLowAlarmRaw() * 0.5; }

    // Texts. The name and units read to the first NUL; the other getters first
    // store a NUL into the last byte of their slot, as the firmware expects the
    // record it gets back to be terminated.
    std::string GetLoggerName() const;
    std::string GetUnitsText() const;
    std::string GetFirmwareVersion() const;
    std::string GetHighAlarmText() const;
    std::string GetLowAlarmText() const;
    std::string GetInputPoint1Text();
    std::string GetOutputPoint1Text();
    std::string GetInputPoint2Text();
    std::string GetOutputPoint2Text();
    std::string GetFactoryInfoText();
    std::string GetInputUnitsText();
    std::string GetDefaultUnitsText();
    std::string GetDefaultInputPoint1Text();
    std::string GetDefaultOutputPoint1Text();
    std::string GetDefaultInputPoint2Text();
    std::string GetDefaultOutputPoint2Text();
    std::string GetDefaultHighAlarmText();
    std::string GetDefaultLowAlarmText();
    void SetLoggerName(std::string_view text);
    void SetUnitsText(std::string_view text);
    void SetInputPoint1Text(std::string_view text);
    void SetOutputPoint1Text(std::string_view text);
    void SetInputPoint2Text(std::string_view text);
    void SetOutputPoint2Text(std::string_view text);
    void SetHighAlarmText(std::string_view text);
    void SetLowAlarmText(std::string_view text);
    // Written only by the factory calibration.
    void SetFirmwareVersion(std::string_view text);
    void SetFactoryInfoText(std::string_view text);
    void SetInputUnitsText(std::string_view text);
    void SetDefaultUnitsText(std::string_view text);
    void SetDefaultInputPoint1Text(std::string_view text);
    void SetDefaultOutputPoint1Text(std::string_view text);
    void SetDefaultInputPoint2Text(std::string_view text);
    void SetDefaultOutputPoint2Text(std::string_view text);
    void SetDefaultHighAlarmText(std::string_view text);
    void SetDefaultLowAlarmText(std::string_view text);

    // Flags.
    void SetHighAlarmEnabled(bool on) { SetStatusBit(status_flag::HighAlarmEnabled, on); }
    void SetLowAlarmEnabled(bool on) { SetStatusBit(status_flag::LowAlarmEnabled, on); }
    void SetHighAlarmHold(bool on) { SetStatusBit(status_flag::HighAlarmHold, on); }
    void SetLowAlarmHold(bool on) { SetStatusBit(status_flag::LowAlarmHold, on); }
    void SetRhHighAlarmEnabled(bool on) { SetStatusBit(status_flag::RhHighAlarmEnabled, on); }
    void SetRhLowAlarmEnabled(bool on) { SetStatusBit(status_flag::RhLowAlarmEnabled, on); }
    void SetRhHighAlarmHold(bool on) { SetStatusBit(status_flag::RhHighAlarmHold, on); }
    void SetRhLowAlarmHold(bool on) { SetStatusBit(status_flag::RhLowAlarmHold, on); }
    void SetLogging(bool on) { SetStatusBit(status_flag::Logging, on); }
    void SetLedsDisabled(bool on) { SetModeBit(mode_flag::LedsDisabled, on); }
    void SetScaleInverted(bool on) { SetModeBit(mode_flag::ScaleInverted, on); }
    void SetFactoryOption(bool on) { SetModeBit(mode_flag::FactoryOption, on); }
    void SetSounderEnabled(bool on) { SetModeBit(mode_flag::SounderEnabled, on); }
    void SetOverwriteWhenFull(bool on) { SetModeBit(mode_flag::OverwriteWhenFull, on); }
    void SetDisplayOn(bool on) { SetModeBit(mode_flag::DisplayOn, on); }
    // Timed display only makes sense with the display on: setting it sets both bits,
    // clearing it leaves the display on.
    void SetDisplayTimed(bool on);
    void SetPushButtonStart(bool on) { SetModeBit(mode_flag::PushButtonStart, on); }
    bool HasStatus(std::uint16_t mask) const { return (StatusFlags() & mask) != 0; }
    bool HasMode(std::uint8_t mask) const { return (ModeFlags() & mask) != 0; }

    // Status queries.
    bool IsLogging() const { return HasStatus(status_flag::Logging); }
    bool IsDelayedStartPending() const;
    bool IsPushButtonPending() const;
    bool HasUndownloadedData() const;
    bool HasCalibrationDate() const { return CalPeriodMonths() != 0; }
    // A humidity logger in overwrite mode whose memory has filled: it holds a
    // full memory and ReadingCount is where the next reading goes.
    bool HasWrappedOverwrite() const
    {
        return (TypeCode() == 12 || TypeCode() == 13) && HasMode(mode_flag::OverwriteWhenFull) && WrapCount() >= 1;
    }
    // Buffer entries a download must bring: the whole memory of a wrapped log,
    // else ReadingCount readings (two entries each for the humidity models).
    std::size_t StoredEntries() const;
    bool WarnBattery(Prompter& prompter) const;
    bool CheckSensorError(bool show, Prompter& prompter) const;

private:
    void SetStatusBit(std::uint16_t mask, bool on);
    void SetModeBit(std::uint8_t mask, bool on);
    void SetDateGroup(std::size_t offset, std::uint8_t day, std::uint8_t month, std::uint8_t yearsSince1900,
                      std::uint8_t months);
    std::string SlotText(std::size_t offset, std::size_t width) const;
    std::string TerminatedSlotText(std::size_t offset, std::size_t width);
    void SetSlotText(std::size_t offset, std::size_t width, std::string_view text);

    std::array<std::uint8_t, Size> bytes_{};
};
