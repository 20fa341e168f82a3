#pragma once
// The configuration program: the logger object and the readings buffer, the
// main window with its table of 20 pages, and the switch between them.

#include "archive/archive_event.h"
#include "config_app/vantrel_usb_doc.h"
#include "desktop/archive_setting.h"
#include "desktop/desktop_services.h"
#include "desktop/form_page.h"
#include "factory/factory_calibration.h"
#include "logger/logger.h"
#include "logger/reading_buffer.h"
#include "setup_wizard/wizard_session.h"
#include "usb/usb_link.h"

#include <array>
#include <memory>
#include <optional>

class CAttachedMonitor;
class CLoggerPicker;
class CMainFrame;
class SavedLogRecord;

class CVantrelUSBApp final : public PageSwitcher {
public:
    static constexpr int kPageCount = 20;
    // Page indices the program itself names.
    static constexpr int kMainMenuPage = 0;
    static constexpr int kUnusedPage = 9;

    // The zone must fit the services' clock: the computer's time zone for its
    // clock, no daylight saving for a simulated logger's clock.
    CVantrelUSBApp(UsbDriver& driver, const CDesktopServices& services, const LocalTimeZone& zone);
    ~CVantrelUSBApp() override;
    CVantrelUSBApp(const CVantrelUSBApp&) = delete;
    CVantrelUSBApp& operator=(const CVantrelUSBApp&) = delete;

    // Shows the factory's buttons on the status page; before InitInstance.
    void EnableFactoryFunctions() { factory_.emplace(); }
    // Where downloads note the logs they saved and the set-up looks them up;
    // before InitInstance. Without one nothing is noted or looked up.
    void UseSavedLogRecord(SavedLogRecord* record) { savedLogs_ = record; }
    // The archive each saved download is filed in; before InitInstance. Without
    // one nothing is filed.
    void UseArchive(ArchiveChoiceSource archive) { archive_ = std::move(archive); }
    // Which of several attached loggers each logger command uses; before
    // InitInstance. Without one the commands talk to the first logger found.
    void UseLoggerPicker(CLoggerPicker* picker) { picker_ = picker; }

    // Creates the window and every page and shows the main menu.
    void InitInstance();

    CFormPage* ShowPage(int index) override;

    int CurrentPageIndex() const { return currentPage_; }
    // The page of a slot, or null for an empty slot or an index outside the table.
    CFormPage* Page(int index) const;
    CMainFrame& MainFrame() const { return *frame_; }
    // What keeps the main menu's list of attached loggers; null without a logger choice.
    CAttachedMonitor* AttachedMonitor() const { return monitor_; }
    CLogger& Logger() { return logger_; }
    ReadingBuffer& Readings() { return readings_; }
    CWizardSession& Wizard() { return wizard_; }

    void ShowAbout();

private:
    // Files what the program just did to a logger in the archive, under the
    // archive's program name; a warning when it waits in the spool. Without an
    // archive nothing is filed.
    void RecordEvent(ArchiveEvent event);

    CFormPage* CreatePage(int index);

    CDesktopServices services_;
    CLogger logger_;
    ReadingBuffer readings_;
    CUsbLink link_;
    // What the set-up pages share: the logger, the link and the clock flags.
    CWizardSession wizard_;
    CVantrelUSBDoc doc_;
    std::unique_ptr<CMainFrame> frame_;
    std::array<CFormPage*, kPageCount> pages_{};
    int currentPage_ = kMainMenuPage;
    // What the factory calibration remembers for the run, when the factory uses the program.
    std::optional<FactoryCalMemory> factory_;
    SavedLogRecord* savedLogs_ = nullptr;
    ArchiveChoiceSource archive_;
    CLoggerPicker* picker_ = nullptr;
    CAttachedMonitor* monitor_ = nullptr; // a child of the frame
};
