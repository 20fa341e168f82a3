#pragma once
// Which logger a program talks to: a real one over USB (default) or a simulated
// one kept in a state file. Both programs that talk to loggers take the same
// options and environment variables:
//   --device usb | --device sim:PATH      (else $VANTREL_DEVICE, else usb)
//   --usb-id VVVV:PPPP, repeatable        (else $VANTREL_USB_IDS, comma-separated, else 10C4:EA61)
// With several loggers attached, one of them is chosen by
//   --serial N | --index I                (the settings block's serial number, or the place in the list)

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UsbDeviceId {
    std::uint16_t Vendor = 0;
    std::uint16_t Product = 0;
    bool operator==(const UsbDeviceId&) const = default;
};

inline constexpr UsbDeviceId kDefaultUsbDeviceId{0x10C4, 0xEA61};
inline constexpr const char* kDeviceVariable = "VANTREL_DEVICE";
inline constexpr const char* kUsbIdsVariable = "VANTREL_USB_IDS";

// Which of several attached loggers; neither given: the only one attached.
struct LoggerSelector {
    std::optional<std::uint32_t> Serial; // the settings block's serial number
    std::optional<std::uint32_t> Index;  // place in the list of attached loggers
    // Where the logger is attached (a BusDevice's location), for a program that
    // has listed the loggers itself and works through them one by one.
    std::string Location;
    bool Given() const { return Serial.has_value() || Index.has_value() || !Location.empty(); }
    bool operator==(const LoggerSelector&) const = default;
};

struct DeviceChoice {
    enum class Kind { Usb, Simulated };
    Kind Device = Kind::Usb;
    // Kind::Simulated only: a state file (one logger) or a folder whose *.sim
    // files are each an attached logger.
    std::filesystem::path SimulatedPath;
    std::vector<UsbDeviceId> UsbIds{kDefaultUsbDeviceId};
    LoggerSelector Selector;
};

// Looks up an environment variable; the default reads the process environment.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> ProcessEnvironment(const char* name);

// "usb" or "sim:PATH".
bool ParseDeviceText(std::string_view text, DeviceChoice& choice, std::string& error);
// "VVVV:PPPP" in hexadecimal.
bool ParseUsbDeviceId(std::string_view text, UsbDeviceId& id, std::string& error);

// Removes --device X, --device=X, --usb-id X and --usb-id=X from args, keeping
// the other arguments in order, and fills choice from them, falling back to the
// environment for what they leave open. On a bad value returns false with a
// one-line error.
bool TakeDeviceOptions(std::vector<std::string>& args, DeviceChoice& choice, std::string& error,
                       const EnvironmentLookup& environment = ProcessEnvironment);

// Removes --serial N, --serial=N, --index I and --index=I from args and fills
// selector; with leadingOnly only from the words before the first other word
// (the command, whose own options may use the same names). Both given, or a
// bad number, is a one-line error.
bool TakeLoggerSelector(std::vector<std::string>& args, LoggerSelector& selector, std::string& error,
                        bool leadingOnly = false);

// "usb" or "sim:PATH", for messages.
std::string DescribeDevice(const DeviceChoice& choice);
