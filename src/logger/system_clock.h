#pragma once
// Clock and date texts of the computer for programs without Qt: local time from
// the C library and the locale's formats through strftime ("%x", "%X").

#include "logger/clock.h"

class CSystemClock final : public Clock {
public:
    CalendarTime Now() const override;
};

class CStrftimeDateFormatter final : public DateFormatter {
public:
    std::string ShortDate(const CalendarTime& t) const override;
    std::string TimeOfDay(const CalendarTime& t) const override;
};
