#pragma once
// The one table of logger type codes and the groups the program branches on.
// Codes outside the table behave as one-byte calibrated temperature loggers.

#include <cstddef>
#include <cstdint>
#include <string_view>

bool IsTwoByteType(int typeCode);       // 4..11, 130
bool IsScaledType(int typeCode);        // 4..7, 130
bool IsStoredAlarmTextType(int typeCode); // 6, 7, 130
bool IsHumidityType(int typeCode);      // 3, 12, 13
bool IsCoType(int typeCode);            // 9, 11
bool IsThermocoupleType(int typeCode);  // 10
bool IsLiteType(int typeCode);          // 8

std::string_view ModelName(int typeCode);
int FirstSetupPage(int typeCode);
std::size_t SettingsWriteLength(int typeCode);
std::size_t ReadingBlockSize(int typeCode);
// Bytes of one stored value: 2 for two-byte types, 1 otherwise.
std::size_t ReadingWidth(int typeCode);
// Buffer entries per reading time: 2 for the humidity models (temperature, humidity).
std::size_t EntriesPerReading(int typeCode);
