#include "status_download/status_info_form.h"

#include "desktop/cp1252.h"
#include "factory/calibration_texts.h"
#include "factory/factory_cal_dlg.h"
#include "logger/logger.h"
#include "logger/prompter.h"
#include "status_download/status_texts.h"
#include "usb/logger_transactions.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMainMenuPage = 0;
constexpr int kFirstRowY = 24;
constexpr int kRowHeight = 10;

} // namespace

CStatusInfoForm::CStatusInfoForm(CLogger& logger, CUsbLink& link, const CDesktopServices& services,
                                 PageSwitcher& pages, QWidget* parent, FactoryCalMemory* factory)
    : CFormPage(parent), logger_(logger), link_(link), services_(services), pages_(pages), factory_(factory),
      factoryCal_(new QPushButton("Factory Cal...", this)), stats_(new QPushButton("Stats", this)),
      refresh_(new QPushButton("Refresh", this)), ok_(new QPushButton("OK", this))
{
    setObjectName("StatusPage");
    AddPictureAndFrame(kFrameHeightAboveButtons);

    for (std::size_t row = 0; row < kRows; ++row) {
        labels_[row] = new QLabel(this);
        texts_[row] = new QLabel(this);
    }
    // The heading spans the group; the rows below pair a right-aligned label with its value.
    Place(texts_[0], 88, 10, 198, 9);
    labels_[0]->hide();
    for (int row = 1; row < kRows; ++row) {
        const int y = kFirstRowY + (row - 1) * kRowHeight;
        QLabel* label = RowLabel(row);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Place(label, 86, y, 92, 9);
        Place(RowText(row), 182, y, 106, 9);
    }
    const std::array<std::string_view, kRows - 1> fixedLabels{
        status_label::MeasurementMode, status_label::Status, status_label::StartTime, status_label::StartDate,
        status_label::Readings, status_label::SampleRate, {}, {}, {}, status_label::SerialNumber,
        status_label::Firmware};
    for (std::size_t i = 0; i < fixedLabels.size(); ++i)
        labels_[i + 1]->setText(FromCp1252(fixedLabels[i]));

    Place(factoryCal_, 81, 154, 54, 14);
    Place(stats_, 139, 154, 37, 14);
    Place(refresh_, 180, 154, 54, 14);
    Place(ok_, 238, 154, 54, 14);
    factoryCal_->setVisible(factory_ != nullptr);
    stats_->setVisible(factory_ != nullptr);
    ok_->setDefault(true);
    setFocusProxy(ok_);

    connect(factoryCal_, &QPushButton::clicked, this, &CStatusInfoForm::OnFactoryCal);
    connect(stats_, &QPushButton::clicked, this, &CStatusInfoForm::OnStats);
    connect(refresh_, &QPushButton::clicked, this, &CStatusInfoForm::OnRefresh);
    connect(ok_, &QPushButton::clicked, this, &CStatusInfoForm::OnOK);
}

void CStatusInfoForm::OnUpdate()
{
    const StatusTexts t = BuildStatusTexts(logger_, services_.Time, services_.Dates);
    const std::array<const std::string*, kRows> values{
        &t.Heading,   &t.MeasurementMode, &t.Status,   &t.StartTime,    &t.StartDate, &t.Readings,
        &t.SampleRate, &t.Scale,          &t.HighAlarm, &t.LowAlarm,    &t.SerialNumber, &t.Firmware};
    for (std::size_t row = 0; row < kRows; ++row)
        texts_[row]->setText(FromCp1252(*values[row]));
    labels_[7]->setText(FromCp1252(t.ScaleLabel));
    labels_[8]->setText(FromCp1252(t.HighAlarmLabel));
    labels_[9]->setText(FromCp1252(t.LowAlarmLabel));
}

void CStatusInfoForm::OnRefresh()
{
    if (ReadLogger(logger_, link_, services_.Prompt))
        Update();
}

void CStatusInfoForm::OnOK() { pages_.ShowPage(kMainMenuPage); }

void CStatusInfoForm::OnFactoryCal()
{
    if (factory_ == nullptr || !ReadLogger(logger_, link_, services_.Prompt))
        return;
    if (const std::optional<std::string> problem = CalibrationCheck(logger_.Settings))
        services_.Prompt.Ask(*problem, MessageIcon::Warning, MessageButtons::Ok);
    {
        CFactoryCalDlg dialog(logger_, link_, services_, *factory_, this);
        dialog.exec();
    }
    if (ReadLogger(logger_, link_, services_.Prompt))
        Update();
}

void CStatusInfoForm::OnStats()
{
    if (factory_ == nullptr || !ReadLogger(logger_, link_, services_.Prompt))
        return;
    Update();
    services_.Prompt.Ask(CalibrationReport(logger_.Settings), MessageIcon::Information, MessageButtons::Ok);
}
