/*
 * Turns month numbers into English names and three-letter abbreviations, and builds the footer's
 * date and time string from calendar fields. Months outside 1-12 are clamped, and negative fields
 * print as 00.
 */
#include "chart/english_time.h"

#include "logger/number_format.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::array<std::string_view, 12> kMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                                       "July",    "August",   "September", "October", "November", "December"};

// Out-of-range months are clamped: 0 gives January and 13 gives December.
std::size_t MonthIndex(int month) { return static_cast<std::size_t>(std::clamp(month, 1, 12) - 1); }

// Negative values are raised to 0 before padding.
std::string TwoDigits(int value) { return FormatZeroPadded(static_cast<std::uint64_t>(std::max(value, 0)), 2); }

} // namespace

std::string_view EnglishMonthName(int month) { return kMonthNames[MonthIndex(month)]; }

std::string_view EnglishMonthAbbreviation(int month) { return EnglishMonthName(month).substr(0, 3); }

std::string FormatFooterTime(const CalendarTime& t)
{
    // Day, hour, minute and second are zero-padded to two digits; day 5 gives "05".
    return " " + TwoDigits(t.Day) + " " + std::string(EnglishMonthName(t.Month)) + " " + std::to_string(t.Year) + " " +
           TwoDigits(t.Hour) + ":" + TwoDigits(t.Minute) + ":" + TwoDigits(t.Second);
}
