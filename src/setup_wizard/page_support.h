#pragma once
// Steps several pages share; not part of the library's interface.

#include <cstdint>

class CLogger;
class CWizardSession;

// The value's raw level as the alarm fields of the logger's type hold it: a
// level beyond what the field can hold is kept at the field's end instead of
// wrapping round to the other end.
std::uint16_t AlarmRaw(CLogger& logger, double value);

// Sets the clock flag of the start page a page is about to show, so that its
// pickers follow the clock until the user changes them.
void ArmStartClock(CWizardSession& session, int nextPage);

struct CalendarTime;

// Fills the start fields and writes the settings block to the logger, which
// must still be the one that was read; a failure has been reported.
bool CommitSettings(CWizardSession& session, const CalendarTime& start, std::uint32_t delaySeconds, bool pushButton);
