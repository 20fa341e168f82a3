#pragma once
// The pages on which a route begins with the logger's name: CSetupNameForm
// (types 1, 2, 3, 12, 13), CSetupLiteNameForm (type 8) and CSetupTCNameForm
// (type 10). Each has a name field and the two scale radio buttons.

// The Qt headers come first: moc cannot read <compare> without them.
#include "wizard_pages/wizard_page.h"
#include "setup_wizard/name_pages.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The name field and the scale buttons as the three pages lay them out.
class CNameAndScalePage : public CWizardPage {
    Q_OBJECT
public:
    QLineEdit* NameField() const { return name_; }
    QRadioButton* CelsiusButton() const { return celsius_; }
    QRadioButton* FahrenheitButton() const { return fahrenheit_; }

protected:
    // The name group shows hint (none if empty) under the field. The scale
    // buttons stand at (scaleX, scaleY) in dialog units, one beside the other
    // or one above the other.
    enum class Stack { Across, Down };
    CNameAndScalePage(int index, CWizardSession& session, PageSwitcher& pages, const QString& hint, int scaleX,
                      int scaleY, Stack stack, QWidget* parent);

    void LoadNameAndScale(const std::string& name, int scale);
    std::string NameText() const;
    int ScaleChoice() const;
    QWidget* FieldControl(WizardField field) const override;

private:
    QLineEdit* name_;
    QRadioButton* celsius_;
    QRadioButton* fahrenheit_;
    QButtonGroup* scale_;
};

class CSetupNameForm final : public CNameAndScalePage {
    Q_OBJECT
public:
    CSetupNameForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    QComboBox* RateList() const { return rate_; }
    void OnNext() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;

private:
    CSetupNameLogic logic_;
    QComboBox* rate_;
};

class CSetupLiteNameForm final : public CNameAndScalePage {
    Q_OBJECT
public:
    CSetupLiteNameForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    void OnNext() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;

private:
    CSetupLiteNameLogic logic_;
};

class CSetupTCNameForm final : public CNameAndScalePage {
    Q_OBJECT
public:
    CSetupTCNameForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    QComboBox* ThermocoupleList() const { return thermocouple_; }
    QComboBox* RateList() const { return rate_; }
    void OnNext() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;

private:
    CSetupTCNameLogic logic_;
    QComboBox* thermocouple_;
    QComboBox* rate_;
};
