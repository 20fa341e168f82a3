#pragma once
// The pages that settle how the logger behaves: CSetupLCDForm (display and
// storage, type 12) and CSetupStorageModeForm (storage, type 13).

// The Qt headers come first: moc cannot read <compare> without them.
#include "wizard_pages/wizard_page.h"
#include "setup_wizard/start_pages.h"

class QButtonGroup;
class QRadioButton;

class CSetupLCDForm final : public CWizardPage {
    Q_OBJECT
public:
    CSetupLCDForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    // "LCD Off", "LCD On for 30 seconds after button press", "LCD Always On".
    QRadioButton* DisplayButton(int choice) const;
    // "Logger stops (recommended)", then overwriting.
    QRadioButton* StorageButton(int choice) const;
    void OnNext() override;
    void OnBack() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;

private:
    CSetupLCDLogic logic_;
    QButtonGroup* display_;
    QButtonGroup* storage_;
};

class CSetupStorageModeForm final : public CWizardPage {
    Q_OBJECT
public:
    CSetupStorageModeForm(CWizardSession& session, PageSwitcher& pages, QWidget* parent = nullptr);

    QRadioButton* StorageButton(int choice) const;
    void OnNext() override;
    void OnBack() override;

protected:
    void RefreshLogic() override { logic_.Refresh(); }
    void LoadControls() override;

private:
    CSetupStorageModeLogic logic_;
    QButtonGroup* storage_;
};
