#include "logger/calendar.h"

#include "logger/number_format.h"

#include <algorithm>
#include <charconv>
#include <chrono>

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    switch (month) {
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

bool IsValidDate(int year, int month, int day)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

CalendarTime AddSeconds(CalendarTime t, std::uint64_t seconds)
{
    std::uint64_t days = seconds / 86400;
    const int hours = static_cast<int>(seconds % 86400 / 3600);
    const int minutes = static_cast<int>(seconds % 3600 / 60);
    const int secs = static_cast<int>(seconds % 60);

    t.Second += secs;
    int carryMinutes = t.Second / 60;
    t.Second %= 60;
    t.Minute += minutes + carryMinutes;
    int carryHours = 0;
    while (t.Minute >= 60) {
        t.Minute -= 60;
        ++carryHours;
    }
    t.Hour += hours + carryHours;
    while (t.Hour >= 24) {
        t.Hour -= 24;
        ++days;
    }

    // Whole months at a time where possible; the result is the same as walking
    // day by day, without a loop of 65 535 x 43 200 seconds worth of days.
    while (days > 0) {
        // A start field out of range (day 31 of April) moves on at the month's end.
        const int left = std::max(0, DaysInMonth(t.Year, t.Month) - t.Day);
        if (days <= static_cast<std::uint64_t>(left)) {
            t.Day += static_cast<int>(days);
            days = 0;
        } else {
            days -= static_cast<std::uint64_t>(left) + 1;
            t.Day = 1;
            if (++t.Month > 12) {
                t.Month = 1;
                ++t.Year;
            }
        }
    }
    return t;
}

namespace {

std::string Padded(int value, int width) { return FormatZeroPadded(static_cast<std::uint64_t>(value), width); }

std::string TimeOfDay(const CalendarTime& t)
{
    return Padded(t.Hour, 2) + ":" + Padded(t.Minute, 2) + ":" + Padded(t.Second, 2);
}

} // namespace

std::string FormatTimeStamp(const CalendarTime& t)
{
    return FormatNumericDate(t.Year, t.Month, t.Day) + " " + TimeOfDay(t);
}

std::string FormatIsoTimeStamp(const CalendarTime& t)
{
    return Padded(t.Year, 4) + "-" + Padded(t.Month, 2) + "-" + Padded(t.Day, 2) + " " + TimeOfDay(t);
}

std::optional<CalendarTime> ParseIsoDateTime(std::string_view text)
{
    int fields[6] = {};
    const char separators[6] = {'-', '-', ' ', ':', ':', '\0'};
    std::string_view rest = text;
    int count = 0;
    for (; count < 6 && !rest.empty(); ++count) {
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), fields[count]);
        if (error != std::errc() || end == rest.data())
            break;
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        if (rest.empty())
            break;
        const char sep = rest.front();
        if (sep != separators[count] && !(count == 2 && sep == 'T'))
            break;
        // A separator ends the text only when nothing follows it: "10:" names no minute.
        if (rest.size() == 1)
            break;
        rest.remove_prefix(1);
    }
    const CalendarTime t{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    if (!rest.empty() || count < 4 || !IsValidDate(t.Year, t.Month, t.Day) || t.Hour > 23 || t.Minute > 59 ||
        t.Second > 59 || t.Hour < 0 || t.Minute < 0 || t.Second < 0)
        return std::nullopt;
    return t;
}

std::string FormatNumericDate(int year, int month, int day)
{
    return Padded(month, 2) + "/" + Padded(day, 2) + "/" + Padded(year, 4);
}

std::int64_t ToWallSeconds(const CalendarTime& t)
{
    using namespace std::chrono;
    const sys_days date{year{t.Year} / month{static_cast<unsigned>(t.Month)} / day{static_cast<unsigned>(t.Day)}};
    return date.time_since_epoch().count() * std::int64_t{86400} + t.Hour * 3600 + t.Minute * 60 + t.Second;
}

CalendarTime FromWallSeconds(std::int64_t seconds)
{
    using namespace std::chrono;
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return CalendarTime{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                        static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(rest / 3600),
                        static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60)};
}
