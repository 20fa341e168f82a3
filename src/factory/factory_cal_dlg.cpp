#include "factory/factory_cal_dlg.h"

#include "desktop/cp1252.h"
#include "desktop/file_dialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using enum FactoryControl;

// Shows what a step has done before each wait, then waits on a timer (or the
// scheduler a test gives).
class CFactoryCalDlg::CSyncingScheduler final : public FactoryScheduler {
public:
    CSyncingScheduler(CFactoryCalDlg& dialog, FactoryScheduler* inner) : dialog_(dialog), inner_(inner) {}

    void After(int milliseconds, std::function<void()> next) override
    {
        dialog_.Sync();
        if (inner_ != nullptr)
            inner_->After(milliseconds, std::move(next));
        else
            QTimer::singleShot(milliseconds, &dialog_, std::move(next));
    }

private:
    CFactoryCalDlg& dialog_;
    FactoryScheduler* inner_;
};

CFactoryCalDlg::CFactoryCalDlg(CLogger& logger, CUsbLink& link, const CDesktopServices& services,
                               FactoryCalMemory& memory, QWidget* parent, FactoryScheduler* scheduler)
    : QDialog(parent), services_(services), scheduler_(std::make_unique<CSyncingScheduler>(*this, scheduler)),
      logic_(std::make_unique<CFactoryCalibration>(
          FactoryCalServices{logger, link, services.Prompt, services.Time, services.Dates, *this}, memory)),
      timer1_(new QTimer(this)), timer2_(new QTimer(this))
{
    setObjectName("FactoryCalDlg");
    setWindowTitle(FromCp1252(CFactoryCalibration::kTitle));
    timer1_->setInterval(CFactoryCalibration::kLiveTimerMs);
    timer2_->setInterval(CFactoryCalibration::kLiveTimerMs);
    connect(timer1_, &QTimer::timeout, this, &CFactoryCalDlg::OnLiveTimer1);
    connect(timer2_, &QTimer::timeout, this, &CFactoryCalDlg::OnLiveTimer2);
    Build();
    Run(logic_->Open());
}

CFactoryCalDlg::~CFactoryCalDlg()
{
    while (busyCursors_ > 0)
        SetBusy(false);
}

QPushButton* CFactoryCalDlg::AddButton(FactoryControl c, const char* text)
{
    auto* button = new QPushButton(text, this);
    button->setAutoDefault(false);
    controls_[c] = button;
    return button;
}

QLineEdit* CFactoryCalDlg::AddEdit(FactoryControl c)
{
    auto* edit = new QLineEdit(this);
    connect(edit, &QLineEdit::textEdited, this, [this, c](const QString& text) { logic_->SetText(c, ToCp1252(text)); });
    controls_[c] = edit;
    return edit;
}

QLabel* CFactoryCalDlg::AddLabel(FactoryControl c)
{
    auto* label = new QLabel(this);
    label->setMinimumWidth(fontMetrics().horizontalAdvance("00000 Avg"));
    controls_[c] = label;
    return label;
}

void CFactoryCalDlg::Build()
{
    auto* layout = new QVBoxLayout(this);

    auto* levels = new QGridLayout;
    levels->addWidget(AddButton(SetBattLow, "Set Batt Low"), 0, 1);
    levels->addWidget(AddLabel(BatteryText), 0, 2);
    levels->addWidget(AddButton(UpdateBatteryOnly, "Update Battery Only"), 0, 3);
    levels->addWidget(AddEdit(Level1Edit), 1, 0);
    levels->addWidget(AddButton(SetLevel1, "Set Level 1"), 1, 1);
    levels->addWidget(AddLabel(Level1Text), 1, 2);
    levels->addWidget(AddEdit(Level2Edit), 2, 0);
    levels->addWidget(AddButton(SetLevel2, "Set Level 2"), 2, 1);
    levels->addWidget(AddLabel(Level2Text), 2, 2);
    layout->addLayout(levels);

    auto* voltage = new QGroupBox("VT-USB-V / Kalmor", this);
    auto* voltageLayout = new QGridLayout(voltage);
    voltageLayout->addWidget(new QLabel("Cap Scalar:-", voltage), 0, 0);
    voltageLayout->addWidget(AddEdit(CapScalarEdit), 0, 1);
    auto* voltageRadio = new QRadioButton("Voltage (6)", this);
    auto* kalmorRadio = new QRadioButton("Kalmor (130)", this);
    controls_[VoltageRadio] = voltageRadio;
    controls_[KalmorRadio] = kalmorRadio;
    voltageLayout->addWidget(voltageRadio, 1, 0);
    voltageLayout->addWidget(kalmorRadio, 1, 1);
    voltageLayout->addWidget(AddButton(UpdateDefaultsOnly, "Update Defaults Only"), 2, 0);
    voltageLayout->addWidget(AddLabel(ExistingText), 2, 1);
    layout->addWidget(voltage);

    auto* thermocouple = new QGroupBox("VT-USB-K", this);
    auto* thermocoupleLayout = new QGridLayout(thermocouple);
    thermocoupleLayout->addWidget(AddEdit(Level3Edit), 0, 0);
    thermocoupleLayout->addWidget(AddButton(SetLevel3, "Set Level 3"), 0, 1);
    thermocoupleLayout->addWidget(AddLabel(Level3Text), 0, 2);
    thermocoupleLayout->addWidget(AddEdit(RawLevel3Edit), 0, 3);
    thermocoupleLayout->addWidget(AddEdit(Level4Edit), 1, 0);
    thermocoupleLayout->addWidget(AddButton(SetLevel4, "Set Level 4"), 1, 1);
    thermocoupleLayout->addWidget(AddLabel(Level4Text), 1, 2);
    thermocoupleLayout->addWidget(AddEdit(RawLevel4Edit), 1, 3);
    layout->addWidget(thermocouple);

    auto* serial = new QGridLayout;
    serial->addWidget(new QLabel("Enter Serial Number", this), 0, 0);
    QLineEdit* serialEdit = AddEdit(SerialEdit);
    serialEdit->setMaxLength(9);
    serial->addWidget(serialEdit, 0, 1);
    serial->addWidget(AddButton(UpdateSerial, "Update Serial"), 0, 2);
    serial->addWidget(new QLabel("(Max 9 Digits)", this), 1, 1);
    layout->addLayout(serial);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(AddButton(Cancel, "Cancel"));
    bottom->addStretch(1);
    bottom->addWidget(AddButton(ClearRecord, "Clear && Record"));
    bottom->addWidget(AddButton(SetCal, "Set Cal"));
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const auto on = [this](FactoryControl c, auto handler) {
        connect(static_cast<QPushButton*>(controls_.at(c)), &QPushButton::clicked, this, handler);
    };
    on(SetBattLow, [this] { Run(logic_->OnSetBattLow()); });
    on(UpdateBatteryOnly, [this] { Run(logic_->OnUpdateBatteryOnly()); });
    on(SetLevel1, [this] { Run(logic_->OnSetLevel(1)); });
    on(SetLevel2, [this] { Run(logic_->OnSetLevel(2)); });
    on(SetLevel3, [this] { Run(logic_->OnSetLevel(3)); });
    on(SetLevel4, [this] { Run(logic_->OnSetLevel(4)); });
    on(SetCal, [this] { Run(logic_->OnSetCal()); });
    on(UpdateDefaultsOnly, [this] { Run(logic_->OnUpdateDefaultsOnly()); });
    on(UpdateSerial, [this] { Run(logic_->OnUpdateSerial()); });
    on(ClearRecord, [this] { Run(logic_->OnClearAndRecord()); });
    on(Cancel, [this] { reject(); });
    connect(voltageRadio, &QRadioButton::clicked, this, [this] {
        logic_->OnVoltage();
        Sync();
    });
    connect(kalmorRadio, &QRadioButton::clicked, this, [this] {
        logic_->OnKalmor();
        Sync();
    });
}

