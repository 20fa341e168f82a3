#pragma once
// The pages on which a route begins with the logger's name: CSetupNameForm
// (types 1, 2, 3, 12, 13), CSetupLiteNameForm (type 8) and CSetupTCNameForm
// (type 10), each with a name field and the two scale radio buttons, and the
// carbon monoxide name page (co_forms.h), with the name field alone.

// The Qt headers come first: moc cannot read <compare> without them.
#include "wizard_pages/wizard_page.h"
#include "setup_wizard/name_pages.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The name group at the top of the page: its first line, the name field and
// the hint under it (none if empty). The field takes any amount of typing
// unless the page limits it.
class CNamePage : public CWizardPage {
    Q_OBJECT
public:
    QLineEdit* NameField() const { return name_; }

protected:
    CNamePage(int index, CWizardSession& session, PageSwitcher& pages, const QString& hint, QWidget* parent);

    void LoadName(const std::string& name);
    std::string NameText() const;
    QWidget* FieldControl(WizardField field) const override;

private:
    QLineEdit* name_;
};

// The name group and the scale buttons as the three pages lay them out.
class CNameAndScalePage : public CNamePage {
    Q_OBJECT
public:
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
    int ScaleChoice() const;

private:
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
