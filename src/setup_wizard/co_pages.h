#pragma once
// The carbon monoxide route's own pages: the safety agreement and the warning
// indicator.

#include "setup_wizard/numeric_entry.h"
#include "setup_wizard/wizard_session.h"

#include <string>

// The agreement must be given afresh at every visit; it is not stored.
class CSetupCODisclaimerLogic {
public:
    explicit CSetupCODisclaimerLogic(CWizardSession& session) : session_(session) {}

    static constexpr int kDoNotAgree = 0;
    static constexpr int kAgree = 1;

    std::string Text; // the notice and the confirmation line
    int Agreement = kDoNotAgree;
    bool NextEnabled = false;

    void Refresh();
    void OnAgreement(int choice);
    // Without the agreement the page stays.
    StepResult Next();

private:
    CWizardSession& session_;
};

// The warning level, kept in the low alarm; the high alarm is parked off above
// the range.
class CSetupCOAlarmsLogic {
public:
    explicit CSetupCOAlarmsLogic(CWizardSession& session) : session_(session) {}

    static constexpr int kFieldLength = 4;
    static constexpr int kRecommendedLevel = 50;
    static constexpr int kMinimumLevel = 3;

    bool LedEnabled = false;
    bool ControlsEnabled = false; // the level, hold and sounder rows and "CO Levels..."
    bool Hold = false;
    bool Sounder = false;
    NumericField Level;

    void Refresh();
    void OnLedEnabled(bool on);
    StepResult Next();
    // To the name page, nothing saved.
    StepResult Back();

    // 1000 ppm for type 9, 300 for type 11.
    int MaximumLevel() const;

private:
    CWizardSession& session_;
};
