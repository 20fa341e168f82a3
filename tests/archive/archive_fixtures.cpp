/*
 * Builds the text of a temperature logger's download: a header row, then one CRLF-ended row per
 * reading with its number, time stamp, reading and the fixed alarm limits, each row's time one
 * interval after the last; only the first row carries the serial number.
 */
#include "archive_fixtures.h"

#include "logger/calendar.h"

#include <cstdio>

std::string TemperatureFile(const std::string& name, int serial, const std::vector<std::string>& readings,
                            int interval, int startOffsetDays)
{
    std::string file = name + ",Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n";
    CalendarTime t{2009, 6, 15, 23, 55, 0};
    t = AddSeconds(t, static_cast<std::uint64_t>(startOffsetDays) * 86400);
    for (std::size_t i = 0; i < readings.size(); ++i) {
        file += std::to_string(i + 1) + "," + FormatTimeStamp(t) + "," + readings[i] + ",-15.0,-25.0";
        if (i == 0) {
            char text[16];
            // Padded to nine digits, so serial 42 is written as 000000042.
            std::snprintf(text, sizeof text, "%09d", serial);
            file += std::string(",") + text;
        }
        file += "\r\n";
        t = AddSeconds(t, static_cast<std::uint64_t>(interval));
    }
    return file;
}
