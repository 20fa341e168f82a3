#pragma once
// The pages that settle how the logger behaves: CSetupLCDForm (display and
// storage, type 12) and CSetupStorageModeForm (storage, type 13).

// The Qt headers come first: moc cannot read <compare> without them.
#include "wizard_pages/wizard_page.h"
#include "setup_wizard/start_pages.h"

class QButtonGroup;
class QRadioButton;

// What the two pages share: the choice of what the logger does when its memory
// is full, "Logger stops (recommended)" or overwriting the oldest readings.
class CStorageChoicePage : public CWizardPage {
    Q_OBJECT
public:
    QRadioButton* StorageButton(int choice) const;

protected:
    CStorageChoicePage(int index, CWizardSession& session, PageSwitcher& pages, QWidget* parent);

    // Places the choices from y down; the second takes two lines.
    void AddStorageChoices(int y);
    QButtonGroup* StorageChoices() const { return storage_; }

private:
    QButtonGroup* storage_;
};

class CSetupLCDForm final : public CStorageChoicePage {
    Q_OBJECT
public:
    CSetupLCDForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    // "LCD Off", "LCD On for 30 seconds after button press", "LCD Always On".
    QRadioButton* DisplayButton(int choice) const;
    void OnNext() override;
    void OnBack() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;

private:
    CSetupLCDLogic logic_;
    QButtonGroup* display_;
};

class CSetupStorageModeForm final : public CStorageChoicePage {
    Q_OBJECT
public:
    CSetupStorageModeForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    void OnNext() override;
    void OnBack() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;

private:
    CSetupStorageModeLogic logic_;
};
