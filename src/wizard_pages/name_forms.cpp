#include "wizard_pages/name_forms.h"

#include "desktop/cp1252.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The column where the fields of the name pages begin.
constexpr int kFieldX = 190;
constexpr int kFieldWidth = 94;
constexpr int kLabelX = 90;
constexpr int kLabelWidth = 98;

} // namespace

CNameAndScalePage::CNameAndScalePage(int index, CWizardSession& session, PageSwitcher& pages, int scaleX,
                                     int scaleY, Stack stack, QWidget* parent)
    : CWizardPage(index, session, pages, Forward::Next, parent), name_(new QLineEdit(this)),
      celsius_(new QRadioButton(DegreesText('C'), this)), fahrenheit_(new QRadioButton(DegreesText('F'), this)),
      scale_(new QButtonGroup(this))
{
    AddText("Logger Name (Max 15 Char.):-", kLabelX, 28, kLabelWidth);
    Place(name_, kFieldX, 26, kFieldWidth, 12);
    name_->setMaxLength(CSetupNameLogic::kNameTypingLimit);
    Place(celsius_, scaleX, scaleY, 28, 10);
    if (stack == Stack::Across)
        Place(fahrenheit_, scaleX + 34, scaleY, 28, 10);
    else
        Place(fahrenheit_, scaleX, scaleY + 12, 28, 10);
    scale_->addButton(celsius_, 0);
    scale_->addButton(fahrenheit_, 1);
    setFocusProxy(name_);
}

void CNameAndScalePage::AddIntroduction()
{
    AddText("Name the USB Data Logger to give it a unique identity.", kLabelX, 12, 196);
}

void CNameAndScalePage::AddRateGroup(QComboBox* rates, int y)
{
    AddText("The sample rate also sets how long the logger records", kLabelX, y, 196);
    AddText("until its memory is full (shown in brackets).", kLabelX, y + 9, 196);
    AddText("Sample Rate:-", kLabelX, y + 28, kLabelWidth);
    Place(rates, kFieldX, y + 26, kFieldWidth, 12);
}

void CNameAndScalePage::LoadNameAndScale(const std::string& name, int scale)
{
    name_->setText(FromCp1252(name));
    (scale != 0 ? fahrenheit_ : celsius_)->setChecked(true);
}

std::string CNameAndScalePage::NameText() const { return ToCp1252(name_->text()); }

int CNameAndScalePage::ScaleChoice() const { return fahrenheit_->isChecked() ? 1 : 0; }

QWidget* CNameAndScalePage::FieldControl(WizardField field) const
{
    return field == WizardField::Name ? name_ : nullptr;
}

// ---- CSetupNameForm ----------------------------------------------------------

CSetupNameForm::CSetupNameForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CNameAndScalePage(wizard_page::Name, session, pages, kFieldX, 57, Stack::Across, parent), logic_(session),
      rate_(new QComboBox(this))
{
    setObjectName("SetupNamePage");
    AddIntroduction();
    AddText("For example: Outside Temp", kFieldX, 40, kFieldWidth);
    AddText("Select Temperature Scale. ", kLabelX, 58, kLabelWidth);
    AddRateGroup(rate_, 78);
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
    : CNameAndScalePage(wizard_page::LiteName, session, pages, kFieldX, 57, Stack::Across, parent),
      logic_(session)
{
    setObjectName("SetupLiteNamePage");
    AddIntroduction();
    AddText("For example: Outside Temp", kFieldX, 40, kFieldWidth);
    AddText("Select Temperature Scale. ", kLabelX, 58, kLabelWidth);
    AddText("The logging rate is fixed, one reading every 30 minutes.", kLabelX, 84, 196);
    AddText("Battery permitting this logger will record for a month.", kLabelX, 96, 196);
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
    : CNameAndScalePage(wizard_page::TcName, session, pages, 248, 50, Stack::Down, parent), logic_(session),
      thermocouple_(new QComboBox(this)), rate_(new QComboBox(this))
{
    setObjectName("SetupTCNamePage");
    AddIntroduction();
    AddText("Select Input Type and", kLabelX, 52, kLabelWidth);
    AddText("Temperature Scale. ", kLabelX, 61, kLabelWidth);
    Place(thermocouple_, kFieldX, 54, 52, 12);
    AddRateGroup(rate_, 82);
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
