#pragma once
// The fifteen texts of the status page, built from the settings block held in
// memory: a heading, eleven values and the three labels that change with the
// logger type. Texts are code page 1252 bytes (the degree sign is 0xB0).

#include <string>
#include <string_view>

class CLogger;
class Clock;
class DateFormatter;

namespace status_label {
inline constexpr std::string_view MeasurementMode = "Measurement Mode :";
inline constexpr std::string_view Status = "Status :";
inline constexpr std::string_view StartTime = "Start Time :";
inline constexpr std::string_view StartDate = "Start Date :";
inline constexpr std::string_view Readings = "Readings :";
inline constexpr std::string_view SampleRate = "Sample Rate :";
inline constexpr std::string_view SerialNumber = "Serial Number :";
inline constexpr std::string_view Firmware = "Firmware Version :";
} // namespace status_label

struct StatusTexts {
    std::string Heading;
    std::string MeasurementMode;
    std::string Status;
    std::string StartTime;
    std::string StartDate;
    std::string Readings;
    std::string SampleRate;
    std::string ScaleLabel;
    std::string Scale;
    std::string HighAlarmLabel;
    std::string HighAlarm;
    std::string LowAlarmLabel;
    std::string LowAlarm;
    std::string SerialNumber;
    std::string Firmware;
};

// Dates and times come out in the formats of dates; clock only stands for
// "today" in the expiry checks, whose messages are never shown here.
StatusTexts BuildStatusTexts(const CLogger& logger, const Clock& clock, const DateFormatter& dates);

// The readings a logger holds as the status page counts them: the reading
// count, or a full memory's worth once an overwriting logger has wrapped.
int StoredReadings(const CLogger& logger);
