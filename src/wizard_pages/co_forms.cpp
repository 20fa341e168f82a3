#include "wizard_pages/co_forms.h"

#include "desktop/cp1252.h"
#include "wizard_pages/co_table_dialog.h"
#include "wizard_pages/numeric_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kTextX = 90;
constexpr int kTextWidth = 196;

} // namespace

// ---- CSetupCODisclaimerForm ----------------------------------------------------

CSetupCODisclaimerForm::CSetupCODisclaimerForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CWizardPage(wizard_page::CoDisclaimer, session, pages, Forward::Next, parent), logic_(session),
      notice_(new QPlainTextEdit(this)), doNotAgree_(new QRadioButton("I Do Not Agree", this)),
      agree_(new QRadioButton("I Agree", this)), agreement_(new QButtonGroup(this))
{
    setObjectName("SetupCODisclaimerPage");
    QLabel* heading = AddText("Safety Agreement", kTextX, 7, kTextWidth, 10);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    FitTextHeight(heading);
    notice_->setReadOnly(true);
    // The notice wraps to the box, so it reads top to bottom with no sideways
    // scrolling, even where a line ends in a blank.
    notice_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    notice_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Place(notice_, kTextX - 2, 19, kTextWidth + 4, 106);
    Place(doNotAgree_, kTextX + 4, 131, 80, 10);
    Place(agree_, 196, 131, 60, 10);
    agreement_->addButton(doNotAgree_, CSetupCODisclaimerLogic::kDoNotAgree);
    agreement_->addButton(agree_, CSetupCODisclaimerLogic::kAgree);
    SetTabOrder({notice_, doNotAgree_, agree_});
    connect(agreement_, &QButtonGroup::idClicked, this, [this](int choice) {
        logic_.OnAgreement(choice);
        NextButton()->setEnabled(logic_.NextEnabled);
    });
    setFocusProxy(doNotAgree_);
}

void CSetupCODisclaimerForm::LoadControls()
{
    // The text box breaks lines at line feeds; the notice keeps the pair of
    // carriage return and line feed that the logger's texts use.
    QString text = FromCp1252(logic_.Text);
    text.replace("\r\n", "\n");
    notice_->setPlainText(text);
    agreement_->button(logic_.Agreement)->setChecked(true);
    NextButton()->setEnabled(logic_.NextEnabled);
}

QWidget* CSetupCODisclaimerForm::FieldControl(WizardField field) const
{
    return field == WizardField::Agreement ? agree_ : nullptr;
}

void CSetupCODisclaimerForm::OnNext()
{
    logic_.OnAgreement(agreement_->checkedId());
    Follow(logic_.Next());
}

// ---- CSetupCONameForm --------------------------------------------------------

CSetupCONameForm::CSetupCONameForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CNamePage(wizard_page::CoName, session, pages, "For example: Boiler Room", parent), logic_(session),
      rate_(new QComboBox(this))
{
    setObjectName("SetupCONamePage");
    // The name field keeps no typing limit, unlike the other name pages: the
    // name check refuses a name that is too long.
    AddRateGroup(rate_, 78);
    SetTabOrder({NameField(), rate_});
}

void CSetupCONameForm::LoadControls()
{
    LoadName(logic_.Name);
    LoadRows(rate_, logic_.RateRows, logic_.RateRow);
}

void CSetupCONameForm::OnNext()
{
    logic_.Name = NameText();
    logic_.RateRow = rate_->currentIndex();
    Follow(logic_.Next());
}

void CSetupCONameForm::OnBack() { Follow(logic_.Back()); }

// ---- CSetupCOAlarmsForm --------------------------------------------------------

