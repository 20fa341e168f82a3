#pragma once
// Which logger the configuration program's next command works on. Before each
// command that talks to a logger the bus is listed: with one logger attached
// (or none) the command goes on exactly as with a single logger; with several
// the user is asked which, and the program's driver is pointed at that one
// alone, so that its set-up is committed to the logger it was read from.

#include "usb/attached_loggers.h"
#include "usb/device_choice.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CChosenLoggerDriver;
class LoggerBus;
class LoggerChooserDialog;
class Prompter;
class UsbDriver;

class CLoggerPicker {
public:
    // The driver that sees every attached logger, as without a choice.
    using DriverSource = std::function<std::unique_ptr<UsbDriver>()>;

    // driver is the one the program's link talks through. selector is the
    // command line's choice, if any: it is used instead of asking.
    CLoggerPicker(LoggerBus& bus, CChosenLoggerDriver& driver, DriverSource wholeBus, LoggerChooserDialog& chooser,
                  Prompter& prompter, LoggerSelector selector = {});

    // Called with the chosen logger's location each time one is chosen (for
    // the clock of a simulated logger); with an empty location when the whole
    // bus is used again.
    void OnChosen(std::function<void(const std::string& location)> chosen) { onChosen_ = std::move(chosen); }

    // Turns the command line's --index into the serial number of the logger
    // at that place now (into its location where another attached logger
    // carries the same serial number), once, at the start: a logger plugged in
    // later, which the bus may list before it, never comes to take its place.
    // False with a one-line error when no usable logger is there.
    bool ResolveIndex(std::string& error);

    // Points the driver at the logger the command is to use; false when the
    // user cancelled the choice or the command line's choice names no single
    // attached logger (said in a message), and the command must not go on.
    bool ChooseForCommand();

    // The logger the last command works on when it was chosen from several
    // attached ones, as it was listed then; null when one logger (or none) is
    // attached, and the program speaks of "the logger" as ever.
    const AttachedLogger* TaskLogger() const { return taskLogger_ ? &*taskLogger_ : nullptr; }
    // The command line's choice, after ResolveIndex.
    const LoggerSelector& Selector() const { return selector_; }

    // With the whole bus in use, points the driver at the logger the bus lists
    // first, for the rest of the command: a logger plugged in later, which the
    // bus may list before it, is then never reached in its place. The next
    // command's choice lets go.
    void KeepToFirstAttached();

    // Where the last chosen logger is attached; empty when the whole bus is used.
    const std::string& Location() const { return location_; }
    LoggerBus& Bus() { return bus_; }

private:
    void UseWholeBus();
    void Use(const std::string& location);
    // Remembers the logger at location as the task's when several are listed.
    void NameTaskLogger(const std::vector<AttachedLogger>& attached, const std::string& location);

    LoggerBus& bus_;
    CChosenLoggerDriver& driver_;
    DriverSource wholeBus_;
    LoggerChooserDialog& chooser_;
    Prompter& prompter_;
    LoggerSelector selector_;
    std::function<void(const std::string&)> onChosen_;
    bool wholeBusInUse_ = true;
    std::string location_;
    std::optional<AttachedLogger> taskLogger_;
};
