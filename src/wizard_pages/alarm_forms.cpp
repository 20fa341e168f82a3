#include "wizard_pages/alarm_forms.h"

#include "desktop/cp1252.h"
#include "wizard_pages/numeric_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

constexpr int kLabelX = 90;
constexpr int kHoldX = 234;

AlarmPageTexts TemperatureTexts()
{
    return {"Select the Temperature Alarms to be set, otherwise click 'Next'",
            "to continue.",
            "High Alarm",
            "Low Alarm",
            "temperature",
            "High Alarm:-",
            "Low Alarm:-"};
}

} // namespace

// ---- CAlarmsPage ---------------------------------------------------------------

CAlarmsPage::CAlarmsPage(int index, CWizardSession& session, PageSwitcher& pages, const AlarmPageTexts& texts,
                         QWidget* parent)
    : CWizardPage(index, session, pages, Forward::Next, parent), highEnable_(new QCheckBox(texts.HighEnable, this)),
      lowEnable_(new QCheckBox(texts.LowEnable, this)), highHold_(new QCheckBox("Hold", this)),
      lowHold_(new QCheckBox("Hold", this))
{
    // The heading runs on to a second line wherever the font needs it.
    AddText(texts.HeadingMore.isEmpty() ? texts.Heading : texts.Heading + ' ' + texts.HeadingMore, kLabelX, 8, 200,
            18);
    Place(highEnable_, kLabelX, 32, 70, 10);
    Place(lowEnable_, kLabelX, 44, 70, 10);
    AddText("Note: Tick 'Hold' for the USB Data Logger to continue", kLabelX, 60, 200);
    AddText("indicating an alarm condition even when the " + texts.Quantity, kLabelX, 69, 200);
    AddText("has returned to within the set parameters.", kLabelX, 78, 200);
    AddText(texts.HighLabel, kLabelX, kHighRowY + 2, 58);
    AddText(texts.LowLabel, kLabelX, kLowRowY + 2, 58);
    Place(highHold_, kHoldX, kHighRowY + 1, 40, 10);
    Place(lowHold_, kHoldX, kLowRowY + 1, 40, 10);
    setFocusProxy(highEnable_);
    connect(highEnable_, &QCheckBox::clicked, this,
            [this](bool on) { OnEnableClicked(highEnable_, HighLevel(), highHold_, WriteHighEnabled(on)); });
    connect(lowEnable_, &QCheckBox::clicked, this,
            [this](bool on) { OnEnableClicked(lowEnable_, LowLevel(), lowHold_, WriteLowEnabled(on)); });
}

// An enable box acts at once; the rest of the page keeps what the user chose.
void CAlarmsPage::OnEnableClicked(QCheckBox* box, QWidget* level, QCheckBox* hold, bool written)
{
    box->setChecked(written);
    level->setEnabled(written);
    hold->setEnabled(written);
}

void CAlarmsPage::LoadBoxes(bool highEnabled, bool lowEnabled, bool highHold, bool lowHold)
{
    highHold_->setChecked(highHold);
    lowHold_->setChecked(lowHold);
    OnEnableClicked(highEnable_, HighLevel(), highHold_, highEnabled);
    OnEnableClicked(lowEnable_, LowLevel(), lowHold_, lowEnabled);
}

void CAlarmsPage::ReadHolds(bool& highHold, bool& lowHold) const
{
    highHold = highHold_->isChecked();
    lowHold = lowHold_->isChecked();
}

QWidget* CAlarmsPage::FieldControl(WizardField field) const
{
    switch (field) {
    case WizardField::HighAlarm: return HighLevel();
    case WizardField::LowAlarm: return LowLevel();
    default: return nullptr;
    }
}

// ---- The list pages ------------------------------------------------------------

CListAlarmsPage::CListAlarmsPage(int index, CWizardSession& session, PageSwitcher& pages,
                                 const AlarmPageTexts& texts, QWidget* parent)
    : CAlarmsPageOf(index, session, pages, texts, parent), highList_(new QComboBox(this)),
      lowList_(new QComboBox(this))
{
    Place(highList_, kLevelX, kHighRowY, 76, 12);
    Place(lowList_, kLevelX, kLowRowY, 76, 12);
    LimitVisibleRows(highList_);
    LimitVisibleRows(lowList_);
    SetTabOrder({HighEnableBox(), LowEnableBox(), highList_, HighHoldBox(), lowList_, LowHoldBox()});
}

