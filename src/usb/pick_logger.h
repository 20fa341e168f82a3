#pragma once
// Choosing the one logger a command works on. With one logger attached and no
// choice that one is taken as ever, without reading anything from it; with
// several a command must be told which (by serial number or list index), so
// that one fridge's logger is never set up with another's alarms.

#include "usb/attached_loggers.h"
#include "usb/device_choice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class PickOutcome {
    Chosen,       // Location names the logger
    NoneAttached, // nothing attached: the command's own "no logger" message follows
    ChoiceNeeded, // several attached and no selector; Attached lists them
    NotAttached,  // the selector names no attached logger
    Ambiguous,    // several attached loggers carry the serial number
    BusError,     // the bus cannot be listed
};

struct PickedLogger {
    PickOutcome Outcome = PickOutcome::NoneAttached;
    std::string Location;                 // Chosen
    std::vector<AttachedLogger> Attached; // read whenever identities were needed
    std::string Error;                    // one line for the outcomes that refuse
};

PickedLogger PickLogger(LoggerBus& bus, const LoggerSelector& selector);
