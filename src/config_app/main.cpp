// VantrelUSB: finds the logger, sets it up, shows its status, stops it and
// downloads its readings.

#include "config_app/logger_chooser_dialog.h"
#include "config_app/logger_picker.h"
#include "config_app/main_frame.h"
#include "config_app/vantrel_usb_app.h"
#include "desktop/archive_setting.h"
#include "desktop/qt_clock.h"
#include "desktop/qt_file_dialogs.h"
#include "desktop/qt_process_launcher.h"
#include "desktop/qt_prompter.h"
#include "factory/factory_mode.h"
#include "logger/clock.h"
#include "simulator/device_backends.h"
#include "status_download/saved_log_record.h"
#include "usb/chosen_driver.h"
#include "usb/device_choice.h"
#include "usb/logger_bus.h"
#include "usb/usb_driver.h"

#include <QApplication>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kUsage[] =
    "usage: VantrelUSB [--device usb|sim:PATH] [--usb-id VVVV:PPPP]... [--serial N | --index I] [--factory]\n";

constexpr char kVersion[] = "VantrelUSB 5.01\n";

constexpr char kHelp[] = R"(
Sets up, checks, stops and downloads Vantrel USB data loggers in a window.

Options:
  --device usb|sim:PATH   the logger to use (default: $VANTREL_DEVICE, else usb);
                          with sim:DIR each state file (NAME.sim) in DIR is an attached logger
  --usb-id VVVV:PPPP      USB ids to look for, repeatable (default: $VANTREL_USB_IDS, else 10C4:EA61)
  --serial N              with several loggers attached, the one with this serial number
  --index I               with several loggers attached, the one at this place of 'vantrel devices'
  --factory               show the factory's calibration functions (also $VANTREL_FACTORY=1)
  --help, --version

Exit status: 0 done, 2 wrong command line. See VantrelUSB(1) and the user manual.
)";

// --help and --version are answered before any window or display is needed,
// as the command-line tool answers them. Anything after "--" is no option.
int AnswerHelpOrVersion(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a(argv[i]);
        if (a == "--")
            break;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (a == "--version") {
            std::fputs(kVersion, stdout);
            return 0;
        }
    }
    return -1;
}

// The clock of the logger chosen for the command: a simulated logger of a rack
// keeps its own virtual clock, which starting a log must agree with.
class CChosenClock final : public Clock {
public:
    explicit CChosenClock(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {}
    void Choose(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
    CalendarTime Now() const override { return clock_->Now(); }

private:
    std::unique_ptr<Clock> clock_;
};

} // namespace

int main(int argc, char* argv[])
{
    if (const int answered = AnswerHelpOrVersion(argc, argv); answered >= 0)
        return answered;
    QApplication application(argc, argv);
    // No display name: the desktop would append it to every title that does not
    // end with it ("Vantrel USB - Fridge One (000011101) — Vantrel USB", "Save As
    // — Vantrel USB"); the window and the message boxes name the program themselves.
    QApplication::setDesktopFileName("vantrel-usb");

    std::vector<std::string> args;
    for (const QString& a : QApplication::arguments().mid(1))
        args.push_back(a.toStdString());
    const bool factory = TakeFactoryOption(args);
    DeviceChoice choice;
    std::string error;
    if (!TakeDeviceOptions(args, choice, error) || !TakeLoggerSelector(args, choice.Selector, error)) {
        std::fprintf(stderr, "VantrelUSB: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (!args.empty()) {
        std::fprintf(stderr, "VantrelUSB: unexpected argument '%s'\n%s", args.front().c_str(), kUsage);
        return 2;
    }

    CChosenLoggerDriver driver(MakeUsbDriver(choice));
    CChosenClock clock(MakeDeviceClock(choice));
    const std::unique_ptr<LoggerBus> bus = MakeLoggerBus(choice);
    const CQtDateFormatter dates;
    CQtPrompter prompter("Vantrel USB");
    CQtFileDialogs files;
    CQtProcessLauncher launcher;
    CQtLoggerChooserDialog chooser;
    CLoggerPicker loggerPicker(*bus, driver, [&choice] { return MakeUsbDriver(choice); }, chooser, prompter,
                               choice.Selector);
    loggerPicker.OnChosen(
        [&choice, &clock](const std::string& location) { clock.Choose(MakeDeviceClock(choice, location)); });
    if (!loggerPicker.ResolveIndex(error)) {
        // Said on the terminal that gave the option, and in a box for a
        // program started from a menu entry that gives it.
        std::fprintf(stderr, "VantrelUSB: %s\n", error.c_str());
        if (!error.empty())
            error[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(error[0])));
        prompter.Ask(error + ".", MessageIcon::Warning, MessageButtons::Ok);
        return 2;
    }

    // A simulated logger's clock knows no daylight saving; the computer's follows its time zone.
    const CSystemTimeZone systemZone;
    const CNoDaylightSaving simulatedZone;
    const LocalTimeZone& zone =
        choice.Device == DeviceChoice::Kind::Simulated ? static_cast<const LocalTimeZone&>(simulatedZone) : systemZone;

    CVantrelUSBApp app(driver, CDesktopServices{prompter, files, launcher, clock, dates}, zone);
    app.UseLoggerPicker(&loggerPicker);
    if (factory)
        app.EnableFactoryFunctions();
    std::optional<CSavedLogFile> savedLogs;
    if (const std::optional<std::filesystem::path> path = SavedLogFilePath(ProcessEnvironment))
        app.UseSavedLogRecord(&savedLogs.emplace(*path));
    app.UseArchive([] { return DesktopArchiveChoice("Vantrel USB 5.01"); });
    app.InitInstance();
    prompter.SetParent(&app.MainFrame());
    // The questions name the logger of the task as the window's title does.
    QObject::connect(&app.MainFrame(), &QWidget::windowTitleChanged, &app.MainFrame(),
                     [&prompter](const QString& title) { prompter.SetTitle(title); });
    files.SetParent(&app.MainFrame());
    chooser.SetParent(&app.MainFrame());
    return QApplication::exec();
}
