#pragma once
// The page that ends a set-up: the logger has been configured; "OK" leads back
// to the main menu.

// The Qt headers come first: moc cannot read <compare> without them.
#include "desktop/form_page.h"
#include "setup_wizard/start_pages.h"

class QLabel;
class QPushButton;

class CSetupSummaryForm final : public CFormPage {
    Q_OBJECT
public:
    explicit CSetupSummaryForm(PageSwitcher& pages, QWidget* parent = nullptr);

    QLabel* CentredLabel() const { return label_; }
    QPushButton* OkButton() const { return ok_; }

public slots:
    void OnOK();

protected:
    void OnUpdate() override;

private:
    PageSwitcher& pages_;
    CSetupSummaryLogic logic_;
    QLabel* label_;
    QPushButton* ok_;
};
