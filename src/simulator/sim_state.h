#pragma once
// Everything a simulated logger is: its settings block, its log, its virtual
// clock and the faults injected into it, kept in one state file that several
// processes can use in turn (a lock beside the file, and whole-file replacement).

#include "logger/calendar.h"
#include "logger/logger_settings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The computer's local time on the wall-clock scale of ToWallSeconds.
std::int64_t HostWallSeconds();

struct SimulatedFaults {
    bool NoDevice = false;
    std::uint32_t TimeoutOnRead = 0;     // the nth read of every exchange times out; 0 = never
    std::uint32_t StrayBytes = 0;        // bytes sent before each write acknowledgement
    std::uint32_t ShortReply = 0;        // replies carry this many bytes fewer than announced
    std::uint32_t LongReply = 0;         // replies carry this many bytes more than announced
    std::uint32_t OversizedSettings = 0; // settings replies announce and carry 256 + this many bytes
    // A hostile device: seeded random replies, lengths, stalls and disconnects.
    std::optional<std::uint32_t> ChaosSeed;
    bool operator==(const SimulatedFaults&) const = default;
};

struct SimulatedLoggerState {
    LoggerSettings Settings;
    // Frozen: ClockValue is the virtual now, moved only by advancing it.
    // Running: ClockValue is added to the computer's clock.
    bool ClockFrozen = false;
    std::int64_t ClockValue = 0;
    // The log, in virtual wall seconds.
    std::int64_t ConfiguredAt = 0;
    std::int64_t BeginsAt = 0;
    bool WaitingForButton = false;
    std::int64_t SamplesTaken = 0;
    // Reading memory given byte for byte; readings are generated when it is empty.
    std::optional<std::vector<std::uint8_t>> Memory;
    SimulatedFaults Faults;
    // A reference applied to the input on the factory bench: while set, the
    // live samples of the factory actions measure it instead of the signal.
    std::optional<double> ReferenceInput;
};

std::int64_t VirtualNow(const SimulatedLoggerState& state, std::int64_t hostWallSeconds);

std::string SerializeState(const SimulatedLoggerState& state);
bool ParseState(std::string_view text, SimulatedLoggerState& state, std::string& error);

class CSimulatedLoggerFile {
public:
    explicit CSimulatedLoggerFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& Path() const { return path_; }
    bool Exists() const;
    bool Load(SimulatedLoggerState& state, std::string& error) const;
    // Writes a new state file; an existing one is kept unless replace is set.
    bool Create(const SimulatedLoggerState& state, bool replace, std::string& error) const;
    // Loads the state under the lock, lets change work on it and saves it when
    // change returns true. Other processes wait for the lock meanwhile.
    bool Modify(const std::function<bool(SimulatedLoggerState&)>& change, std::string& error) const;

private:
    std::filesystem::path path_;
};
