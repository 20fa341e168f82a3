#pragma once
// The logger transactions the programs use: each one runs whole exchanges with
// device 0 over the link and keeps the logger object's settings block in step.
// A false result has already been reported through the prompter.

#include "usb/usb_link.h"

#include <cstdint>
#include <span>

class CLogger;
class Prompter;
class ReadingBuffer;

// Replaces the settings block with the logger's and refreshes the derived scaling.
bool ReadLogger(CLogger& logger, CUsbLink& link, Prompter& prompter);

// Fills the start fields and the logging bit in memory (kept even on failure),
// checks that the same logger is still attached and writes the block.
bool StartLogger(CLogger& logger, CUsbLink& link, Prompter& prompter, int year, int month, int day, int hour,
                 int minute, int second, std::uint32_t delaySeconds, bool pushButton);

// Finds the logger and checks that it is still the one in memory (same type
// code and serial number); message 144 when another has taken its place.
bool IsSameLoggerAttached(const CLogger& logger, CUsbLink& link, Prompter& prompter);

// Clears the logging bit, writes the block and reads it back from the logger.
bool StopLogger(CLogger& logger, CUsbLink& link, Prompter& prompter);

// Writes the block with a factory action code; the code goes back to 0 afterwards.
bool WriteSettingsWithAction(CLogger& logger, CUsbLink& link, Prompter& prompter, std::uint8_t actionCode);

// Writes a prepared record in place of the settings block, as long as the logger's type asks for.
bool WriteSettingsFrom(CLogger& logger, CUsbLink& link, Prompter& prompter, std::span<const std::uint8_t, 256> record);

// Reads every stored reading into readings; a reply with fewer readings than
// the settings block counts is a communication error (message 135).
bool DownloadReadings(CLogger& logger, CUsbLink& link, Prompter& prompter, ReadingBuffer& readings,
                      const ReadingsProgress& progress = {});
