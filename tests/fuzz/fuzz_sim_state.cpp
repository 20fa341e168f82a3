// The simulated logger's state file: any text must be taken or refused with a
// message, a state taken must be written back the same way it reads, and the
// firmware must be able to work on it: show its clock, answer each command, and
// do so without overflow, huge allocations or endless loops.

#include "fuzz_support.h"
#include "simulator/sim_firmware.h"
#include "simulator/sim_state.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    SimulatedLoggerState state;
    std::string error;
    if (!ParseState(text, state, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::string written = SerializeState(state);
    SimulatedLoggerState again;
    FUZZ_CHECK(ParseState(written, again, error));
    FUZZ_CHECK(SerializeState(again) == written);

    // A fixed computer clock keeps runs repeatable (06/15/2026 12:00:00).
    const std::int64_t now = VirtualNow(state, ToWallSeconds(CalendarTime{2026, 6, 15, 12, 0, 0}));
    const CalendarTime shown = FromWallSeconds(now);
    FUZZ_CHECK(shown.Year > -10000 && shown.Year < 20000);
    static_cast<void>(SettingsReply(state, now));
    static_cast<void>(ReadingsReply(state, now));
    const auto block = state.Settings.Bytes();
    static_cast<void>(AcceptSettings(state, std::span<const std::uint8_t>(block.data(), block.size()), now));
    return 0;
}
