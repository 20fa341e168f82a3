#include "status_download/status_texts.h"

#include "download_file/download_writer.h"
#include "logger/calendar.h"
#include "logger/clock.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/number_format.h"
#include "logger/prompter.h"

#include <array>
#include <utility>

namespace {

constexpr std::string_view kDegreeC = "\xB0" "C";
constexpr std::string_view kDegreeF = "\xB0" "F";
constexpr std::string_view kNoTime = "--:--:--";
constexpr std::string_view kNoDate = "--/--/--";
constexpr std::string_view kInvalidDateTime = "Invalid DateTime";
constexpr std::string_view kHold = " (Hold)";
constexpr std::string_view kDisabled = "Disabled";

// The expiry checks can show messages; here they are only asked for their text.
class CSilentPrompter final : public Prompter {
public:
    MessageAnswer Ask(std::string_view, MessageIcon, MessageButtons) override { return MessageAnswer::Ok; }
};

std::string Heading(int type)
{
    std::string text = "Current Status of the USB Data Logger:-";
    const std::string_view model = ModelName(type);
    const std::string_view usb = "USB";
    for (std::size_t at = text.find(usb); at != std::string::npos; at = text.find(usb, at + model.size()))
        text.replace(at, usb.size(), model);
    return text;
}

std::string SampleRateText(int seconds)
{
    static constexpr std::array<std::pair<int, std::string_view>, 10> kRates{{
        {1, "1 Second"},
        {2, "2 Seconds"},
        {10, "10 Seconds"},
        {30, "30 Seconds"},
        {60, "1 Minute"},
        {300, "5 Minutes"},
        {1800, "30 Minutes"},
        {3600, "1 Hour"},
        {21600, "6 Hours"},
        {43200, "12 Hours"},
    }};
    for (const auto& [rate, text] : kRates)
        if (rate == seconds)
            return std::string(text);
    return "UnKnown";
}

std::string_view ThermocoupleKind(int unitOptions)
{
    switch ((unitOptions & 0x70) >> 4) {
    case 1:
        return ", J-Type";
    case 2:
        return ", K-Type";
    case 4:
        return ", T-Type";
    default:
        return "";
    }
}

// An alarm line of the ordinary types: the level, "Disabled", or the level held.
void ApplyEnable(std::string& text, const LoggerSettings& s, std::uint16_t enabled, std::uint16_t hold)
{
    if (!s.HasStatus(enabled))
        text = kDisabled;
    else if (s.HasStatus(hold))
        text += kHold;
}

std::string HumidityPart(const LoggerSettings& s, double level, std::uint16_t enabled, std::uint16_t hold)
{
    if (!s.HasStatus(enabled))
        return std::string(", ") + std::string(kDisabled);
    std::string part = ", " + FormatFixed(level, 1) + " %rh";
    if (s.HasStatus(hold))
        part += kHold;
    return part;
}

} // namespace

int StoredReadings(const CLogger& logger)
{
    const LoggerSettings& s = logger.Settings;
    if (s.HasWrappedOverwrite())
        return static_cast<int>(s.MemorySlots()) - 1;
    return s.ReadingCount();
}

