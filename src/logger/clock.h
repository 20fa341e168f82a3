#pragma once
// The user's clock and the locale's date and time texts, injected so that tests
// can fix "today" and the short date format.

#include "logger/calendar.h"

#include <string>

class Clock {
public:
    virtual ~Clock() = default;
    virtual CalendarTime Now() const = 0; // local time of the computer
};

class DateFormatter {
public:
    virtual ~DateFormatter() = default;
    virtual std::string ShortDate(const CalendarTime& t) const = 0;
    virtual std::string TimeOfDay(const CalendarTime& t) const = 0;
};
