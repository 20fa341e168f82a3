#pragma once
// The alarm pages: levels chosen from lists (temperature, humidity, lite
// logger) or typed (thermocouple logger), each with an enable and a hold box.

#include "setup_wizard/level_lists.h"
#include "setup_wizard/numeric_entry.h"
#include "setup_wizard/wizard_session.h"

#include <string>
#include <vector>

// What the three list pages share. An enable box writes its bit at once; the
// levels and hold boxes are written by Save().
class CListAlarmsLogic {
public:
    bool HighEnabled = false;
    bool LowEnabled = false;
    bool HighHold = false;
    bool LowHold = false;
    std::vector<std::string> Rows; // the same rows for both lists
    int HighRow = 0;
    int LowRow = 0;

    void Refresh();
    void OnHighEnabled(bool on);
    void OnLowEnabled(bool on);
    // Writes both levels and both hold bits from the fields.
    void Save();
    StepResult Next();
    StepResult Back();
    // The list the rows were built from at the last refresh.
    const LevelList& List() const { return list_; }

protected:
    enum class Levels { Temperature, Lite, Humidity };
    CListAlarmsLogic(CWizardSession& session, int page, Levels levels);

private:
    struct Bits {
        std::uint16_t HighEnabled, LowEnabled, HighHold, LowHold;
    };

    LevelList CurrentList() const;
    double StoredHigh() const;
    double StoredLow() const;
    void StoreLevels(double high, double low);
    void SetBit(std::uint16_t mask, bool on);

    CWizardSession& session_;
    int page_;
    Levels levels_;
    Bits bits_;
    LevelList list_;
};

// Temperature alarms of types 1, 2, 3, 12, 13.
class CSetupAlarmsLogic final : public CListAlarmsLogic {
public:
    explicit CSetupAlarmsLogic(CWizardSession& session)
        : CListAlarmsLogic(session, wizard_page::Alarms, Levels::Temperature)
    {
    }
};

// Temperature alarms of the lite logger (type 8).
class CSetupLiteAlarmsLogic final : public CListAlarmsLogic {
public:
    explicit CSetupLiteAlarmsLogic(CWizardSession& session)
        : CListAlarmsLogic(session, wizard_page::LiteAlarms, Levels::Lite)
    {
    }
};

// Humidity alarms of types 3, 12, 13.
class CSetupRHAlarmsLogic final : public CListAlarmsLogic {
public:
    explicit CSetupRHAlarmsLogic(CWizardSession& session)
        : CListAlarmsLogic(session, wizard_page::RhAlarms, Levels::Humidity)
    {
    }
};

// Typed alarm levels of the thermocouple logger (type 10).
class CSetupVoltageAlarmsLogic {
public:
    explicit CSetupVoltageAlarmsLogic(CWizardSession& session) : session_(session) {}

    static constexpr int kFieldLength = 7;

    bool HighEnabled = false;
    bool LowEnabled = false;
    bool HighHold = false;
    bool LowHold = false;
    bool LedsDisabled = false;
    NumericField High;
    NumericField Low;
    std::string UnitsText; // both unit labels; the scale's unit where the block holds none

    void Refresh();
    void OnHighEnabled(bool on);
    void OnLowEnabled(bool on);
    void OnLedsDisabled(bool on);
    StepResult Next();
    // To the name page, nothing saved.
    StepResult Back();

    // The levels the logger can hold: the values of raw 0 and raw 27000.
    double Minimum() const;
    double Maximum() const;

private:
    CWizardSession& session_;
};
