#pragma once
// What the factory knows about a logger's calibration, as texts built from the
// settings block in memory: the check that lists what is out of
// tolerance, the report behind "Stats", and the line the calibration
// record file gets for each cleared logger.

#include "logger/calendar.h"

#include <optional>
#include <string>

class CLogger;
class Clock;
class DateFormatter;
class LoggerSettings;

// The offset a logger leaves the line with before its first calibration: the
// float with the bit pattern BA6A71BD.
bool HasDefaultOffset(const LoggerSettings& settings);

// The warning text when something is out of tolerance, else nothing.
std::optional<std::string> CalibrationCheck(const LoggerSettings& settings);

// The calibration report.
std::string CalibrationReport(const LoggerSettings& settings);

// One line of the calibration record file, CR LF included. Expiry dates come
// out in the locale's short date form of dates; today is the record's date.
std::string CalibrationRecordLine(const CLogger& logger, const CalendarTime& today, const Clock& clock,
                                  const DateFormatter& dates);

// The name the record file dialog proposes: "%Y-%m-%d <model> Calibration".
std::string CalibrationRecordFileName(int typeCode, const CalendarTime& today);
