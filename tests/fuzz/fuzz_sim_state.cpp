// The simulated logger's state file: any text must be taken or refused with a
// message, and a state taken must be written back the same way it reads.

#include "fuzz_support.h"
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
    return 0;
}
