#pragma once
// The carbon monoxide route's pages (types 9 and 11): CSetupCODisclaimerForm,
// the safety agreement that unlocks "Next >" for the one visit;
// CSetupCONameForm, name and sample rate; CSetupCOAlarmsForm, the warning
// indicator: level, LED, hold and sounder.

// The Qt headers come first: moc cannot read <compare> without them.
#include "wizard_pages/name_forms.h"
#include "setup_wizard/co_pages.h"

#include <vector>

class CNumericEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QRadioButton;

class CSetupCODisclaimerForm final : public CWizardPage {
    Q_OBJECT
public:
    CSetupCODisclaimerForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    QPlainTextEdit* NoticeBox() const { return notice_; }
    QRadioButton* DoNotAgreeButton() const { return doNotAgree_; }
    QRadioButton* AgreeButton() const { return agree_; }

    void OnNext() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;
    QWidget* FieldControl(WizardField field) const override;

private:
    CSetupCODisclaimerLogic logic_;
    QPlainTextEdit* notice_;
    QRadioButton* doNotAgree_;
    QRadioButton* agree_;
    QButtonGroup* agreement_;
};

class CSetupCONameForm final : public CNamePage {
    Q_OBJECT
public:
    CSetupCONameForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    QComboBox* RateList() const { return rate_; }

    void OnNext() override;
    void OnBack() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;

private:
    CSetupCONameLogic logic_;
    QComboBox* rate_;
};

class CSetupCOAlarmsForm final : public CWizardPage {
    Q_OBJECT
public:
    CSetupCOAlarmsForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    QCheckBox* LedBox() const { return led_; }
    CNumericEdit* LevelField() const { return level_; }
    QCheckBox* HoldBox() const { return hold_; }
    QCheckBox* SounderBox() const { return sounder_; }
    QPushButton* LevelsButton() const { return levels_; }

    void OnNext() override;
    void OnBack() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;
    QWidget* FieldControl(WizardField field) const override;

private:
    void StoreControls();
    // The level and hold rows and the sounder follow the LED box.
    void EnableIndicatorControls();
    void ShowLevelsTable();

    CSetupCOAlarmsLogic logic_;
    QCheckBox* led_;
    CNumericEdit* level_;
    QCheckBox* hold_;
    QCheckBox* sounder_;
    QPushButton* levels_;
    std::vector<QWidget*> indicatorTexts_;
};
