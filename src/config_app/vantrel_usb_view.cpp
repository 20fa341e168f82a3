/*
 * Builds the main menu page and runs its logger commands. Each click slot calls a private task
 * method and then EndCommand, which clears the logger name announced through TaskLoggerNamed
 * unless the task left the menu. Set-up and stop-and-download go through PrepareLogger (choose,
 * read, warn) and, when a log is running, StopIfLogging, before switching pages through the shared
 * PageSwitcher. The picker, saved-log record and stop recorder are optional and are set after
 * construction.
 */
#include "config_app/vantrel_usb_view.h"

#include "config_app/attached_monitor.h"
#include "config_app/logger_picker.h"

#include "desktop/file_dialogs.h"
#include "desktop/graph_program.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/messages.h"
#include "status_download/saved_log_record.h"
#include "usb/logger_transactions.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Page indices of the tasks.
constexpr int kStopPage = 5;
constexpr int kStatusPage = 6;

// The button is parented, so the page deletes it; its icon is sized later, once Place has given
// the button its size.
QPushButton* PictureButton(const QString& image, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setIcon(QIcon(image));
    button->setToolTip(tip);
    return button;
}

} // namespace

CVantrelUSBView::CVantrelUSBView(CLogger& logger, CUsbLink& link, const CDesktopServices& services, PageSwitcher& pages,
                                 QWidget* parent)
    : CFormPage(parent), logger_(logger), link_(link), services_(services), pages_(pages),
      setupButton_(PictureButton(":/vantrel/setup.svg", "Set up and start", this)),
      stopButton_(PictureButton(":/vantrel/stop_download.svg", "Stop and download", this)),
      graphButton_(PictureButton(":/vantrel/graph.svg", "View previous graph", this)),
      attachedLabel_(new QLabel(this))
{
    setObjectName("MainMenuPage");
    // The frame reaches 5 units lower than the other pages' to give the line
    // of attached loggers a row of its own under the last task.
    AddPictureAndFrame(170);
    auto* prompt = new QLabel("Please select the procedure you wish to perform:", this);
    prompt->setAlignment(Qt::AlignCenter);
    Place(prompt, 97, 12, 179, 8);

    Place(setupButton_, 92, 26, 60, 40);
    Place(new QLabel("Set up and start the USB Data Logger.", this), 160, 42, 130, 8);
    Place(stopButton_, 92, 73, 60, 40);
    Place(new QLabel("Stop the USB Data Logger and", this), 160, 84, 130, 8);
    Place(new QLabel("download data.", this), 160, 93, 130, 8);
    Place(graphButton_, 92, 120, 60, 40);
    Place(new QLabel("View previously saved data.", this), 160, 136, 113, 8);
    // One line of its own under the three tasks, as wide as they are, so the
    // tasks' rows stay as they were.
    attachedLabel_->setObjectName("AttachedLoggers");
    attachedLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    attachedLabel_->setTextFormat(Qt::PlainText);
    attachedLabel_->hide();
    // At y 162 the line starts just under the graph button (120 + 40 = 160) and ends at 171,
    // inside the 170-unit frame that starts at 3; x 92 plus 196 reaches 288, short of the frame's
    // right edge at 292.
    Place(attachedLabel_, 92, 162, 196, 9);

    // This runs after every Place, so size() is the placed pixel size; each icon keeps a 4-pixel
    // margin on each side.
    for (QPushButton* b : {setupButton_, stopButton_, graphButton_})
        b->setIconSize(b->size() - QSize(8, 8));
    setFocusProxy(setupButton_);

    connect(setupButton_, &QPushButton::clicked, this, &CVantrelUSBView::OnSetup);
    connect(stopButton_, &QPushButton::clicked, this, &CVantrelUSBView::OnStopAndDownload);
    connect(graphButton_, &QPushButton::clicked, this, &CVantrelUSBView::OnViewPreviousGraph);
}

void CVantrelUSBView::OnInitialUpdate() { resize(PageSize()); }

void CVantrelUSBView::ShowAttached(const std::vector<AttachedLogger>& loggers)
{
    const QString all = AttachedLoggersText(loggers);
    attachedLabel_->setToolTip(all);
    attachedLabel_->show();
    // Without a picker there is no selector, and the whole list is shown.
    const LoggerSelector* selector = picker_ != nullptr ? &picker_->Selector() : nullptr;
    if (selector != nullptr && (selector->Serial || !selector->Location.empty())) {
        // The command line keeps the program to one logger: the menu shows
        // that one (or that it is missing), never the rest of the rack.
        const auto kept = std::find_if(loggers.begin(), loggers.end(), [selector](const AttachedLogger& logger) {
            // A serial in the selector takes precedence over a location; either way, only a usable
            // logger counts as kept.
            return selector->Serial ? logger.Usable && logger.SerialNumber() == *selector->Serial
                                    : logger.Location == selector->Location && logger.Usable;
        });
        if (kept != loggers.end())
            attachedLabel_->setText("Working with " + TaskLoggerText(*kept) + " alone");
        else if (selector->Serial)
            attachedLabel_->setText(QString("Working with %1 alone: not attached")
                                        .arg(QString::fromStdString(SerialText(*selector->Serial))));
        else
            attachedLabel_->setText("Working with one logger alone: not attached");
        return;
    }
    // One line: a rack is counted after its first logger, and the whole list is the tip.
    const QStringList lines = all.split('\n');
    // For example, three lines give "first line, and 2 more loggers"; a single line is shown
    // alone.
    const qsizetype more = lines.size() - 1;
    attachedLabel_->setText(more == 0 ? lines.front()
                                      : QString("%1, and %2 more %3")
                                            .arg(lines.front())
                                            .arg(more)
                                            .arg(more == 1 ? "logger" : "loggers"));
}