StatusTexts BuildStatusTexts(const CLogger& logger, const Clock& clock, const DateFormatter& dates)
{
    const LoggerSettings& s = logger.Settings;
    const int type = s.TypeCode();
    StatusTexts t;

    t.Heading = Heading(type);
    t.MeasurementMode = IsScaledType(type) ? PressureModeText(s.UnitOptions()) : s.GetLoggerName();

    // The adjustments carry through the calendar and would turn stored fields
    // that name no moment (day 0, hour 24) into a real-looking date; the
    // download file judges the same fields the same way.
    const CalendarTime start = logger.FirstReadingTime();
    if (HasValidStartTime(logger)) {
        t.StartTime = dates.TimeOfDay(start);
        t.StartDate = dates.ShortDate(start);
    } else {
        t.StartTime = kInvalidDateTime;
        t.StartDate = kInvalidDateTime;
    }
    const auto noStart = [&t] {
        t.StartTime = kNoTime;
        t.StartDate = kNoDate;
    };
    if (!s.IsLogging()) {
        t.Status = "Stopped";
        // A wrapped overwrite log at position 0 still holds a full memory.
        if (StoredReadings(logger) <= 0)
            noStart();
    } else if (s.IsDelayedStartPending()) {
        t.Status = "Delayed Start";
    } else if (s.IsPushButtonPending()) {
        t.Status = "Push Button To Start";
        noStart();
    } else {
        t.Status = "Logging";
    }

    t.Readings = std::to_string(StoredReadings(logger));
    t.SampleRate = SampleRateText(s.SampleInterval());

    t.HighAlarm = logger.FormatHighAlarm() + " ";
    t.LowAlarm = logger.FormatLowAlarm() + " ";
    t.ScaleLabel = "Scale :";
    const auto appendUnit = [&t](std::string_view unit) {
        t.HighAlarm += unit;
        t.LowAlarm += unit;
    };
    CSilentPrompter silent;
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 8:
    case 12:
    case 13:
        if (s.UnitOptions() == 0) {
            t.Scale = "Celsius";
            appendUnit(kDegreeC);
        } else if (s.UnitOptions() == 1) {
            t.Scale = "Fahrenheit";
            appendUnit(kDegreeF);
        } else {
            t.Scale = "Error";
        }
        break;
    case 4:
    case 6:
    case 130:
        t.Scale = s.GetUnitsText();
        appendUnit(t.Scale);
        break;
    case 5:
    case 7:
        t.Scale = "Current" + s.GetUnitsText();
        appendUnit(s.GetUnitsText());
        break;
    case 9:
    case 11:
        t.LowAlarm += "ppm";
        t.ScaleLabel = "Sensor Expiry Date :";
        logger.CheckSensorLife(t.Scale, false, silent, clock, dates);
        break;
    case 10: {
        const bool fahrenheit = (s.UnitOptions() & 0x01) != 0;
        t.Scale = fahrenheit ? "Fahrenheit" : "Celsius";
        appendUnit(fahrenheit ? kDegreeF : kDegreeC);
        t.Scale += ThermocoupleKind(s.UnitOptions());
        break;
    }
    default:
        t.Scale = "Error";
        break;
    }

    t.HighAlarmLabel = "High Alarm :";
    t.LowAlarmLabel = "Low Alarm :";
    if (IsCoType(type)) {
        std::string warning(kDisabled);
        if (s.HasStatus(status_flag::LowAlarmEnabled)) {
            warning = t.LowAlarm;
            if (s.HasStatus(status_flag::LowAlarmHold))
                warning += kHold;
            if (s.HasMode(mode_flag::SounderEnabled))
                warning += " (Sounder)";
        }
        const std::string warningLabel = "Warning Level :";
        if (s.HasCalibrationDate()) {
            t.HighAlarmLabel = "Calibration Expiry Date :";
            logger.CheckCalibrationDue(t.HighAlarm, false, silent, clock, dates);
            t.LowAlarmLabel = warningLabel;
            t.LowAlarm = warning;
        } else {
            t.HighAlarmLabel = warningLabel;
            t.HighAlarm = warning;
            t.LowAlarmLabel.clear();
            t.LowAlarm.clear();
        }
    } else if ((type >= 1 && type <= 13) || type == 130) {
        ApplyEnable(t.HighAlarm, s, status_flag::HighAlarmEnabled, status_flag::HighAlarmHold);
        ApplyEnable(t.LowAlarm, s, status_flag::LowAlarmEnabled, status_flag::LowAlarmHold);
    }

    if (IsHumidityType(type)) {
        t.Scale += ", %rh";
        t.HighAlarm +=
            HumidityPart(s, s.GetRhHighAlarm(), status_flag::RhHighAlarmEnabled, status_flag::RhHighAlarmHold);
        t.LowAlarm += HumidityPart(s, s.GetRhLowAlarm(), status_flag::RhLowAlarmEnabled, status_flag::RhLowAlarmHold);
    }

    t.SerialNumber = FormatZeroPadded(s.SerialNumber(), 9);
    t.Firmware = s.GetFirmwareVersion();
    return t;
}
