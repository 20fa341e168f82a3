#pragma once
// What a simulated logger measures: smooth, repeatable signals for each kind of
// logger (room temperature with a daily swing, humidity moving against it, a
// voltage input, a thermocouple on a warm process, carbon monoxide with
// occasional peaks), turned into raw values through the logger's own calibration.

#include "logger/logger_settings.h"

#include <cstdint>

enum class SignalChannel { Main, Humidity };

// The raw value the logger stores for the reading taken at wallSeconds.
std::uint16_t SampleRaw(const LoggerSettings& settings, std::int64_t wallSeconds, SignalChannel channel);

// The raw battery measurement of a healthy logger.
std::uint16_t BatteryMeasurement(const LoggerSettings& settings, std::int64_t wallSeconds);