bool CVantrelUSBView::ChooseLogger()
{
    // With no picker, the command goes on with the first logger found and names none.
    if (picker_ == nullptr)
        return true;
    if (!picker_->ChooseForCommand())
        return false;
    const AttachedLogger* chosen = picker_->TaskLogger();
    // A null task logger is announced as an empty name.
    emit TaskLoggerNamed(chosen != nullptr ? TaskLoggerText(*chosen) : QString());
    return true;
}

void CVantrelUSBView::EndCommand()
{
    // A command that ended by showing another page leaves this page hidden, so the name stays for
    // that page.
    if (!isHidden())
        emit TaskLoggerNamed(QString());
}

bool CVantrelUSBView::PrepareLogger()
{
    if (!ChooseLogger())
        return false;
    Prompter& prompter = services_.Prompt;
    if (!ReadLogger(logger_, link_, prompter))
        return false;
    // Warnings come after the read because they are judged from the settings it filled in.
    logger_.ShowWarnings(prompter, services_.Time, services_.Dates);
    return true;
}

bool CVantrelUSBView::StopIfLogging(const Message& delayed, const Message& pushButton, const Message& logging)
{
    const LoggerSettings& s = logger_.Settings;
    // A pending delayed start is checked before a pending push-button start; otherwise the plain
    // logging question is asked.
    const Message& question = s.IsDelayedStartPending() ? delayed : s.IsPushButtonPending() ? pushButton : logging;
    if (services_.Prompt.Show(question) != MessageAnswer::Yes)
        return false;
    // The question may have waited a while: a logger unplugged meanwhile is
    // not found, as at every other step, rather than a failed exchange.
    if (!link_.FindLogger(services_.Prompt) || !StopLogger(logger_, link_, services_.Prompt))
        return false;
    // The recorder is optional and receives the settings as they stand after the stop.
    if (stopped_)
        stopped_(logger_.Settings);
    return true;
}

void CVantrelUSBView::OnSetup()
{
    // EndCommand follows every way out of the task, including early returns.
    SetUp();
    EndCommand();
}

void CVantrelUSBView::OnStopAndDownload()
{
    StopAndDownload();
    EndCommand();
}

void CVantrelUSBView::OnCurrentStatus()
{
    // Unlike set-up and stop, the status command reads the logger without showing its warnings.
    if (ChooseLogger() && ReadLogger(logger_, link_, services_.Prompt))
        pages_.ShowPage(kStatusPage);
    EndCommand();
}

void CVantrelUSBView::SetUp()
{
    if (!PrepareLogger())
        return;
    // Only the first matching case asks, so a logging logger is not also asked about undownloaded
    // data.
    if (logger_.Settings.IsLogging()) {
        if (!StopIfLogging(msg::SetupStopsDelayedStart, msg::SetupStopsPushButtonStart, msg::SetupStopsLogging))
            return;
    } else if (logger_.Settings.HasUndownloadedData()) {
        if (services_.Prompt.Show(msg::SetupUndownloadedData) != MessageAnswer::Ok)
            return;
    } else if (savedLogs_ != nullptr && HoldsUnsavedReadings(logger_.Settings, *savedLogs_)) {
        // A download that read the readings but could not save them took the
        // logger's own mark away; only this computer's record still knows.
        const MessageAnswer answer =
            services_.Prompt.Ask(std::string(kReadingsNeverSaved), MessageIcon::Warning, MessageButtons::OkCancel);
        if (answer != MessageAnswer::Ok)
            return;
    }
    pages_.ShowPage(FirstSetupPage(logger_.Settings.TypeCode()));
}

void CVantrelUSBView::StopAndDownload()
{
    if (!PrepareLogger())
        return;
    // A logger that is not logging goes straight to the stop page.
    if (logger_.Settings.IsLogging() &&
        !StopIfLogging(msg::ConfirmStopDelayedStart, msg::SetupStopsPushButtonStart, msg::ConfirmStop))
        return;
    pages_.ShowPage(kStopPage);
}

void CVantrelUSBView::OnViewPreviousGraph()
{
    FileDialogRequest request;
    // The first filter is selected, so only .txt files are listed at first.
    request.Filters = {{"VantrelUSB Download File", {"*.txt"}}, {"All Files", {"*"}}};
    request.DefaultSuffix = "txt";
    request.MustExist = true;
    const std::optional<QString> path = services_.Files.OpenFile(request);
    if (!path)
        return;
    // StartGraphProgram shows its own message on failure, so its result is not needed here.
    StartGraphProgram(*path, services_.Launcher, services_.Prompt);
}
