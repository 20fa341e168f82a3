#pragma once
// The logger object: the settings block, the user scale derived from it, and the
// conversions between raw readings and the measurements a user sees.

#include "logger/calendar.h"
#include "logger/logger_settings.h"

#include <string>

class Clock;
class DateFormatter;
class Prompter;

// ScalingError codes.
namespace scaling_error {
inline constexpr int None = 0;
inline constexpr int RawAboveFullScale = 1;
inline constexpr int InputPointsEqual = 3;
inline constexpr int OutputPointsEqual = 4;
inline constexpr int NotFinite = 5;
inline constexpr int OutputPoint1Empty = 6;
inline constexpr int InputPoint1Empty = 7;
inline constexpr int OutputPoint2Empty = 8;
inline constexpr int InputPoint2Empty = 9;
inline constexpr int InputPoint1AboveFullScale = 10;
inline constexpr int InputPoint1Negative = 11;
inline constexpr int InputPoint2AboveFullScale = 12;
inline constexpr int InputPoint2Negative = 13;
inline constexpr int NegativeInput = 14;
inline constexpr int RawBelowZero = 15;
} // namespace scaling_error

// A 10-bit converter value left-aligned in 16 bits.
inline constexpr int kFullScaleRaw = 65472;

struct ExpiryDay {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    bool Exists() const { return IsValidDate(Year, Month, Day); }
};

// Record date (day, month, years since 1900) plus months, less one day.
ExpiryDay ComputeExpiryDay(int day, int month, int yearsSince1900, int months);

struct ExpiryText {
    std::string Text;
    bool StillValid = true;
};

// The expiry date as text ("%02d/%02d/%04d" month first, or the locale's short
// date) and whether it is today or later.
ExpiryText ExpiryDate(int day, int month, int yearsSince1900, int months, bool numericForm, const Clock& clock,
                      const DateFormatter& dates);

class CLogger {
public:
    LoggerSettings Settings;
    float ScaleFactor = 1.0f;
    float ScaleOffset = 0.0f;
    float DisplayStep = 0.1f;
    int DisplayDecimals = 1;
    bool ScaleIncreasing = true;
    int ScalingError = scaling_error::None;

    // Conversions.
    double RawToValue(double raw) const;
    double RoundToStep(double value) const;
    int ValueToRaw(double value);
    int InputToRaw(double input);
    double GetHighAlarmValue() const;
    double GetLowAlarmValue() const;
    void RecomputeScaling();
    void RestoreDefaultScaling();
    std::string FormatReading(double raw) const;
    std::string FormatHighAlarm() const;
    std::string FormatLowAlarm() const;
    // Narrowed to a 32-bit float, as every value that is shown.
    double DewPoint(double temperature, double humidity) const;
    int DisplayDecimalsFor() const;
    bool IsScaleIncreasing() const;

    static double RhFromRaw(double raw) { return raw * 0.5; }
    static int RhToRaw(double humidity);

    // Clock and dates.
    CalendarTime StartTime() const;
    CalendarTime FirstReadingTime() const;
    bool CheckSensorLife(std::string& text, bool show, Prompter& prompter, const Clock& clock,
                         const DateFormatter& dates) const;
    bool CheckCalibrationDue(std::string& text, bool show, Prompter& prompter, const Clock& clock,
                             const DateFormatter& dates) const;
    // The battery, sensor and sensor-date warnings shown before a command works on
    // the logger; they only warn, nothing is refused.
    void ShowWarnings(Prompter& prompter, const Clock& clock, const DateFormatter& dates) const;

private:
    int ScaledValueToRaw(double input);
    double HighAlarmLevelValue(bool upper) const;
    std::string FormatAlarm(double level, const std::string& storedText) const;
};
