#pragma once
// The settings block a simulated logger leaves the factory with.

#include "logger/calendar.h"
#include "logger/logger_settings.h"

#include <cstdint>

inline constexpr std::uint16_t kSimulatedMemorySlots = 16383;
inline constexpr std::uint16_t kSimulatedSampleInterval = 60;

// Calibration from two reference points, alarm levels that ordinary readings
// stay under (at the top of the range where the factory sets none), default
// scaling texts, memory size, firmware version and serial number; a carbon
// monoxide sensor's life starts today.
LoggerSettings FactorySettings(int typeCode, std::uint32_t serialNumber, const CalendarTime& today);

// The raw count a logger's input stage gives for a reference applied to it on
// the factory bench; thermocoupleInput picks the thermocouple logger's
// thermocouple input instead of its voltage input.
std::uint16_t ReferenceRaw(int typeCode, double input, bool thermocoupleInput);
