#pragma once
// CSetupVoltageNameForm: the whole set-up of the pressure loggers (types 4, 5,
// 6, 7, 130) on one page: units, range, zero adjustment and sample rate. Its
// "&Finish" writes the block and starts the logger at once.

// The Qt headers come first: moc cannot read <compare> without them.
#include "wizard_pages/wizard_page.h"
#include "setup_wizard/pressure_page.h"

class CNumericEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CSetupVoltageNameForm final : public CWizardPage {
    Q_OBJECT
public:
    CSetupVoltageNameForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    QRadioButton* PascalButton() const { return pascal_; }
    QRadioButton* InchWcButton() const { return inchWc_; }
    QRadioButton* HighButton() const { return high_; }
    QRadioButton* LowButton() const { return low_; }
    QCheckBox* ZeroAdjustBox() const { return zeroAdjust_; }
    CNumericEdit* ZeroField() const { return zero_; }
    QComboBox* RateList() const { return rate_; }
    // Shown only while the stored name fails the name check.
    QLineEdit* NameField() const { return name_; }

    void OnNext() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;
    QWidget* FieldControl(WizardField field) const override;

private:
    void StoreControls();

    CSetupVoltageNameLogic logic_;
    QRadioButton* pascal_;
    QRadioButton* inchWc_;
    QRadioButton* high_;
    QRadioButton* low_;
    QCheckBox* zeroAdjust_;
    CNumericEdit* zero_;
    QLabel* nameLabel_ = nullptr; // set with the name row
    QLineEdit* name_;
    QComboBox* rate_;
};
