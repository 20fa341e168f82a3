#include "support/scripted_prompter.h"

#include <cstdio>

std::string CIsoDateFormatter::ShortDate(const CalendarTime& t) const
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.Year, t.Month, t.Day);
    return text;
}

std::string CIsoDateFormatter::TimeOfDay(const CalendarTime& t) const
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.Hour, t.Minute, t.Second);
    return text;
}
