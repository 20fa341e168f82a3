#include "wizard_pages/mode_forms.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace {

constexpr int kTextX = 88;
constexpr int kTextWidth = 202;
constexpr int kButtonX = 94;

void Check(QButtonGroup* group, int id)
{
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}

} // namespace

// ---- CStorageChoicePage ----------------------------------------------------------------

CStorageChoicePage::CStorageChoicePage(int index, CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CWizardPage(index, session, pages, Forward::Next, parent), storage_(new QButtonGroup(this))
{
}

void CStorageChoicePage::AddStorageChoices(int y)
{
    auto* stop = new QRadioButton("Logger stops (recommended)", this);
    auto* overwrite = new QRadioButton("Logger continues to log, overwriting the oldest data", this);
    Place(stop, kButtonX, y, 196, 10);
    Place(overwrite, kButtonX, y + 11, 196, 10);
    AddText("when full", kButtonX + 12, y + 21, 180);
    storage_->addButton(stop, 0);
    storage_->addButton(overwrite, 1);
}

QRadioButton* CStorageChoicePage::StorageButton(int choice) const
{
    return static_cast<QRadioButton*>(storage_->button(choice));
}

// ---- CSetupLCDForm ---------------------------------------------------------------------

CSetupLCDForm::CSetupLCDForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CStorageChoicePage(wizard_page::Lcd, session, pages, parent), logic_(session), display_(new QButtonGroup(this))
{
    setObjectName("SetupLCDPage");
    AddText("Select how you would like the display to function.", kTextX, 8, kTextWidth);
    const QString displays[] = {"LCD Off", "LCD On for 30 seconds after button press", "LCD Always On"};
    for (int choice = 0; choice < 3; ++choice) {
        auto* button = new QRadioButton(displays[choice], this);
        Place(button, kButtonX, 19 + 10 * choice, 196, 10);
        display_->addButton(button, choice);
    }
    AddText("NOTE: Prolonged use of the display will reduce battery life.", kTextX, 52, kTextWidth);
    AddText("LCD response time will slow down in low temperatures.", kTextX, 61, kTextWidth);
    AddText("Normal function will return at room temperatures.", kTextX, 70, kTextWidth);
    AddText("Select how the logger should perform when full.", kTextX, 86, kTextWidth);
    AddStorageChoices(97);
    AddText("WARNING: If data is overwritten it cannot be recovered.", kTextX, 132, kTextWidth);
    SetTabOrder({display_->button(0), display_->button(1), display_->button(2), StorageButton(0), StorageButton(1)});
    setFocusProxy(display_->button(0));
}

QRadioButton* CSetupLCDForm::DisplayButton(int choice) const
{
    return static_cast<QRadioButton*>(display_->button(choice));
}

void CSetupLCDForm::LoadControls()
{
    Check(display_, logic_.Display);
    Check(StorageChoices(), logic_.Storage);
}

void CSetupLCDForm::OnNext()
{
    logic_.Display = display_->checkedId();
    logic_.Storage = StorageChoices()->checkedId();
    Follow(logic_.Next());
}

void CSetupLCDForm::OnBack() { Follow(logic_.Back()); }

// ---- CSetupStorageModeForm -----------------------------------------------------------

CSetupStorageModeForm::CSetupStorageModeForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CStorageChoicePage(wizard_page::StorageMode, session, pages, parent), logic_(session)
{
    setObjectName("SetupStorageModePage");
    AddText("Select how the logger should perform when full.", kTextX, 10, kTextWidth);
    AddStorageChoices(22);
    AddText("A logger set to stop when full can record a maximum", kTextX, 60, kTextWidth);
    AddText("of 16,382 reading per channel. Once it has stopped", kTextX, 69, kTextWidth);
    AddText("it records nothing more.", kTextX, 78, kTextWidth);
    AddText("A logger set to overwrite keeps", kTextX, 92, kTextWidth);
    AddText("the last 16,382 readings per channel.", kTextX, 101, kTextWidth);
    AddText("Data overwritten, including data that triggered an", kTextX, 115, kTextWidth);
    AddText("alarm condition, is lost for good.", kTextX, 124, kTextWidth);
    SetTabOrder({StorageButton(0), StorageButton(1)});
    setFocusProxy(StorageButton(0));
}

void CSetupStorageModeForm::LoadControls() { Check(StorageChoices(), logic_.Storage); }

void CSetupStorageModeForm::OnNext()
{
    logic_.Storage = StorageChoices()->checkedId();
    Follow(logic_.Next());
}

void CSetupStorageModeForm::OnBack() { Follow(logic_.Back()); }
