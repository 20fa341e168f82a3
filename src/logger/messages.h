#pragma once
// Every message the suite shows, by number where it has one, with its icon and
// buttons. Callers name a message by its constant; Prompter::Show(int) looks up
// the numbered ones.

#include "logger/prompter.h"

namespace msg {

using enum MessageIcon;
using enum MessageButtons;

// Battery and sensor warnings of the settings block.
inline constexpr Message BatteryCritical{140,
    "Warning:- The battery is critically low.\nLogging may have stopped early.\nThe battery must be replaced before "
    "starting another log.",
    Warning, Ok};
inline constexpr Message BatteryLow{141,
    "Warning:- The battery is low.\nIt is recommended that the battery is replaced before starting another log.",
    Warning, Ok};
inline constexpr Message SensorError{147,
    "During the last logging session a sensor error occurred.\nContact your supplier for further help.\n(See About "
    "box for contact details)",
    Error, Ok};
inline constexpr Message CoDamagingExposure{169,
    "The logger has been exposed to damaging concentrations of CO.\nContact your supplier for further help.\n(See "
    "About box for contact details)",
    Error, Ok};

// Carbon monoxide sensor dates.
inline constexpr Message SensorLifeInvalid{170,
    "The USB device currently connected has invalid Sensor life data.\nContact your supplier for further "
    "assistance.\n(See About box for contact details)",
    Error, Ok};
inline constexpr Message SensorLifeExceeded{171,
    "The Sensor of the currently connected USB device has exceeded its life.\nIt is recommended that the unit is "
    "replaced.\nContact your supplier for further assistance.\n(See About box for contact details)",
    Error, Ok};
inline constexpr Message CalPeriodInvalid{172,
    "The USB device currently connected has invalid calibration period data.\nIt is recommended that the device is "
    "calibrated.\nContact your supplier for further assistance.\n(See About box for contact details)",
    Error, Ok};
inline constexpr Message CalPeriodExceeded{173,
    "The Sensor of the currently connected USB device has exceeded its calibration period.\nIt is recommended that "
    "the device is calibrated.\nContact your supplier for further assistance.\n(See About box for contact details)",
    Error, Ok};

// USB link.
inline constexpr Message NoLoggerFound{134,
    "No Vantrel USB Data Logger found, is the Data Logger:\na) Plugged in?\nb) Battery OK?\nc) USB driver installed?",
    Warning, Ok};
inline constexpr Message CommunicationError{135,
    "An error occurred whilst communicating with the logger.\nRe-insert the logger and try again.\nIf the problem "
    "persists, contact your supplier for further help.\n(See About box for contact details)",
    Warning, Ok};
inline constexpr Message LoggerReplaced{144,
    "The Data Logger that you were configuring has\nbeen removed from the port and replaced with another.\nPlease "
    "replace the original Data Logger.",
    Warning, Ok};

} // namespace msg

// The numbered message, or nullptr when no message has that number.
const Message* FindMessage(int number);
