#pragma once
// A UsbDriver whose one device is a simulated logger kept in a state file. Each
// command the program sends is answered under the file's lock, so another
// process can use the same logger before and after.

#include "logger/clock.h"
#include "simulator/sim_state.h"
#include "usb/usb_driver.h"

#include <deque>
#include <functional>
#include <optional>
#include <random>

// The computer's clock in wall seconds; tests pass their own.
using HostClock = std::function<std::int64_t()>;

class CSimulatedLogger final : public UsbDriver {
public:
    explicit CSimulatedLogger(std::filesystem::path statePath, HostClock hostClock = HostWallSeconds);

    int GetNumDevices(std::uint32_t& count) override;
    int GetProductString(std::uint32_t deviceIndex, std::string& text, std::uint32_t option) override;
    int Open(std::uint32_t deviceIndex, UsbHandle& handle) override;
    int Close(UsbHandle handle) override;
    int Read(UsbHandle handle, std::span<std::uint8_t> buffer, std::uint32_t& bytesRead) override;
    int Write(UsbHandle handle, std::span<const std::uint8_t> buffer, std::uint32_t& bytesWritten) override;
    int SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) override;
    int GetTimeouts(std::uint32_t& readTimeoutMs, std::uint32_t& writeTimeoutMs) override;
    int CheckRxQueue(UsbHandle handle, std::uint32_t& bytesQueued, std::uint32_t& queueStatus) override;

    // Why the last operation failed, when the state file was the cause.
    const std::string& LastError() const { return lastError_; }

private:
    struct Session {
        // Declared, so that clang can tell the session default-constructible
        // for the optional below before the class is complete.
        Session() {}
        std::deque<std::uint8_t> Received; // bytes the logger has sent, not yet read
        std::vector<std::uint8_t> Pending; // bytes the program has sent, not yet a whole command
        std::size_t DataExpected = 0;      // settings bytes still to come after a write command
        std::uint32_t Reads = 0;
        std::uint32_t TimeoutOnRead = 0;
        bool Chaos = false;
    };

    bool LoadPresent(SimulatedLoggerState& state);
    // True, now and then, while the chaos fault is on: one in oneIn.
    bool ChaosStrikes(std::uint32_t oneIn);
    void StartChaos(const SimulatedFaults& faults);
    void Garble(std::vector<std::uint8_t>& reply);
    bool IsOpen(UsbHandle handle) const { return session_ && handle == kHandle; }
    bool Process();

    static constexpr UsbHandle kHandle = 1;
    CSimulatedLoggerFile file_;
    HostClock hostClock_;
    std::uint32_t readTimeout_ = kInfiniteTimeout;
    std::uint32_t writeTimeout_ = kInfiniteTimeout;
    std::optional<Session> session_;
    std::optional<std::mt19937> chaos_; // seeded once per device, so a seed replays
    std::optional<std::uint32_t> chaosSeed_;
    std::string lastError_;
};

// The simulated logger's virtual clock, read from its state file (the
// computer's clock when the file cannot be read).
class CSimulatedClock final : public Clock {
public:
    explicit CSimulatedClock(std::filesystem::path statePath, HostClock hostClock = HostWallSeconds)
        : file_(std::move(statePath)), hostClock_(std::move(hostClock))
    {
    }
    CalendarTime Now() const override;

private:
    CSimulatedLoggerFile file_;
    HostClock hostClock_;
};
