#include "setup_wizard/page_support.h"

#include "logger/logger.h"
#include "logger/logger_types.h"
#include "setup_wizard/wizard_routes.h"
#include "setup_wizard/wizard_session.h"
#include "usb/logger_transactions.h"

#include <algorithm>

std::uint16_t AlarmRaw(CLogger& logger, double value)
{
    const int top = IsTwoByteType(logger.Settings.TypeCode()) ? 0xFFFF : 0xFF;
    return static_cast<std::uint16_t>(std::clamp(logger.ValueToRaw(value), 0, top));
}

StepResult ShowNextPage(CWizardSession& session, int page)
{
    const int next = NextSetupPage(session.TypeCode(), page);
    if (next == wizard_page::Start)
        session.StartClockFlag = true;
    else if (next == wizard_page::PushToStart && !session.Settings().HasMode(mode_flag::PushButtonStart))
        session.StartModeClockFlag = true;
    return StepResult::Show(next);
}

std::string_view ThermocoupleUnitsText(bool fahrenheit) { return fahrenheit ? "\xB0" "F" : "\xB0" "C"; }

bool CommitSettings(CWizardSession& session, const CalendarTime& start, std::uint32_t delaySeconds, bool pushButton)
{
    if (!StartLogger(session.Logger(), session.Link(), session.Messages(), start.Year, start.Month, start.Day,
                     start.Hour, start.Minute, start.Second, delaySeconds, pushButton))
        return false;
    if (session.Committed)
        session.Committed(session, session.Settings());
    return true;
}
