#include "wizard_pages/mode_forms.h"

#include <QButtonGroup>
#include <QRadioButton>

#include <functional>

namespace {

constexpr int kTextX = 88;
constexpr int kTextWidth = 202;
constexpr int kButtonX = 94;

// Adds the storage choices from y down; the second takes two lines.
QButtonGroup* AddStorageChoices(QWidget* page, const std::function<void(QWidget*, int, int, int, int)>& place,
                                int y)
{
    auto* group = new QButtonGroup(page);
    auto* stop = new QRadioButton("Logger stops (recommended)", page);
    auto* overwrite = new QRadioButton("Logger continues to log, overwriting the oldest data", page);
    place(stop, kButtonX, y, 196, 10);
    place(overwrite, kButtonX, y + 11, 196, 10);
    group->addButton(stop, 0);
    group->addButton(overwrite, 1);
    return group;
}

void Check(QButtonGroup* group, int id)
{
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}

} // namespace

// ---- CSetupLCDForm ---------------------------------------------------------------------

CSetupLCDForm::CSetupLCDForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CWizardPage(wizard_page::Lcd, session, pages, Forward::Next, parent), logic_(session),
      display_(new QButtonGroup(this))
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
    storage_ = AddStorageChoices(
        this, [this](QWidget* w, int x, int y, int width, int height) { Place(w, x, y, width, height); }, 97);
    AddText("when full", kButtonX + 12, 118, 180);
    AddText("WARNING: If data is overwritten it cannot be recovered.", kTextX, 132, kTextWidth);
    setFocusProxy(display_->button(0));
}

QRadioButton* CSetupLCDForm::DisplayButton(int choice) const
{
    return static_cast<QRadioButton*>(display_->button(choice));
}

QRadioButton* CSetupLCDForm::StorageButton(int choice) const
{
    return static_cast<QRadioButton*>(storage_->button(choice));
}

void CSetupLCDForm::LoadControls()
{
    Check(display_, logic_.Display);
    Check(storage_, logic_.Storage);
}

void CSetupLCDForm::OnNext()
{
    logic_.Display = display_->checkedId();
    logic_.Storage = storage_->checkedId();
    Follow(logic_.Next());
}

void CSetupLCDForm::OnBack() { Follow(logic_.Back()); }

// ---- CSetupStorageModeForm -----------------------------------------------------------

CSetupStorageModeForm::CSetupStorageModeForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent)
    : CWizardPage(wizard_page::StorageMode, session, pages, Forward::Next, parent), logic_(session)
{
    setObjectName("SetupStorageModePage");
    AddText("Select how the logger should perform when full.", kTextX, 10, kTextWidth);
    storage_ = AddStorageChoices(
        this, [this](QWidget* w, int x, int y, int width, int height) { Place(w, x, y, width, height); }, 22);
    AddText("when full", kButtonX + 12, 43, 180);
    AddText("A logger set to stop when full can record a maximum", kTextX, 60, kTextWidth);
    AddText("of 16,382 reading per channel. Once it has stopped", kTextX, 69, kTextWidth);
    AddText("it records nothing more.", kTextX, 78, kTextWidth);
    AddText("A logger set to overwrite keeps", kTextX, 92, kTextWidth);
    AddText("the last 16,382 readings per channel.", kTextX, 101, kTextWidth);
    AddText("Data overwritten, including data that triggered an", kTextX, 115, kTextWidth);
    AddText("alarm condition, is lost for good.", kTextX, 124, kTextWidth);
    setFocusProxy(storage_->button(0));
}

QRadioButton* CSetupStorageModeForm::StorageButton(int choice) const
{
    return static_cast<QRadioButton*>(storage_->button(choice));
}

void CSetupStorageModeForm::LoadControls() { Check(storage_, logic_.Storage); }

void CSetupStorageModeForm::OnNext()
{
    logic_.Storage = storage_->checkedId();
    Follow(logic_.Next());
}

void CSetupStorageModeForm::OnBack() { Follow(logic_.Back()); }
