#pragma once
// The fixed texts of the download file, shared by its writer and its reader.
// Texts are code page 1252 bytes: the degree sign is the single byte 0xB0.

#include <string_view>

namespace download_file {

inline constexpr std::string_view kTime = "Time";
inline constexpr std::string_view kHighAlarm = "High Alarm";
inline constexpr std::string_view kLowAlarm = "Low Alarm";
inline constexpr std::string_view kWarningLevel = "Warning Level";
inline constexpr std::string_view kHumidity = "Humidity(%rh)";
inline constexpr std::string_view kHighAlarmRh = "High Alarm rh";
inline constexpr std::string_view kLowAlarmRh = "Low Alarm rh";
inline constexpr std::string_view kDewPointF = "dew point(\xB0" "F)";
inline constexpr std::string_view kDewPointC = "dew point(\xB0" "C)";
inline constexpr std::string_view kSerialNumber = "Serial Number";
inline constexpr std::string_view kSensorLifeExpiry = "Sensor Life Expiry";
inline constexpr std::string_view kCalibrationExpiry = "Calibration Expiry";
inline constexpr std::string_view kOverrangeExposure = "Overrange Exposure";
inline constexpr std::string_view kFahrenheit = "Fahrenheit(\xB0" "F)";
inline constexpr std::string_view kCelsius = "Celsius(\xB0" "C)";
inline constexpr std::string_view kCarbonMonoxide = "CO(ppm)";
inline constexpr std::string_view kCurrentPrefix = "Current(";

// Pressure mode texts by bits 4 and 5 of the unit options.
inline constexpr std::string_view kPressurePa300 = "PA -300 - + 300";
inline constexpr std::string_view kPressurePa62 = "PA 00.0 - 62.5 PA";
inline constexpr std::string_view kPressureWc1 = "WC -1 - +1 Inch";
inline constexpr std::string_view kPressureWc250 = "WC .000 - .250 Inch";

// Data-line texts of a missing value.
inline constexpr std::string_view kSuspend = "SUSPEND";
inline constexpr std::string_view kError = "Error";
inline constexpr std::string_view kYes = "Yes";
inline constexpr std::string_view kNo = "No";

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr char kSeparator = ',';

} // namespace download_file
