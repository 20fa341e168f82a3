#pragma once
// Steps several pages share; not part of the library's interface.

#include "setup_wizard/wizard_session.h"

#include <cstdint>
#include <string_view>

class CLogger;

// The value's raw level as the alarm fields of the logger's type hold it: a
// level beyond what the field can hold is kept at the field's end instead of
// wrapping round to the other end.
std::uint16_t AlarmRaw(CLogger& logger, double value);

// Next of a page that may lead to a start page: shows the page after page on
// the route, and when that is a start page sets its clock flag, so that its
// pickers follow the clock until the user changes them.
StepResult ShowNextPage(CWizardSession& session, int page);

// The units text of a thermocouple scale, code page 1252.
std::string_view ThermocoupleUnitsText(bool fahrenheit);

struct CalendarTime;

// Fills the start fields and writes the settings block to the logger, which
// must still be the one that was read; a failure has been reported.
bool CommitSettings(CWizardSession& session, const CalendarTime& start, std::uint32_t delaySeconds, bool pushButton);
