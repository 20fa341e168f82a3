#include "setup_wizard/co_pages.h"

#include "logger/logger.h"
#include "logger/messages.h"
#include "logger/prompter.h"
#include "setup_wizard/co_texts.h"
#include "setup_wizard/page_support.h"
#include "setup_wizard/wizard_routes.h"

#include <cmath>

void CSetupCODisclaimerLogic::Refresh()
{
    Text = CoAgreementText();
    Agreement = kDoNotAgree;
    NextEnabled = false;
}

void CSetupCODisclaimerLogic::OnAgreement(int choice)
{
    Agreement = choice == kAgree ? kAgree : kDoNotAgree;
    NextEnabled = Agreement == kAgree;
}

StepResult CSetupCODisclaimerLogic::Next()
{
    if (!NextEnabled)
        return StepResult::Stay(WizardField::Agreement);
    return StepResult::Show(NextSetupPage(session_.TypeCode(), wizard_page::CoDisclaimer));
}

int CSetupCOAlarmsLogic::MaximumLevel() const { return session_.TypeCode() == 11 ? 300 : 1000; }

void CSetupCOAlarmsLogic::Refresh()
{
    const CLogger& logger = session_.Logger();
    const LoggerSettings& s = logger.Settings;
    LedEnabled = s.HasStatus(status_flag::LowAlarmEnabled);
    ControlsEnabled = LedEnabled;
    Hold = s.HasStatus(status_flag::LowAlarmHold);
    Sounder = s.HasMode(mode_flag::SounderEnabled);
    // Taken as the whole number the field shows: a level stored as 1000 ppm
    // reads back a hair above it and must not count as out of range.
    double level = std::round(logger.RawToValue(s.LowAlarmRaw()));
    const double lowest = session_.TypeCode() == 11 ? 0.0 : kMinimumLevel;
    if (level < lowest || level > MaximumLevel())
        level = kRecommendedLevel;
    Level.MaxLength = kFieldLength;
    Level.Configure(level, 0, false, true);
}

void CSetupCOAlarmsLogic::OnLedEnabled(bool on)
{
    session_.Settings().SetLowAlarmEnabled(on);
    LedEnabled = session_.Settings().HasStatus(status_flag::LowAlarmEnabled);
    ControlsEnabled = LedEnabled;
}

StepResult CSetupCOAlarmsLogic::Next()
{
    CLogger& logger = session_.Logger();
    LoggerSettings& s = logger.Settings;
    Prompter& prompter = session_.Messages();
    const int maximum = MaximumLevel();
    // Halves up; the field holds at most four digits.
    double level = std::floor(Level.Value() + 0.5);

    s.SetHighAlarmEnabled(false);
    s.SetHighAlarmRaw(AlarmRaw(logger, maximum + 1));

    const Message& range = maximum == 300 ? msg::CoHighWarningLevelRange : msg::CoWarningLevelRange;
    if (level > maximum) {
        if (LedEnabled) {
            prompter.Show(range);
            Level.Configure(kRecommendedLevel, 0, false, true);
            return StepResult::Stay(WizardField::WarningLevel);
        }
        level = kRecommendedLevel;
    }
    if (level < kMinimumLevel) {
        if (LedEnabled) {
            prompter.Show(range);
            Level.Configure(kMinimumLevel, 0, false, true);
            return StepResult::Stay(WizardField::WarningLevel);
        }
        level = kRecommendedLevel;
    }

    if (LedEnabled) {
        const bool aboveSafe = level > kRecommendedLevel;
        if (aboveSafe || !Sounder) {
            const Message& question =
                aboveSafe ? (Sounder ? msg::CoLevelAboveSafe : msg::CoLevelAboveSafeNoSounder) : msg::CoSounderDisabled;
            if (prompter.Show(question) != MessageAnswer::Yes)
                return StepResult::Stay(aboveSafe ? WizardField::WarningLevel : WizardField::Sounder);
        }
    }

    s.SetLowAlarmRaw(AlarmRaw(logger, level));
    s.SetLowAlarmHold(Hold);
    s.SetSounderEnabled(Sounder);

    return ShowNextPage(session_, wizard_page::CoAlarms);
}

StepResult CSetupCOAlarmsLogic::Back()
{
    return StepResult::Show(PreviousSetupPage(session_.TypeCode(), wizard_page::CoAlarms));
}
