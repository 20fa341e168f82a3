#include "wizard_pages/summary_form.h"

#include "desktop/cp1252.h"
#include "wizard_pages/wizard_page.h"

#include <QLabel>
#include <QPushButton>

CSetupSummaryForm::CSetupSummaryForm(PageSwitcher& pages, QWidget* parent)
    : CFormPage(parent), pages_(pages), label_(new QLabel(this)), ok_(new QPushButton("OK", this))
{
    setObjectName("SetupSummaryPage");
    AddPictureAndFrame(kFrameHeightAboveButtons);
    auto* heading = new QLabel("The Vantrel USB Data Logger:", this);
    heading->setAlignment(Qt::AlignCenter);
    Place(heading, 88, 30, 202, 8);
    FitTextHeight(heading);
    // The centred label stands out in bold at the page's own size, so it never
    // outgrows its place whatever the font.
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    label_->setAlignment(Qt::AlignCenter);
    Place(label_, 88, 46, 202, 16);
    FitTextHeight(label_);
    auto* configured = new QLabel("has been configured successfully.", this);
    configured->setAlignment(Qt::AlignCenter);
    Place(configured, 88, 68, 202, 8);
    FitTextHeight(configured);
    auto* unplug = new QLabel("The USB cable may be disconnected now.", this);
    unplug->setAlignment(Qt::AlignCenter);
    Place(unplug, 88, 96, 202, 8);
    FitTextHeight(unplug);
    Place(ok_, 238, 154, 54, 14);
    ok_->setDefault(true);
    setFocusProxy(ok_);
    connect(ok_, &QPushButton::clicked, this, &CSetupSummaryForm::OnOK);
}

void CSetupSummaryForm::OnUpdate()
{
    logic_.Refresh();
    label_->setText(FromCp1252(logic_.Label));
}

void CSetupSummaryForm::OnOK() { pages_.ShowPage(logic_.Ok().Page); }
