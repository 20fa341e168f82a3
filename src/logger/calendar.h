#pragma once
// Calendar times as the logger and the download file know them: local wall-clock
// fields with no time zone, advanced with plain Gregorian arithmetic.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct CalendarTime {
    int Year = 1970;
    int Month = 1; // 1-12
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    auto operator<=>(const CalendarTime&) const = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

// Advances t by s seconds, carrying through the Gregorian calendar day by day.
CalendarTime AddSeconds(CalendarTime t, std::uint64_t seconds);

// "%m/%d/%Y %H:%M:%S", the 19-character stamp of the download file.
std::string FormatTimeStamp(const CalendarTime& t);
// "%Y-%m-%d %H:%M:%S", for people and scripts reading the tool's output.
std::string FormatIsoTimeStamp(const CalendarTime& t);
// A date and time as people type it: "YYYY-MM-DD HH:MM[:SS]" (or with T between
// date and time); none for any other text or an impossible date.
std::optional<CalendarTime> ParseIsoDateTime(std::string_view text);
// "%02d/%02d/%04d" of month, day and year.
std::string FormatNumericDate(int year, int month, int day);

// Seconds on the local wall-clock scale: 0 is 1970-01-01 00:00:00 of the
// calendar the logger's start fields use (no time zone, no daylight saving).
std::int64_t ToWallSeconds(const CalendarTime& t);
CalendarTime FromWallSeconds(std::int64_t seconds);
