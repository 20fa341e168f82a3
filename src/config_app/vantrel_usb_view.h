#pragma once
// Page 0, the main menu: three picture buttons for the main tasks, and the four
// logger commands of the Options menu. Each logger command reads the attached
// logger, warns about its battery and sensor, makes sure a running log is not
// stopped by accident and then shows the page of its task.

#include "desktop/desktop_services.h"
#include "desktop/form_page.h"

#include <functional>
#include <vector>

class CLogger;
class CLoggerPicker;
class LoggerSettings;
class CUsbLink;
class SavedLogRecord;
class QLabel;
class QPushButton;
struct AttachedLogger;
struct Message;

class CVantrelUSBView final : public CFormPage {
    Q_OBJECT
public:
    CVantrelUSBView(CLogger& logger, CUsbLink& link, const CDesktopServices& services, PageSwitcher& pages,
                    QWidget* parent = nullptr);

    // Where the set-up looks for the logs this computer saved; none looks nothing up.
    void SetSavedLogRecord(SavedLogRecord* record) { savedLogs_ = record; }
    // Which of several attached loggers each command uses; none talks to the
    // first logger found.
    void SetLoggerPicker(CLoggerPicker* picker) { picker_ = picker; }
    // Told of each stop the logger accepted, with the block read back; the
    // program files it as the logger's record.
    void SetStopRecorder(std::function<void(const LoggerSettings&)> recorder) { stopped_ = std::move(recorder); }

    QPushButton* SetupButton() const { return setupButton_; }
    QPushButton* StopAndDownloadButton() const { return stopButton_; }
    QPushButton* ViewPreviousGraphButton() const { return graphButton_; }
    // The line that says which loggers are attached; hidden until the first list.
    QLabel* AttachedLabel() const { return attachedLabel_; }
    void ShowAttached(const std::vector<AttachedLogger>& loggers);

signals:
    // The logger the command works on, when it was chosen from several
    // ("Fridge One (000011101)"); empty when the command ends on the menu or
    // one logger is attached.
    void TaskLoggerNamed(const QString& logger);

public slots:
    void OnSetup();
    void OnStopAndDownload();
    void OnViewPreviousGraph();
    void OnCurrentStatus();

protected:
    void OnInitialUpdate() override;

private:
    // Settles which logger the command uses and names it; false when the
    // command stops.
    bool ChooseLogger();
    // A command that stays on the menu names no logger any more.
    void EndCommand();
    void SetUp();
    void StopAndDownload();
    // Reads the logger and shows the warnings; false when the logger could not be read.
    bool PrepareLogger();
    // Asks the question for a running log and stops it on Yes; true when the command goes on.
    bool StopIfLogging(const Message& delayed, const Message& pushButton, const Message& logging);

    CLogger& logger_;
    CUsbLink& link_;
    CDesktopServices services_;
    PageSwitcher& pages_;
    SavedLogRecord* savedLogs_ = nullptr;
    CLoggerPicker* picker_ = nullptr;
    QPushButton* setupButton_;
    QPushButton* stopButton_;
    QPushButton* graphButton_;
    QLabel* attachedLabel_;
    std::function<void(const LoggerSettings&)> stopped_;
};
