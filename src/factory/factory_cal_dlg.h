#pragma once
// The factory calibration dialog: the window over CFactoryCalibration. It binds
// the controls to the dialog's logic and runs each button's operation with the
// waits on timers, the dialog disabled meanwhile, so that the window keeps
// painting and no other handler runs in the middle of an operation.

#include "desktop/desktop_services.h"
#include "factory/factory_calibration.h"

#include <QDialog>

#include <map>
#include <memory>

class CUsbLink;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class CFactoryCalDlg final : public QDialog, private FactoryCalUi {
    Q_OBJECT
public:
    // scheduler runs the waits; null: the dialog's own timers.
    CFactoryCalDlg(CLogger& logger, CUsbLink& link, const CDesktopServices& services, FactoryCalMemory& memory,
                   QWidget* parent = nullptr, FactoryScheduler* scheduler = nullptr);
    ~CFactoryCalDlg() override;

    QWidget* Control(FactoryControl c) const { return controls_.at(c); }
    QTimer* LiveTimer1() const { return timer1_; }
    QTimer* LiveTimer2() const { return timer2_; }
    // An operation is running: the dialog is disabled and ignores its timers.
    bool Busy() const { return busy_; }
    const CFactoryCalibration& Logic() const { return *logic_; }

public slots:
    void accept() override;
    void reject() override;
    void OnLiveTimer1();
    void OnLiveTimer2();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class CSyncingScheduler;

    std::optional<std::string> ChooseRecordFile(const std::string& proposedName) override;
    void SetBusy(bool busy) override;

    void Build();
    QPushButton* AddButton(FactoryControl c, const char* text);
    QLineEdit* AddEdit(FactoryControl c);
    QLabel* AddLabel(FactoryControl c);
    void Run(CFactoryOperation operation);
    void Sync();
    void SyncTimers();

    CDesktopServices services_;
    std::unique_ptr<CSyncingScheduler> scheduler_;
    std::unique_ptr<CFactoryCalibration> logic_;
    std::map<FactoryControl, QWidget*> controls_;
    QTimer* timer1_;
    QTimer* timer2_;
    int timerStartsSeen_ = 0;
    bool busy_ = false;
    int busyCursors_ = 0;
};
