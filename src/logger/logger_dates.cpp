#include "logger/clock.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/messages.h"
#include "logger/number_format.h"

#include <algorithm>

ExpiryDay ComputeExpiryDay(int day, int month, int yearsSince1900, int months)
{
    ExpiryDay e;
    e.Year = yearsSince1900 + 1900 + months / 12;
    e.Month = month + months % 12;
    if (e.Month > 12) {
        e.Year += 1;
        e.Month %= 12;
    }
    e.Day = day - 1;
    if (e.Day <= 0) {
        e.Month -= 1;
        e.Day = 31;
        if (e.Month <= 0) {
            e.Year -= 1;
            e.Month = 12;
            return e;
        }
    }
    if (e.Month >= 1 && e.Month <= 12)
        e.Day = std::min(e.Day, DaysInMonth(e.Year, e.Month));
    return e;
}

ExpiryText ExpiryDate(int day, int month, int yearsSince1900, int months, bool numericForm, const Clock& clock,
                      const DateFormatter& dates)
{
    const ExpiryDay e = ComputeExpiryDay(day, month, yearsSince1900, months);
    ExpiryText result;
    const CalendarTime expiry{e.Year, e.Month, e.Day, 0, 0, 0};
    if (numericForm)
        result.Text = FormatNumericDate(e.Year, e.Month, e.Day);
    else
        result.Text = e.Exists() ? dates.ShortDate(expiry) : "Invalid DateTime";
    if (e.Exists()) {
        const CalendarTime now = clock.Now();
        const CalendarTime today{now.Year, now.Month, now.Day, 0, 0, 0};
        result.StillValid = expiry >= today;
    }
    return result;
}

CalendarTime CLogger::StartTime() const
{
    const int y = Settings.StartYear();
    return CalendarTime{y < 70 ? 2000 + y : 1900 + y, Settings.StartMonth(), Settings.StartDay(),
                        Settings.StartHour(),        Settings.StartMinute(), Settings.StartSecond()};
}

CalendarTime CLogger::FirstReadingTime() const
{
    CalendarTime t = StartTime();
    if (Settings.HasMode(mode_flag::PushButtonStart) && Settings.StartDelay() >= 1)
        t = AddSeconds(t, Settings.StartDelay());
    if (Settings.HasMode(mode_flag::OverwriteWhenFull) && Settings.WrapCount() >= 1) {
        const std::uint64_t interval = Settings.SampleInterval();
        const std::uint64_t slots = Settings.MemorySlots() > 0 ? Settings.MemorySlots() - 1u : 0u;
        t = AddSeconds(t, slots * (Settings.WrapCount() - 1u) * interval);
        const std::uint64_t position = static_cast<std::uint64_t>(std::max<int>(0, Settings.ReadingCount()));
        t = AddSeconds(t, interval * position);
    }
    return t;
}

namespace {

struct DateGroup {
    int Day, Month, Year, Months;
    const Message& Invalid;
    const Message& Exceeded;
};

bool CheckDateGroup(const DateGroup& g, std::string& text, bool show, Prompter& prompter, const Clock& clock,
                    const DateFormatter& dates)
{
    if (g.Months == 0) {
        text = "No Date Set";
        return true;
    }
    if (g.Year < 100 || g.Month > 12 || g.Day > 31) {
        if (show)
            prompter.Show(g.Invalid);
        text = "Error";
        return false;
    }
    const ExpiryText expiry = ExpiryDate(g.Day, g.Month, g.Year, g.Months, false, clock, dates);
    text = expiry.Text;
    if (!expiry.StillValid && show)
        prompter.Show(g.Exceeded);
    return expiry.StillValid;
}

} // namespace

bool CLogger::CheckSensorLife(std::string& text, bool show, Prompter& prompter, const Clock& clock,
                              const DateFormatter& dates) const
{
    return CheckDateGroup({Settings.SensorLifeDay(), Settings.SensorLifeMonth(), Settings.SensorLifeYear(),
                           Settings.SensorLifeMonths(), msg::SensorLifeInvalid, msg::SensorLifeExceeded},
                          text, show, prompter, clock, dates);
}

bool CLogger::CheckCalibrationDue(std::string& text, bool show, Prompter& prompter, const Clock& clock,
                                  const DateFormatter& dates) const
{
    return CheckDateGroup({Settings.CalDateDay(), Settings.CalDateMonth(), Settings.CalDateYear(),
                           Settings.CalPeriodMonths(), msg::CalPeriodInvalid, msg::CalPeriodExceeded},
                          text, show, prompter, clock, dates);
}

void CLogger::ShowWarnings(Prompter& prompter, const Clock& clock, const DateFormatter& dates) const
{
    Settings.WarnBattery(prompter);
    Settings.CheckSensorError(true, prompter);
    if (IsCoType(Settings.TypeCode())) {
        std::string text;
        if (CheckSensorLife(text, true, prompter, clock, dates))
            CheckCalibrationDue(text, true, prompter, clock, dates);
    }
}
