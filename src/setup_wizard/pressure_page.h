#pragma once
// The whole set-up of the pressure loggers (types 4, 5, 6, 7, 130): units,
// range, zero adjustment and rate on one page whose Finish starts the logger.

#include "setup_wizard/numeric_entry.h"
#include "setup_wizard/wizard_session.h"

#include <string>
#include <vector>

class CSetupVoltageNameLogic {
public:
    explicit CSetupVoltageNameLogic(CWizardSession& session) : session_(session) {}

    static constexpr int kPascal = 0;
    static constexpr int kInchWc = 1;
    static constexpr int kHighRange = 0;
    static constexpr int kLowRange = 1;
    static constexpr int kZeroFieldLength = 6;
    static constexpr double kZeroLimit = 0.3;
    static constexpr int kNameTypingLimit = 255; // as on the other name fields

    // The stored name goes back unchanged. When it fails the name check the
    // page shows a name field (NameFieldShown) so the user can give one;
    // Finish checks and stores Name either way.
    std::string Name;
    bool NameFieldShown = false;
    int Units = kPascal;
    int Range = kHighRange;
    bool ZeroAdjust = false;
    bool ZeroFieldEnabled = false;
    NumericField Zero;
    std::vector<std::string> RateRows;
    int RateRow = 1;

    void Refresh();
    void OnZeroAdjust(bool ticked);
    // Writes the page's fields, the scaling and the fixed alarms and starts the
    // logger at once through StartLogger.
    StepResult Finish();

private:
    CWizardSession& session_;
};
