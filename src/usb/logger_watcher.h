#pragma once
// Notices loggers arriving and leaving. Each step lists the bus again when it
// may have changed (at once when hot-plug callbacks have fired, on every step
// when the bus is polled) and reads the identity of each newcomer. Programs
// step it from a timer or a loop that waits through Wait(); tests step it
// directly, without waiting.

#include "usb/attached_loggers.h"

#include <vector>

struct LoggerChange {
    enum class Kind { Arrived, Left };
    Kind What = Kind::Arrived;
    AttachedLogger Logger; // for a departure, as it was when it arrived
};

class CLoggerWatcher {
public:
    explicit CLoggerWatcher(LoggerBus& bus) : bus_(bus) {}

    // The changes since the last step; the first step reports every attached
    // logger as arrived. Departures come before arrivals.
    std::vector<LoggerChange> Step();
    // The loggers attached as of the last step, in the bus's order.
    const std::vector<AttachedLogger>& Attached() const { return attached_; }
    // Why the last step could not list the bus (the list is kept as it was).
    const std::string& Error() const { return error_; }

    // Until the next step is due: a hot-plug callback or the poll interval.
    void Wait() { bus_.WaitForChange(kBusPollInterval); }
    BusNotice Notice() const { return bus_.Notice(); }

private:
    LoggerBus& bus_;
    bool listed_ = false;
    std::vector<BusDevice> devices_; // as listed at the last step, beside attached_
    std::vector<AttachedLogger> attached_;
    std::string error_;
};