CSetupCOAlarmsForm::CSetupCOAlarmsForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CWizardPage(wizard_page::CoAlarms, session, pages, Forward::Next, parent), logic_(session),
      led_(new QCheckBox("Enable LED Indicator (flashes red when level reached).", this)),
      level_(new CNumericEdit(this)),
      hold_(new QCheckBox("Hold. Select to enable the USB Data Logger to", this)),
      sounder_(new QCheckBox("Sounder Enabled (Cap must be fitted).", this)), levels_(new QPushButton("CO Levels...", this))
{
    setObjectName("SetupCOAlarmsPage");
    constexpr int kInsetX = kTextX + 4;
    constexpr int kInsetWidth = kTextWidth - 8;
    constexpr int kLevelY = 54;
    constexpr int kHoldY = 72;
    // The boxes are drawn behind the controls, which belong to the page itself.
    auto addBox = [this](const QString& title, int y, int height) {
        auto* box = new QGroupBox(title, this);
        Place(box, kTextX - 2, y, kTextWidth + 4, height);
        box->lower();
    };
    addBox("Warning Indicator", 5, 100);
    // The box's long text runs to the frame's inner edge, which the default
    // font needs at 96 dpi.
    Place(led_, kInsetX, 17, kInsetWidth + 4, 10);
    AddText("Select the Carbon Monoxide (CO) trigger level.", kInsetX, 31, kInsetWidth);
    AddText("Click 'CO Levels...' button for further advice.", kInsetX, 40, kInsetWidth);
    indicatorTexts_.push_back(AddText("Warning Level:-", kInsetX, kLevelY + 2, 56));
    Place(level_, 152, kLevelY, 28, 12);
    indicatorTexts_.push_back(AddText("ppm CO", 184, kLevelY + 2, 34));
    Place(levels_, 228, kLevelY - 1, 54, 14);
    Place(hold_, kInsetX, kHoldY, kInsetWidth, 10);
    indicatorTexts_.push_back(AddText("continue indicating a warning condition even when", kInsetX + 12, kHoldY + 11,
                                      kInsetWidth - 12));
    indicatorTexts_.push_back(
        AddText("the value has returned below the set level.", kInsetX + 12, kHoldY + 20, kInsetWidth - 12));
    addBox({}, 110, 22);
    Place(sounder_, kInsetX, 117, kInsetWidth, 10);
    // "CO Levels..." stands in the level's row, though made last.
    SetTabOrder({led_, level_, levels_, hold_, sounder_});

    connect(led_, &QCheckBox::clicked, this, [this](bool on) {
        logic_.OnLedEnabled(on);
        led_->setChecked(logic_.LedEnabled);
        EnableIndicatorControls();
    });
    connect(levels_, &QPushButton::clicked, this, &CSetupCOAlarmsForm::ShowLevelsTable);
    setFocusProxy(led_);
}

void CSetupCOAlarmsForm::EnableIndicatorControls()
{
    const bool on = logic_.ControlsEnabled;
    for (QWidget* control : {static_cast<QWidget*>(level_), static_cast<QWidget*>(hold_),
                             static_cast<QWidget*>(sounder_), static_cast<QWidget*>(levels_)})
        control->setEnabled(on);
    for (QWidget* text : indicatorTexts_)
        text->setEnabled(on);
}

void CSetupCOAlarmsForm::LoadControls()
{
    led_->setChecked(logic_.LedEnabled);
    hold_->setChecked(logic_.Hold);
    sounder_->setChecked(logic_.Sounder);
    level_->ShowField(logic_.Level);
    EnableIndicatorControls();
}

void CSetupCOAlarmsForm::StoreControls()
{
    level_->TakeTyping();
    logic_.Level.Text = ToCp1252(level_->text());
    logic_.Hold = hold_->isChecked();
    logic_.Sounder = sounder_->isChecked();
}

QWidget* CSetupCOAlarmsForm::FieldControl(WizardField field) const
{
    switch (field) {
    case WizardField::WarningLevel: return level_;
    case WizardField::Sounder: return sounder_;
    default: return nullptr;
    }
}

void CSetupCOAlarmsForm::ShowLevelsTable()
{
    CSetupCOTableDlg table(this);
    table.exec();
}

void CSetupCOAlarmsForm::OnNext()
{
    StoreControls();
    Follow(logic_.Next());
}

void CSetupCOAlarmsForm::OnBack() { Follow(logic_.Back()); }
