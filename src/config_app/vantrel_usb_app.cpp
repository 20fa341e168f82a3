/*
 * Wires the configuration program together. InitInstance creates the main frame, the menu view and
 * every other page slot, connects the menu actions to the menu view, and sends set-up commits,
 * stops and calibration writes to RecordEvent. ShowPage does the switching between pages: it notes
 * the settings a set-up begins with, clears the task logger's name on return to the menu, and
 * refreshes all views. The picker, saved-log record, archive and factory memory must be set before
 * InitInstance, which hands them to the pages it builds.
 */
#include "config_app/vantrel_usb_app.h"

#include "archive/event_recording.h"
#include "archive/logger_events.h"
#include "desktop/about_dialog.h"
#include "config_app/attached_monitor.h"
#include "config_app/logger_picker.h"
#include "config_app/main_frame.h"
#include "config_app/vantrel_usb_view.h"
#include "logger/prompter.h"
#include "status_download/status_info_form.h"
#include "status_download/stop_info_form.h"
#include "wizard_pages/wizard_pages.h"

#include <QAction>
#include <QApplication>

// wizard_ takes services_, logger_ and link_, which are declared before it, so all three are built
// by the time it is.
CVantrelUSBApp::CVantrelUSBApp(UsbDriver& driver, const CDesktopServices& services, const LocalTimeZone& zone)
    : services_(services), link_(driver), wizard_(logger_, link_, services_.Prompt, services_.Time, zone)
{
}

CVantrelUSBApp::~CVantrelUSBApp() = default;

void CVantrelUSBApp::InitInstance()
{
    QCoreApplication::setOrganizationName("Quillon Devices");
    QCoreApplication::setApplicationName("Vantrel USB");

    frame_ = std::make_unique<CMainFrame>();
    auto* menu = new CVantrelUSBView(logger_, link_, services_, *this, frame_->ClientArea());
    menu->SetSavedLogRecord(savedLogs_);
    menu->SetLoggerPicker(picker_);
    // The same stop recorder goes to the menu view and, in factory mode, to the calibration
    // memory. A stop from either is filed under "stop" with its settings.
    const auto recordStop = [this](const LoggerSettings& settings) {
        RecordEvent(LoggerArchiveEvent("stop", {}, settings));
    };
    menu->SetStopRecorder(recordStop);
    wizard_.Committed = [this](const CWizardSession& session, const LoggerSettings& written) {
        // Entered through the menu, the set-up has noted the block it began
        // with; without it the record says nothing of a before.
        ArchiveEvent event = SetupArchiveEvent({}, session.Begun().value_or(written), written);
        // With no noted beginning, written was passed as the before as well. The before and the
        // changes are then emptied, so the record claims no earlier state.
        if (!session.Begun()) {
            event.SettingsBefore.clear();
            event.Changes.clear();
        }
        RecordEvent(std::move(event));
    };
    if (factory_) {
        factory_->RecordWritten = [this](const LoggerSettings& before, std::span<const std::uint8_t, 256> record) {
            RecordEvent(CalibrationArchiveEvent({}, before, record));
        };
        factory_->LogStopped = recordStop;
    }
    doc_.AddView(menu);
    menu->InitialUpdate();
    frame_->FitToPage(menu->PageSize());
    frame_->SetCommandPage(menu);
    // The command page is set first, so SetActivePage already finds both pages equal and enables
    // the four logger actions.
    frame_->SetActivePage(menu);
    QObject::connect(frame_->SetupAction(), &QAction::triggered, menu, &CVantrelUSBView::OnSetup);
    QObject::connect(frame_->StopAndDownloadAction(), &QAction::triggered, menu, &CVantrelUSBView::OnStopAndDownload);
    QObject::connect(frame_->ViewPreviousGraphAction(), &QAction::triggered, menu,
                     &CVantrelUSBView::OnViewPreviousGraph);
    QObject::connect(frame_->CurrentStatusAction(), &QAction::triggered, menu, &CVantrelUSBView::OnCurrentStatus);
    QObject::connect(frame_->AboutAction(), &QAction::triggered, frame_.get(), [this] { ShowAbout(); });
    QObject::connect(menu, &CVantrelUSBView::TaskLoggerNamed, frame_.get(), &CMainFrame::NameTaskLogger);

    currentPage_ = kMainMenuPage;
    pages_[kMainMenuPage] = menu;
    // Slot 0 already holds the menu. Slot 9 stays null, which Page reports as an empty slot and
    // ShowPage refuses.
    for (int index = 1; index < kPageCount; ++index) {
        if (index == kUnusedPage)
            continue;
        CFormPage* page = CreatePage(index);
        page->hide();
        // Each page stays hidden with empty geometry until ShowPage shows it and SetActivePage
        // gives it the client area's size.
        page->setGeometry(QRect());
        doc_.AddView(page);
        pages_[static_cast<std::size_t>(index)] = page;
    }
    // A second pass runs InitialUpdate only after every slot is filled and every page is a view of
    // the document.
    for (int index = 1; index < kPageCount; ++index)
        if (CFormPage* page = Page(index))
            page->InitialUpdate();
    if (picker_ != nullptr) {
        // The bus is read only on the main menu between commands: never while
        // a command talks to a logger or a dialog waits for the user.
        monitor_ = new CAttachedMonitor(
            picker_->Bus(), [menu](const std::vector<AttachedLogger>& loggers) { menu->ShowAttached(loggers); },
            [this, menu] { return frame_->ActivePage() == menu && QApplication::activeModalWidget() == nullptr; },
            frame_.get());
        monitor_->Start();
    }
    frame_->show();
}

