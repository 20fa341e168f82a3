#pragma once
// The alarm pages: CSetupAlarmsForm, CSetupRHAlarmsForm and CSetupLiteAlarmsForm
// offer the levels as lists, CSetupVoltageAlarmsForm takes them typed. Each has
// an enable box per alarm, which writes its bit at once, and a "Hold" box.

// The Qt headers come first: moc cannot read <compare> without them.
#include "wizard_pages/wizard_page.h"
#include "setup_wizard/alarm_pages.h"

class CNumericEdit;
class QCheckBox;
class QComboBox;

// The texts that tell the list pages apart.
struct AlarmPageTexts {
    QString Heading;       // first line of the heading
    QString HeadingMore;   // its second line, or empty
    QString HighEnable;    // "High Alarm"
    QString LowEnable;
    QString Quantity;      // "temperature" in the hold note
    QString HighLabel;     // "High Alarm:-"
    QString LowLabel;
};

// What the four pages share: heading, enable boxes, hold note, a row per alarm
// with its label, level control and "Hold" box.
class CAlarmsPage : public CWizardPage {
    Q_OBJECT
public:
    QCheckBox* HighEnableBox() const { return highEnable_; }
    QCheckBox* LowEnableBox() const { return lowEnable_; }
    QCheckBox* HighHoldBox() const { return highHold_; }
    QCheckBox* LowHoldBox() const { return lowHold_; }

protected:
    CAlarmsPage(int index, CWizardSession& session, PageSwitcher& pages, const AlarmPageTexts& texts,
                QWidget* parent);

    // Where the level controls stand in their rows (the page creates them).
    static constexpr int kLevelX = 150;
    static constexpr int kHighRowY = 98;
    static constexpr int kLowRowY = 116;

    void LoadBoxes(bool highEnabled, bool lowEnabled, bool highHold, bool lowHold);
    void ReadHolds(bool& highHold, bool& lowHold) const;
    // The level controls the enable boxes enable.
    virtual QWidget* HighLevel() const = 0;
    virtual QWidget* LowLevel() const = 0;
    // Write an enable bit at once; the result is the state written.
    virtual bool WriteHighEnabled(bool on) = 0;
    virtual bool WriteLowEnabled(bool on) = 0;
    QWidget* FieldControl(WizardField field) const override;

private:
    void OnEnableClicked(QCheckBox* box, QWidget* level, QCheckBox* hold, bool written);

    QCheckBox* highEnable_;
    QCheckBox* lowEnable_;
    QCheckBox* highHold_;
    QCheckBox* lowHold_;
};

// An alarm page bound to its logic: the enable boxes write through it, and
// the enable and hold boxes are loaded from it and the holds stored to it.
template <class AlarmLogic>
class CAlarmsPageOf : public CAlarmsPage {
protected:
    using CAlarmsPage::CAlarmsPage;

    virtual AlarmLogic& Logic() = 0;
    void RefreshLogic() override { Logic().Refresh(); }
    bool WriteHighEnabled(bool on) override
    {
        Logic().OnHighEnabled(on);
        return Logic().HighEnabled;
    }
    bool WriteLowEnabled(bool on) override
    {
        Logic().OnLowEnabled(on);
        return Logic().LowEnabled;
    }
    void LoadBoxes()
    {
        const AlarmLogic& logic = Logic();
        CAlarmsPage::LoadBoxes(logic.HighEnabled, logic.LowEnabled, logic.HighHold, logic.LowHold);
    }
    void StoreHolds()
    {
        AlarmLogic& logic = Logic();
        ReadHolds(logic.HighHold, logic.LowHold);
    }
};

// The three list pages; the page owns the logic of its quantity.
class CListAlarmsPage : public CAlarmsPageOf<CListAlarmsLogic> {
    Q_OBJECT
public:
    QComboBox* HighList() const { return highList_; }
    QComboBox* LowList() const { return lowList_; }
    void OnNext() override;
    void OnBack() override;

protected:
    CListAlarmsPage(int index, CWizardSession& session, PageSwitcher& pages, const AlarmPageTexts& texts,
                    QWidget* parent);

    void LoadControls() override;
    QWidget* HighLevel() const override;
    QWidget* LowLevel() const override;

private:
    void StoreControls();

    QComboBox* highList_;
    QComboBox* lowList_;
};

// A list page with the logic of its levels.
template <class PageLogic>
class CListAlarmsFormOf : public CListAlarmsPage {
protected:
    CListAlarmsFormOf(int index, CWizardSession& session, PageSwitcher& pages, const AlarmPageTexts& texts,
                      QWidget* parent)
        : CListAlarmsPage(index, session, pages, texts, parent), logic_(session)
    {
    }
    CListAlarmsLogic& Logic() override { return logic_; }

private:
    PageLogic logic_;
};

class CSetupAlarmsForm final : public CListAlarmsFormOf<CSetupAlarmsLogic> {
    Q_OBJECT
public:
    CSetupAlarmsForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);
};

class CSetupRHAlarmsForm final : public CListAlarmsFormOf<CSetupRHAlarmsLogic> {
    Q_OBJECT
public:
    CSetupRHAlarmsForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);
};

class CSetupLiteAlarmsForm final : public CListAlarmsFormOf<CSetupLiteAlarmsLogic> {
    Q_OBJECT
public:
    CSetupLiteAlarmsForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);
};

// Typed levels with their unit, and "Disable LEDs" (thermocouple logger).
class CSetupVoltageAlarmsForm final : public CAlarmsPageOf<CSetupVoltageAlarmsLogic> {
    Q_OBJECT
public:
    CSetupVoltageAlarmsForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    CNumericEdit* HighField() const { return highField_; }
    CNumericEdit* LowField() const { return lowField_; }
    QCheckBox* DisableLedsBox() const { return disableLeds_; }
    void OnNext() override;
    void OnBack() override;

protected:
    CSetupVoltageAlarmsLogic& Logic() override { return logic_; }
    void LoadControls() override;
    QWidget* HighLevel() const override;
    QWidget* LowLevel() const override;

private:
    void StoreControls();

    CSetupVoltageAlarmsLogic logic_;
    CNumericEdit* highField_;
    CNumericEdit* lowField_;
    QLabel* highUnit_;
    QLabel* lowUnit_;
    QCheckBox* disableLeds_;
};
