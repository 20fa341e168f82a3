/*
 * Chooses the bus location a command uses from one scan of the bus and the selector. An index
 * picks by list position without reading any logger, and a single logger with no serial number is
 * taken as it is. In every other case each device's identity is read with ReadAttachedLogger, and
 * a serial number must match exactly one usable logger. Attached is filled whenever identities
 * were read, so a refusal can list the loggers.
 */
#include "usb/pick_logger.h"

#include <algorithm>

PickedLogger PickLogger(LoggerBus& bus, const LoggerSelector& selector)
{
    PickedLogger pick;
    std::vector<BusDevice> devices;
    if (!bus.Scan(devices, pick.Error)) {
        pick.Outcome = PickOutcome::BusError;
        return pick;
    }
    // An index takes precedence; a serial number given with it is not checked.
    if (selector.Index) {
        // Example: index 2 with two loggers attached gives NotAttached and the message "no logger
        // at index 2 (2 are attached)".
        if (*selector.Index >= devices.size()) {
            pick.Outcome = devices.empty() ? PickOutcome::NoneAttached : PickOutcome::NotAttached;
            pick.Error = "no logger at index " + std::to_string(*selector.Index) + " (" +
                         std::to_string(devices.size()) + (devices.size() == 1 ? " is" : " are") + " attached)";
            for (std::uint32_t i = 0; i < devices.size(); ++i)
                pick.Attached.push_back(ReadAttachedLogger(bus, devices[i], i));
            return pick;
        }
        pick.Outcome = PickOutcome::Chosen;
        pick.Location = devices[*selector.Index].Location;
        return pick;
    }
    if (devices.empty()) {
        pick.Outcome = PickOutcome::NoneAttached;
        if (selector.Serial)
            pick.Error = "no logger with serial number " + SerialText(*selector.Serial) + " is attached";
        return pick;
    }
    // A serial number forces an identity read even for a single logger, so that it is checked.
    if (devices.size() == 1 && !selector.Serial) {
        pick.Outcome = PickOutcome::Chosen;
        pick.Location = devices.front().Location;
        return pick;
    }
    for (std::uint32_t i = 0; i < devices.size(); ++i)
        pick.Attached.push_back(ReadAttachedLogger(bus, devices[i], i));
    if (!selector.Serial) {
        pick.Outcome = PickOutcome::ChoiceNeeded;
        pick.Error = std::to_string(devices.size()) + " loggers are attached; choose one with --serial N";
        return pick;
    }
    // Loggers whose identity could not be used (Usable false) never match.
    const auto matches = [&](const AttachedLogger& l) { return l.Usable && l.SerialNumber() == *selector.Serial; };
    const auto count = std::ranges::count_if(pick.Attached, matches);
    if (count == 0) {
        pick.Outcome = PickOutcome::NotAttached;
        pick.Error = "no logger with serial number " + SerialText(*selector.Serial) + " is attached";
    } else if (count > 1) {
        pick.Outcome = PickOutcome::Ambiguous;
        pick.Error = std::to_string(count) + " attached loggers have the serial number " +
                     SerialText(*selector.Serial) + "; choose one with --index I";
    } else {
        pick.Outcome = PickOutcome::Chosen;
        pick.Location = std::ranges::find_if(pick.Attached, matches)->Location;
    }
    return pick;
}
