#include "wizard_pages/pressure_form.h"

#include "desktop/cp1252.h"
#include "wizard_pages/numeric_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

constexpr int kTextX = 90;
constexpr int kTextWidth = 196;
constexpr int kChoiceY = 20;
constexpr int kChoiceHeight = 36;
constexpr int kNameY = 62;
constexpr int kRateY = 80;

} // namespace

CSetupVoltageNameForm::CSetupVoltageNameForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CWizardPage(wizard_page::VoltageName, session, pages, Forward::Finish, parent), logic_(session),
      pascal_(new QRadioButton("Pascal", this)), inchWc_(new QRadioButton("Inch WC", this)),
      high_(new QRadioButton("High", this)), low_(new QRadioButton("Low", this)),
      zeroAdjust_(new QCheckBox("Zero Adjust", this)), zero_(new CNumericEdit(this)),
      name_(new QLineEdit(this)), rate_(new QComboBox(this))
{
    setObjectName("SetupVoltageNamePage");
    AddText("Select measurement units and range.", kTextX, 8, kTextWidth);

    // The group boxes are made before their buttons so that they stay behind them.
    auto addGroup = [this](const QString& title, int x, int y, int width, int height) {
        auto* box = new QGroupBox(title, this);
        Place(box, x, y, width, height);
        box->lower();
    };
    addGroup("Units", kTextX, kChoiceY, 62, kChoiceHeight);
    addGroup("Range", 158, kChoiceY, 62, kChoiceHeight);
    addGroup({}, kTextX - 2, kRateY, kTextWidth + 4, 63);
    Place(pascal_, kTextX + 6, kChoiceY + 11, 52, 10);
    Place(inchWc_, kTextX + 6, kChoiceY + 23, 52, 10);
    Place(high_, 164, kChoiceY + 11, 52, 10);
    Place(low_, 164, kChoiceY + 23, 52, 10);
    auto* units = new QButtonGroup(this);
    units->addButton(pascal_, CSetupVoltageNameLogic::kPascal);
    units->addButton(inchWc_, CSetupVoltageNameLogic::kInchWc);
    auto* range = new QButtonGroup(this);
    range->addButton(high_, CSetupVoltageNameLogic::kHighRange);
    range->addButton(low_, CSetupVoltageNameLogic::kLowRange);

    Place(zeroAdjust_, 228, kChoiceY + 7, 58, 10);
    Place(zero_, 228, kChoiceY + 21, 40, 12);
    connect(zeroAdjust_, &QCheckBox::clicked, this, [this](bool ticked) {
        logic_.OnZeroAdjust(ticked);
        zeroAdjust_->setChecked(logic_.ZeroAdjust);
        zero_->setEnabled(logic_.ZeroFieldEnabled);
    });

    // Only for a stored name the logger cannot keep: without it the page would
    // refuse Finish with no way to put the name right.
    nameLabel_ = AddNameRow(name_, kNameY);
    name_->setMaxLength(CSetupVoltageNameLogic::kNameTypingLimit);

    AddText("Select how frequently the USB Data Logger will log a reading.", kTextX + 4, kRateY + 6, kTextWidth - 8,
            16);
    AddRateNote(kTextX + 4, kRateY + 24, kTextWidth - 8);
    AddRateRow(rate_, kTextX + 4, kRateY + 47, 80);
    SetTabOrder({pascal_, inchWc_, high_, low_, zeroAdjust_, zero_, name_, rate_});
    setFocusProxy(pascal_);
}

void CSetupVoltageNameForm::LoadControls()
{
    (logic_.Units == CSetupVoltageNameLogic::kInchWc ? inchWc_ : pascal_)->setChecked(true);
    (logic_.Range == CSetupVoltageNameLogic::kLowRange ? low_ : high_)->setChecked(true);
    zeroAdjust_->setChecked(logic_.ZeroAdjust);
    zero_->ShowField(logic_.Zero);
    zero_->setEnabled(logic_.ZeroFieldEnabled);
    name_->setText(FromCp1252(logic_.Name));
    nameLabel_->setVisible(logic_.NameFieldShown);
    name_->setVisible(logic_.NameFieldShown);
    LoadRows(rate_, logic_.RateRows, logic_.RateRow);
}

void CSetupVoltageNameForm::StoreControls()
{
    if (logic_.NameFieldShown)
        logic_.Name = ToCp1252(name_->text());
    logic_.Units = inchWc_->isChecked() ? CSetupVoltageNameLogic::kInchWc : CSetupVoltageNameLogic::kPascal;
    logic_.Range = low_->isChecked() ? CSetupVoltageNameLogic::kLowRange : CSetupVoltageNameLogic::kHighRange;
    logic_.ZeroAdjust = zeroAdjust_->isChecked();
    zero_->TakeTyping();
    logic_.Zero.Text = ToCp1252(zero_->text());
    logic_.RateRow = rate_->currentIndex();
}

QWidget* CSetupVoltageNameForm::FieldControl(WizardField field) const
{
    switch (field) {
    case WizardField::Name: return logic_.NameFieldShown ? name_ : nullptr;
    case WizardField::ZeroAdjust: return zero_;
    default: return nullptr;
    }
}

void CSetupVoltageNameForm::OnNext()
{
    StoreControls();
    Follow(logic_.Finish());
}