void CListAlarmsPage::LoadControls()
{
    const CListAlarmsLogic& logic = Logic();
    LoadRows(highList_, logic.Rows, logic.HighRow);
    LoadRows(lowList_, logic.Rows, logic.LowRow);
    LoadBoxes();
}

void CListAlarmsPage::StoreControls()
{
    CListAlarmsLogic& logic = Logic();
    logic.HighRow = highList_->currentIndex();
    logic.LowRow = lowList_->currentIndex();
    StoreHolds();
}

QWidget* CListAlarmsPage::HighLevel() const { return highList_; }
QWidget* CListAlarmsPage::LowLevel() const { return lowList_; }

void CListAlarmsPage::OnNext()
{
    StoreControls();
    Follow(Logic().Next());
}

void CListAlarmsPage::OnBack()
{
    StoreControls();
    Follow(Logic().Back());
}

CSetupAlarmsForm::CSetupAlarmsForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CListAlarmsFormOf(wizard_page::Alarms, session, pages, TemperatureTexts(), parent)
{
    setObjectName("SetupAlarmsPage");
}

CSetupRHAlarmsForm::CSetupRHAlarmsForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CListAlarmsFormOf(wizard_page::RhAlarms, session, pages,
                        {"Select the Humidity Alarms to be set, otherwise click 'Next'", {}, "High rh Alarm",
                         "Low rh Alarm", "humidity", "High rh Alarm:-", "Low rh Alarm:-"},
                        parent)
{
    setObjectName("SetupRHAlarmsPage");
}

CSetupLiteAlarmsForm::CSetupLiteAlarmsForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CListAlarmsFormOf(wizard_page::LiteAlarms, session, pages, TemperatureTexts(), parent)
{
    setObjectName("SetupLiteAlarmsPage");
}

// ---- CSetupVoltageAlarmsForm ------------------------------------------------------

CSetupVoltageAlarmsForm::CSetupVoltageAlarmsForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CAlarmsPageOf(wizard_page::VoltageAlarms, session, pages,
                  {"Select the Alarms to be set, otherwise click 'Next'", {}, "High Alarm", "Low Alarm", "value",
                   "High Alarm:-", "Low Alarm:-"},
                  parent),
      logic_(session), highField_(new CNumericEdit(this)), lowField_(new CNumericEdit(this)),
      highUnit_(new QLabel(this)), lowUnit_(new QLabel(this)), disableLeds_(new QCheckBox("Disable LEDs", this))
{
    setObjectName("SetupVoltageAlarmsPage");
    Place(highField_, kLevelX, kHighRowY, 50, 12);
    Place(lowField_, kLevelX, kLowRowY, 50, 12);
    Place(highUnit_, kLevelX + 54, kHighRowY + 2, 26, 8);
    Place(lowUnit_, kLevelX + 54, kLowRowY + 2, 26, 8);
    FitTextHeight(highUnit_);
    FitTextHeight(lowUnit_);
    Place(disableLeds_, kLevelX, 44, 70, 10);
    SetTabOrder({HighEnableBox(), LowEnableBox(), disableLeds_, highField_, HighHoldBox(), lowField_, LowHoldBox()});
    connect(disableLeds_, &QCheckBox::clicked, this, [this](bool on) {
        logic_.OnLedsDisabled(on);
        disableLeds_->setChecked(logic_.LedsDisabled);
    });
}

void CSetupVoltageAlarmsForm::LoadControls()
{
    highField_->ShowField(logic_.High);
    lowField_->ShowField(logic_.Low);
    highUnit_->setText(FromCp1252(logic_.UnitsText));
    lowUnit_->setText(FromCp1252(logic_.UnitsText));
    disableLeds_->setChecked(logic_.LedsDisabled);
    LoadBoxes();
}

void CSetupVoltageAlarmsForm::StoreControls()
{
    highField_->TakeTyping();
    lowField_->TakeTyping();
    logic_.High.Text = ToCp1252(highField_->text());
    logic_.Low.Text = ToCp1252(lowField_->text());
    StoreHolds();
}

QWidget* CSetupVoltageAlarmsForm::HighLevel() const { return highField_; }
QWidget* CSetupVoltageAlarmsForm::LowLevel() const { return lowField_; }

void CSetupVoltageAlarmsForm::OnNext()
{
    StoreControls();
    Follow(logic_.Next());
}

void CSetupVoltageAlarmsForm::OnBack() { Follow(logic_.Back()); }
