#include "wizard_pages/name_forms.h"

#include "desktop/cp1252.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The column where the fields of the name pages begin.
constexpr int kFieldX = 190;
constexpr int kLabelX = 90;
constexpr int kLabelWidth = 98;

constexpr const char* kOutsideTempHint = "For example: Outside Temp";

} // namespace

CNamePage::CNamePage(int index, CWizardSession& session, PageSwitcher& pages, const QString& hint, QWidget* parent)
    : CWizardPage(index, session, pages, Forward::Next, parent), name_(new QLineEdit(this))
{
    AddNameGroup(name_, hint);
    setFocusProxy(name_);
}

void CNamePage::LoadName(const std::string& name) { name_->setText(FromCp1252(name)); }

std::string CNamePage::NameText() const { return ToCp1252(name_->text()); }

QWidget* CNamePage::FieldControl(WizardField field) const
{
    return field == WizardField::Name ? name_ : nullptr;
}

CNameAndScalePage::CNameAndScalePage(int index, CWizardSession& session, PageSwitcher& pages, const QString& hint,
                                     int scaleX, int scaleY, Stack stack, QWidget* parent)
    : CNamePage(index, session, pages, hint, parent), celsius_(new QRadioButton(DegreesText('C'), this)),
      fahrenheit_(new QRadioButton(DegreesText('F'), this)), scale_(new QButtonGroup(this))
{
    NameField()->setMaxLength(CSetupNameLogic::kNameTypingLimit);
    Place(celsius_, scaleX, scaleY, 28, 10);
    if (stack == Stack::Across)
        Place(fahrenheit_, scaleX + 34, scaleY, 28, 10);
    else
        Place(fahrenheit_, scaleX, scaleY + 12, 28, 10);
    scale_->addButton(celsius_, 0);
    scale_->addButton(fahrenheit_, 1);
}

void CNameAndScalePage::LoadNameAndScale(const std::string& name, int scale)
{
    LoadName(name);
    (scale != 0 ? fahrenheit_ : celsius_)->setChecked(true);
}

int CNameAndScalePage::ScaleChoice() const { return fahrenheit_->isChecked() ? 1 : 0; }

// ---- CSetupNameForm ----------------------------------------------------------

CSetupNameForm::CSetupNameForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CNameAndScalePage(wizard_page::Name, session, pages, kOutsideTempHint, kFieldX, 57, Stack::Across, parent),
      logic_(session), rate_(new QComboBox(this))
{
    setObjectName("SetupNamePage");
    AddText("Select Temperature Scale. ", kLabelX, 58, kLabelWidth);
    AddRateGroup(rate_, 78);
    SetTabOrder({NameField(), CelsiusButton(), FahrenheitButton(), rate_});
}

void CSetupNameForm::LoadControls()
{
    LoadNameAndScale(logic_.Name, logic_.Scale);
    LoadRows(rate_, logic_.RateRows, logic_.RateRow);
}

void CSetupNameForm::OnNext()
{
    logic_.Name = NameText();
    logic_.Scale = ScaleChoice();
    logic_.RateRow = rate_->currentIndex();
    Follow(logic_.Next());
}

// ---- CSetupLiteNameForm ------------------------------------------------------

CSetupLiteNameForm::CSetupLiteNameForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CNameAndScalePage(wizard_page::LiteName, session, pages, kOutsideTempHint, kFieldX, 57, Stack::Across,
                        parent),
      logic_(session)
{
    setObjectName("SetupLiteNamePage");
    AddText("Select Temperature Scale. ", kLabelX, 58, kLabelWidth);
    AddText("The logging rate is fixed, one reading every 30 minutes.", kLabelX, 84, 196);
    AddText("Battery permitting this logger will record for a month.", kLabelX, 96, 196);
    SetTabOrder({NameField(), CelsiusButton(), FahrenheitButton()});
}

void CSetupLiteNameForm::LoadControls() { LoadNameAndScale(logic_.Name, logic_.Scale); }

void CSetupLiteNameForm::OnNext()
{
    logic_.Name = NameText();
    logic_.Scale = ScaleChoice();
    Follow(logic_.Next());
}

// ---- CSetupTCNameForm --------------------------------------------------------

CSetupTCNameForm::CSetupTCNameForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CNameAndScalePage(wizard_page::TcName, session, pages, {}, 248, 50, Stack::Down, parent), logic_(session),
      thermocouple_(new QComboBox(this)), rate_(new QComboBox(this))
{
    setObjectName("SetupTCNamePage");
    AddText("Select Input Type and", kLabelX, 52, kLabelWidth);
    AddText("Temperature Scale. ", kLabelX, 61, kLabelWidth);
    Place(thermocouple_, kFieldX, 54, 52, 12);
    AddRateGroup(rate_, 82);
    // The type list stands left of the scale buttons, though made after them.
    SetTabOrder({NameField(), thermocouple_, CelsiusButton(), FahrenheitButton(), rate_});
}

void CSetupTCNameForm::LoadControls()
{
    LoadNameAndScale(logic_.Name, logic_.Scale);
    LoadRows(thermocouple_, logic_.ThermocoupleRows, logic_.ThermocoupleRow);
    LoadRows(rate_, logic_.RateRows, logic_.RateRow);
}

void CSetupTCNameForm::OnNext()
{
    logic_.Name = NameText();
    logic_.Scale = ScaleChoice();
    logic_.ThermocoupleRow = thermocouple_->currentIndex();
    logic_.RateRow = rate_->currentIndex();
    Follow(logic_.Next());
}
