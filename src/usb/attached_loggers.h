#pragma once
// The attached loggers with their identity (serial number, name, model and
// state), read from each one's settings block without disturbing it: one read,
// never a write. A logger that cannot be read is listed too, as unusable, with
// the reason.

#include "logger/logger_settings.h"
#include "usb/logger_bus.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class LoggerState { Stopped, Logging, DelayedStart, WaitingForButton };

LoggerState StateOf(const LoggerSettings& settings);
// "Stopped", "Logging", "Delayed start", "Waiting for the button".
std::string_view LoggerStateText(LoggerState state);

struct AttachedLogger {
    std::uint32_t Index = 0; // place in the list, as --index takes it
    std::string Location;    // BusDevice::Location
    bool Usable = false;     // the settings block was read
    std::string Problem;     // why not, when not usable
    LoggerSettings Settings; // as read from the logger, when usable

    std::uint32_t SerialNumber() const { return Settings.SerialNumber(); }
    // Code page 1252 bytes, as the settings block holds them.
    std::string Name() const { return Settings.GetLoggerName(); }
    std::string_view Model() const;
    std::string_view State() const { return LoggerStateText(StateOf(Settings)); }
};

// The serial number as the status page shows it, nine digits.
std::string SerialText(std::uint32_t serialNumber);

// Reads one logger's identity.
AttachedLogger ReadAttachedLogger(LoggerBus& bus, const BusDevice& device, std::uint32_t index);

// Every attached logger with its identity, in the bus's order; false with
// error when the bus cannot be listed.
bool ListAttachedLoggers(LoggerBus& bus, std::vector<AttachedLogger>& loggers, std::string& error);
