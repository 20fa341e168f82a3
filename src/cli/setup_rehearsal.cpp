/*
 * Answers the wizard's messages for the command line and hosts the rehearsal's simulated logger.
 * CSetupPrompter prints, records and answers each message; after QuietRepeats, each recorded
 * message is skipped once for each time it was shown before. CScratchLogger builds a simulated
 * logger file with a frozen clock in a new temporary folder and deletes that folder when it is
 * destroyed.
 */
#include "cli/setup_rehearsal.h"

#include "cli/cli_text.h"
#include "simulator/sim_firmware.h"
#include "simulator/sim_state.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

MessageAnswer CSetupPrompter::Ask(std::string_view text, MessageIcon, MessageButtons buttons)
{
    // Each quiet entry is used up by one showing. A message shown twice before stays silent twice,
    // and the third time it is printed.
    const auto seen = std::ranges::find(quiet_, text);
    const bool show = seen == quiet_.end();
    if (show)
        err_ << "vantrel: " << CommandLineMessage(text) << '\n';
    else
        quiet_.erase(seen);
    shown_.emplace_back(text);
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    if (yes_) {
        if (show)
            err_ << "(answered Yes: --yes)\n";
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    // Only a refused question sets Declined. Ok-only messages never do.
    declined_ = true;
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

CScratchLogger::CScratchLogger(const LoggerSettings& settings, const CalendarTime& now)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-setup-XXXXXX").string();
    // On failure dir_ stays empty, so no driver is made, Driver() returns null and the destructor
    // removes nothing.
    if (::mkdtemp(pattern.data()) == nullptr)
        return;
    dir_ = pattern;
    SimulatedLoggerState state;
    state.Settings = settings;
    state.ClockFrozen = true;
    state.ClockValue = ToWallSeconds(now);
    // A logging logger's copy must hold the same log, so that stopping it
    // leaves the counts the real one keeps.
    AdoptLogFromSettings(state, state.ClockValue);
    std::string error;
    if (CSimulatedLoggerFile(dir_ / "logger.sim").Create(state, true, error))
        driver_.emplace(dir_ / "logger.sim");
}

CScratchLogger::~CScratchLogger()
{
    std::error_code ec;
    if (!dir_.empty())
        std::filesystem::remove_all(dir_, ec);
}
