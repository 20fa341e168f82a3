#pragma once
// The pages on which a route begins with the logger's name: name, scale and
// sample rate.

#include "setup_wizard/wizard_session.h"

#include <string>
#include <vector>

// Types 1, 2, 3, 12, 13.
class CSetupNameLogic {
public:
    explicit CSetupNameLogic(CWizardSession& session) : session_(session) {}

    static constexpr int kNameTypingLimit = 255;

    std::string Name;
    int Scale = 0;          // 0 = degrees C, 1 = degrees F
    int ScaleAtRefresh = 0; // the scale the alarms are held in
    std::vector<std::string> RateRows;
    int RateRow = -1;       // -1: no row selected

    void Refresh();
    // Name check, alarm conversion when the scale changed, interval.
    StepResult Next();

private:
    CWizardSession& session_;
};

// Type 8: the interval is fixed.
class CSetupLiteNameLogic {
public:
    explicit CSetupLiteNameLogic(CWizardSession& session) : session_(session) {}

    static constexpr int kNameTypingLimit = 255;
    static constexpr std::uint16_t kFixedInterval = 1800;

    std::string Name;
    int Scale = 0;

    void Refresh();
    StepResult Next();

private:
    CWizardSession& session_;
};

// Type 10.
class CSetupTCNameLogic {
public:
    explicit CSetupTCNameLogic(CWizardSession& session) : session_(session) {}

    static constexpr int kNameTypingLimit = 255;

    std::string Name;
    int Scale = 0;
    int ScaleAtRefresh = 0;
    std::vector<std::string> ThermocoupleRows; // "J-Type", "K-Type", "T-Type"
    int ThermocoupleRow = 1;
    std::vector<std::string> RateRows;
    int RateRow = -1;

    void Refresh();
    StepResult Next();

private:
    CWizardSession& session_;
};

// Types 9, 11.
class CSetupCONameLogic {
public:
    explicit CSetupCONameLogic(CWizardSession& session) : session_(session) {}

    std::string Name;
    std::vector<std::string> RateRows;
    int RateRow = -1;

    void Refresh();
    StepResult Next();
    // To the agreement page, nothing saved.
    StepResult Back();

private:
    CWizardSession& session_;
};