CFormPage* CVantrelUSBApp::CreatePage(int index)
{
    QWidget* client = frame_->ClientArea();
    switch (index) {
    // Slot 5 is the stop page. Its file-name callback is true only when the picker holds a task
    // logger. Its hold callback pins the whole bus to the first listed logger.
    case 5: {
        auto* page = new CStopInfoForm(logger_, link_, readings_, services_, *this, client);
        page->SetSavedLogRecord(savedLogs_);
        page->SetArchive(archive_);
        page->SetLoggerNamedInFileName([this] { return picker_ != nullptr && picker_->TaskLogger() != nullptr; });
        page->SetLoggerHold([this] {
            if (picker_ != nullptr)
                picker_->KeepToFirstAttached();
        });
        return page;
    }
    case 6:
        // Slot 6 gets the factory memory, or null outside factory mode.
        return new CStatusInfoForm(logger_, link_, services_, *this, client, factory_ ? &*factory_ : nullptr);
    default:
        // Every other slot but the unused one holds a set-up page.
        return CreateWizardPage(index, wizard_, *this, client);
    }
}

CFormPage* CVantrelUSBApp::Page(int index) const
{
    if (index < 0 || index >= kPageCount)
        return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

CFormPage* CVantrelUSBApp::ShowPage(int index)
{
    CFormPage* requested = Page(index);
    if (requested == nullptr)
        return nullptr;
    CFormPage* previous = frame_->ActivePage();
    // With no active page nothing is switched, and null is returned.
    if (previous == nullptr)
        return nullptr;
    // Asking for the page already shown returns it, with no hide, show or view update.
    if (requested == previous)
        return previous;
    // A set-up begins: the block as the logger holds it is what it changes.
    if (previous == Page(kMainMenuPage) && index != 5 && index != 6)
        wizard_.NoteBegin(logger_.Settings);
    currentPage_ = index;
    if (index == kMainMenuPage) {
        // Back on the menu the task is over: no logger is named.
        frame_->NameTaskLogger(QString());
        if (monitor_ != nullptr)
            monitor_->Forget();
    }
    // The old page is hidden before the new one is shown and made active, so only one page fills
    // the client area and the new page takes focus.
    previous->hide();
    requested->show();
    frame_->SetActivePage(requested);
    requested->update();
    doc_.UpdateAllViews();
    // Returns the page that was shown before the switch.
    return previous;
}

void CVantrelUSBApp::ShowAbout()
{
    CAboutDialog about(frame_.get());
    about.exec();
}

void CVantrelUSBApp::RecordEvent(ArchiveEvent event)
{
    if (!archive_)
        return;
    // The archive choice is fetched anew for each event, and its program name goes into the event.
    const ArchiveChoice choice = archive_();
    event.Program = choice.Program;
    // A returned warning is the only thing shown to the user.
    if (const std::optional<std::string> warning = RecordArchiveEvent(choice, std::move(event)))
        services_.Prompt.Ask(*warning, MessageIcon::Warning, MessageButtons::Ok);
}
