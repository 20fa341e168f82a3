#pragma once
// vantrel setup's rehearsal: the set-up is walked first on a simulated copy of
// the logger, with every message the real walk would show, and the real logger
// is touched only when all of them passed.

#include "logger/calendar.h"
#include "logger/logger_settings.h"
#include "logger/prompter.h"
#include "simulator/simulated_logger.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Says every message of the wizard on stderr and answers its questions: Yes
// only with --yes. The real walk repeats what the rehearsal said, so messages
// the rehearsal showed are not shown a second time.
class CSetupPrompter final : public Prompter {
public:
    CSetupPrompter(std::ostream& err, bool yes) : err_(err), yes_(yes) {}

    MessageAnswer Ask(std::string_view text, MessageIcon, MessageButtons buttons) override;

    // From now on, the messages shown so far are said once more only if they
    // come more often than they did.
    void QuietRepeats() { quiet_ = shown_; }
    bool Declined() const { return declined_; }

private:
    std::ostream& err_;
    bool yes_;
    bool declined_ = false;
    std::vector<std::string> shown_;
    std::vector<std::string> quiet_;
};

// A simulated copy of the logger in a folder of its own, removed afterwards:
// the set-up is rehearsed on it, so that a refused value or a dry run leaves
// the real logger untouched while the pages still commit through StartLogger.
class CScratchLogger {
public:
    CScratchLogger(const LoggerSettings& settings, const CalendarTime& now);
    ~CScratchLogger();
    CScratchLogger(const CScratchLogger&) = delete;
    CScratchLogger& operator=(const CScratchLogger&) = delete;

    // Null when the copy could not be made.
    UsbDriver* Driver() { return driver_ ? &*driver_ : nullptr; }

private:
    std::filesystem::path dir_;
    std::optional<CSimulatedLogger> driver_;
};
