#pragma once
// Page 5, stop and download: shows how many readings the stopped logger holds
// and, on "OK", reads them, saves them as a download file and opens the file in
// the graph program.

#include "desktop/archive_setting.h"
#include "desktop/desktop_services.h"
#include "desktop/form_page.h"
#include "logger/calendar.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class CLogger;
class CUsbLink;
class QLabel;
class QProgressBar;
class QPushButton;
class ReadingBuffer;
class SavedLogRecord;

class CStopInfoForm final : public CFormPage {
    Q_OBJECT
public:
    CStopInfoForm(CLogger& logger, CUsbLink& link, ReadingBuffer& readings, const CDesktopServices& services,
                  PageSwitcher& pages, QWidget* parent = nullptr);

    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QLabel* ReadingsText() const { return readingsText_; }
    QProgressBar* Progress() const { return progress_; }

    // Where a saved download is noted; none (the default) notes nothing.
    void SetSavedLogRecord(SavedLogRecord* record) { savedLogs_ = record; }
    // The archive a saved download is filed in, asked at each download; none
    // (the default) files nothing.
    void SetArchive(ArchiveChoiceSource archive) { archive_ = std::move(archive); }
    // Called before the settings are read to keep the link on that one logger
    // until the readings are in, so that one plugged in while the save dialog
    // is open is never read in its place; none (the default) keeps nothing.
    void SetLoggerHold(std::function<void()> hold) { holdLogger_ = std::move(hold); }

    // Whether the save dialog's name names the logger: when it was chosen
    // from several attached; none (the default) never names it.
    void SetLoggerNamedInFileName(std::function<bool()> named) { loggerNamed_ = std::move(named); }

    // "KALMOR %m-%d-%Y" of today: the name the save dialog proposes.
    static QString DefaultFileName(const CalendarTime& today);
    // "Fridge One 000011101 %m-%d-%Y" of today, for a logger chosen from
    // several, so that each one's download has a name of its own; name is
    // code page 1252, and loses the characters a file name cannot hold.
    static QString DefaultFileName(const CalendarTime& today, std::string_view name, std::uint32_t serialNumber);

public slots:
    void OnOK();
    void OnCancel();

protected:
    void OnUpdate() override;

private:
    enum class Outcome { Saved, Abandoned, WriteFailed };
    // Reads the readings and saves them; path is set when Saved.
    Outcome Download(QString& path);
    void ShowProgress(std::size_t blocksDone, std::size_t blocksTotal);

    CLogger& logger_;
    CUsbLink& link_;
    ReadingBuffer& readings_;
    CDesktopServices services_;
    PageSwitcher& pages_;
    SavedLogRecord* savedLogs_ = nullptr;
    ArchiveChoiceSource archive_;
    std::function<void()> holdLogger_;
    std::function<bool()> loggerNamed_;
    QLabel* nameText_;
    QLabel* readingsText_;
    QProgressBar* progress_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
