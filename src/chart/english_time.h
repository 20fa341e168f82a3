#pragma once
// Dates and times as the chart writes them: English month names whatever the
// user's locale, from wall-clock fields with no time-zone arithmetic.

#include "logger/calendar.h"

#include <string>
#include <string_view>

// "January" to "December"; month 1-12.
std::string_view EnglishMonthName(int month);
// "Jan" to "Dec".
std::string_view EnglishMonthAbbreviation(int month);

// The C library's " %d %B %Y %X" in its default locale: " 25 June 2009 10:00:00".
std::string FormatFooterTime(const CalendarTime& t);