void CFactoryCalDlg::Sync()
{
    for (const auto& [c, widget] : controls_) {
        widget->setEnabled(logic_->Enabled(c));
        widget->setVisible(CFactoryCalibration::Visible(c));
        const QString text = FromCp1252(logic_->Text(c));
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit != nullptr && edit->text() != text)
            edit->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
    }
    for (const auto& [c, kalmor] : {std::pair{VoltageRadio, false}, std::pair{KalmorRadio, true}}) {
        auto* radio = static_cast<QRadioButton*>(controls_.at(c));
        // Exclusive radio buttons cannot all be cleared; neither is chosen until the logic chooses one.
        radio->setAutoExclusive(logic_->RadioSelected());
        radio->setChecked(logic_->RadioSelected() && logic_->KalmorSelected() == kalmor);
    }
    SyncTimers();
}

void CFactoryCalDlg::SyncTimers()
{
    const bool restarted = logic_->TimerStarts() != timerStartsSeen_;
    timerStartsSeen_ = logic_->TimerStarts();
    const ::LiveTimer running = logic_->RunningTimer();
    for (const auto& [timer, which] : {std::pair{timer1_, ::LiveTimer::Level1}, std::pair{timer2_, ::LiveTimer::Level2}}) {
        if (running != which)
            timer->stop();
        else if (restarted || !timer->isActive())
            timer->start();
    }
}

void CFactoryCalDlg::Run(CFactoryOperation operation)
{
    if (busy_)
        return;
    busy_ = true;
    setEnabled(false);
    CFactoryOperation::Run(std::move(operation), *scheduler_, [this] {
        busy_ = false;
        setEnabled(true);
        Sync();
        if (logic_->CloseRequested())
            QDialog::accept();
    });
}

void CFactoryCalDlg::OnLiveTimer1()
{
    if (!busy_)
        Run(logic_->OnLiveTimer(::LiveTimer::Level1));
}

void CFactoryCalDlg::OnLiveTimer2()
{
    if (!busy_)
        Run(logic_->OnLiveTimer(::LiveTimer::Level2));
}

void CFactoryCalDlg::accept()
{
    if (busy_)
        return;
    logic_->OnClose();
    SyncTimers();
    QDialog::accept();
}

void CFactoryCalDlg::reject()
{
    if (busy_)
        return;
    logic_->OnClose();
    SyncTimers();
    QDialog::reject();
}

void CFactoryCalDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<std::string> CFactoryCalDlg::ChooseRecordFile(const std::string& proposedName)
{
    FileDialogRequest request;
    request.Filters = {{"VT-USB Calibration Record", {"*.txt"}}, {"All Files", {"*.*"}}};
    request.DefaultSuffix = "txt";
    request.InitialName = QString::fromStdString(proposedName);
    request.ConfirmOverwrite = false;
    request.MustExist = false;
    const std::optional<QString> chosen = services_.Files.SaveFile(request);
    if (!chosen)
        return std::nullopt;
    return chosen->toStdString();
}

void CFactoryCalDlg::SetBusy(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        ++busyCursors_;
    } else if (busyCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyCursors_;
    }
}
