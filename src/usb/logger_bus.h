#pragma once
// Every logger attached to the computer at once, for racks of loggers: a
// backend lists where each one is attached and makes a driver that reaches
// that one alone as its device 0, so the link and the logger transactions
// work on a chosen logger unchanged.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class UsbDriver;

// One attached logger as the bus sees it, before anything is read from it.
struct BusDevice {
    // Where it is attached: the same for as long as it stays attached, and
    // different after it has been unplugged and plugged in again (for USB the
    // bus, ports and address; for a simulated logger its state file).
    std::string Location;
    // Why it cannot be used, when the bus already knows (a damaged state file).
    std::string Problem;
    bool operator==(const BusDevice&) const = default;
};

// How a bus learns that loggers came or went.
enum class BusNotice {
    Callbacks, // the system announces arrivals and departures (libusb hot-plug)
    Polling,   // the bus is listed again about once a second
};

inline constexpr std::chrono::milliseconds kBusPollInterval{1000};

class LoggerBus {
public:
    virtual ~LoggerBus() = default;

    // The attached loggers in list order; false with error when the bus cannot
    // be listed at all.
    virtual bool Scan(std::vector<BusDevice>& devices, std::string& error) = 0;
    // A driver whose only device is the logger at location; it counts no device
    // once that logger has gone.
    virtual std::unique_ptr<UsbDriver> Driver(const std::string& location) = 0;

    virtual BusNotice Notice() const = 0;
    // Without blocking: true when the bus may have changed since the last call
    // (hot-plug callbacks that have fired); a polled bus always says true.
    virtual bool TakeChange() = 0;
    // Blocks until a hot-plug callback fires or timeout passes; a polled bus
    // simply waits. Callers poll with kBusPollInterval, never in a busy loop.
    virtual void WaitForChange(std::chrono::milliseconds timeout) = 0;
};
