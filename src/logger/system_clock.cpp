#include "logger/system_clock.h"

#include <array>
#include <ctime>

namespace {

std::tm ToTm(const CalendarTime& t)
{
    std::tm tm{};
    tm.tm_year = t.Year - 1900;
    tm.tm_mon = t.Month - 1;
    tm.tm_mday = t.Day;
    tm.tm_hour = t.Hour;
    tm.tm_min = t.Minute;
    tm.tm_sec = t.Second;
    tm.tm_isdst = -1;
    return tm;
}

std::string Strftime(const char* format, const CalendarTime& t)
{
    const std::tm tm = ToTm(t);
    std::array<char, 128> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), format, &tm);
    return std::string(text.data(), n);
}

} // namespace

CalendarTime CSystemClock::Now() const
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return CalendarTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string CStrftimeDateFormatter::ShortDate(const CalendarTime& t) const { return Strftime("%x", t); }

std::string CStrftimeDateFormatter::TimeOfDay(const CalendarTime& t) const { return Strftime("%X", t); }
