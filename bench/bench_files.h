#pragma once
// The download files the benchmarks draw: a temperature file of 65 535
// readings (longer than any logger holds, so written here line by line in the
// writer's layout) and a humidity file of 16 000 readings with dew point,
// written by the suite's own writer. Both carry gaps: suspended readings in a
// block, alone, and around a reading that stands alone.

#include <filesystem>

inline constexpr int kTemperatureBenchReadings = 65535;
inline constexpr int kHumidityBenchReadings = 16000;

// Each returns false when the file cannot be written.
bool WriteTemperatureBenchFile(const std::filesystem::path& path);
bool WriteHumidityBenchFile(const std::filesystem::path& path);
