#pragma once
// The simulated logger's firmware: what it does with the three commands, the
// action codes, its button and the passing of time. It works on the state held
// in the state file; "now" is always the logger's virtual clock.

#include "simulator/sim_state.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sim_action = action_code;

// Takes the readings that have fallen due up to now and brings the counters
// and the logging bit up to date (the log stops when a stop-when-full memory fills).
void CatchUp(SimulatedLoggerState& state, std::int64_t now);

// The byte stream the logger sends for each command (reply header and data, or
// the acknowledgement), shaped by the faults injected into it.
std::vector<std::uint8_t> SettingsReply(SimulatedLoggerState& state, std::int64_t now);
std::vector<std::uint8_t> ReadingsReply(SimulatedLoggerState& state, std::int64_t now);
std::vector<std::uint8_t> AcceptSettings(SimulatedLoggerState& state, std::span<const std::uint8_t> block,
                                         std::int64_t now);

// The reading memory as the logger sends it.
std::vector<std::uint8_t> ReadingMemory(const SimulatedLoggerState& state);

// Starts a push-button log that waits for its button; false when the press does nothing.
bool PressButton(SimulatedLoggerState& state, std::int64_t now);

// Adopts the log a settings block describes (start fields, counters, logging
// bit), so that a logger created from a block goes on from there.
void AdoptLogFromSettings(SimulatedLoggerState& state, std::int64_t now);

// Starts a log that began the given number of seconds before now.
void StartLogSince(SimulatedLoggerState& state, std::int64_t now, std::int64_t secondsAgo);
