#include "cli/vantrel_tool.h"

#include "cli/archive_commands.h"
#include "cli/commands.h"
#include "cli/export_command.h"
#include "cli/inspect_command.h"
#include "cli/setup_command.h"

#include <set>
#include <string_view>

namespace {

constexpr std::string_view kUsage = R"(Usage: vantrel [--device usb|sim:PATH] [--usb-id VVVV:PPPP]... [--serial N | --index I] COMMAND [ARGS]

Talks to a Vantrel USB data logger or to a simulated one. With several loggers
attached, a command that reads or changes a logger needs --serial N (or --index I).

Commands:
  devices [--json] [--watch]    the attached loggers: index, serial number, name, model and state;
                                --watch prints a line as each one arrives or leaves, until interrupted
  status                        the logger's status, one "label value" line per row
  settings [--json] [--raw FILE [--force]]
                                every field of the settings block; --raw saves its 256 bytes
  stop [--yes]                  stop a logging logger (--yes is required to stop one)
  start [--interval SECONDS] [--at "YYYY-MM-DD HH:MM:SS" | --delay DURATION | --push-button]
        [--overwrite | --stop-when-full] [--yes]
                                start a new log with the logger's settings
  setup [--name TEXT] [--scale c|f] [--interval SECONDS] [--high-alarm VALUE|off] [--low-alarm VALUE|off]
        [--high-hold on|off] [--low-hold on|off] [--rh-high-alarm VALUE|off] [--rh-low-alarm VALUE|off]
        [--rh-high-hold on|off] [--rh-low-hold on|off] [--thermocouple j|k|t] [--leds on|off]
        [--display off|timed|on] [--when-full stop|overwrite] [--pressure-units pa|inwc] [--range high|low]
        [--zero-adjust VALUE|off] [--co-warning-level PPM] [--co-led on|off] [--co-hold on|off]
        [--sounder on|off] [--accept-safety-notice]
        [--start now|button|at:"YYYY-MM-DD HH:MM:SS"|delay:DURATION] [--dry-run] [--yes]
                                the set-up wizard's choices for the logger's type, then start it;
                                options not given keep what the logger holds
  setup --show-safety-notice    the carbon monoxide logger's safety notice
  download -o FILE [--force] [--stop]
                                save the readings as a download file; --stop stops a logging logger first
  download --all -o DIR [--force] [--stop]
                                every attached logger into DIR, one file each (NAME_SERIAL_TIME.txt)
  inspect FILE [--json]         what the graph program reads from a download file
  inspect FILE --stats [--from T] [--to T] [--activation-energy KJ] [--json]
                                figures of the readings from T to T ("YYYY-MM-DD HH:MM[:SS]")
  inspect FILE --excursions [--from T] [--to T] [--json]
                                every stretch of readings beyond an alarm level, from T to T
  export FILE -o OUT.xlsx [--force]
                                the readings as a spreadsheet workbook with charts
  archive import PATH...        add download files (and folders of them) to the archive
  archive list [--serial N] [--name TEXT] [--from T] [--to T] [--with-excursions] [--json]
                                the archive's downloads; --from/--to keep those whose readings reach into the range
  archive show ID [--json]      one download of the archive with its summary per trace
  archive get ID -o FILE [--force]
                                the download file as it went in, byte for byte
  archive verify                check every entry against its SHA-256 (exit 1 if one no longer matches)
  factory check | factory stats the calibration check (exit 1 on a problem) or report
  sim new PATH --type N [--serial S] [--block FILE] [--memory FILE] [--logging-since DURATION]
          [--interval SECONDS] [--frozen-at "YYYY-MM-DD HH:MM:SS"] [--force]
  sim show PATH | sim advance PATH DURATION | sim press PATH | sim fault PATH KIND | sim input PATH VALUE|none
  sim unplug PATH | sim plug PATH
                                create and drive a simulated logger (see README)

Options:
  --device usb|sim:PATH         the logger to use (default: $VANTREL_DEVICE, else usb); with sim:DIR
                                each state file (NAME.sim) in DIR is an attached logger
  --serial N                    the attached logger with this serial number
  --index I                     the attached logger at this place of the devices list
  --usb-id VVVV:PPPP            USB ids to look for, repeatable (default: $VANTREL_USB_IDS, else 10C4:EA61)
  --archive FILE|URL|off        the archive (default: $VANTREL_ARCHIVE, else
                                $XDG_DATA_HOME/vantrel/archive.sqlite3); postgresql://... for a site's server
  --help, --version

Exit status: 0 done, 1 failed (the reason is on stderr), 2 wrong command line.
)";

const std::set<std::string, std::less<>> kLoggerCommands{"devices", "status", "settings", "stop",
                                                         "start",   "setup",  "download", "factory"};

int Usage(ToolContext& context, const std::string& error)
{
    context.Err << "vantrel: " << error << "\nTry 'vantrel --help'.\n";
    return kExitUsage;
}

} // namespace

int RunVantrel(std::vector<std::string> args, ToolContext& context)
{
    DeviceChoice device;
    std::string error;
    if (!TakeDeviceOptions(args, device, error, context.Environment))
        return Usage(context, error);
    if (!TakeArchiveOption(args, context.ArchiveOption, error))
        return Usage(context, error);
    for (const std::string& word : args) {
        if (word == "--")
            break;
        if (word == "--help" || word == "-h") {
            context.Out << kUsage;
            return kExitOk;
        }
        if (word == "--version") {
            context.Out << "vantrel " << VANTREL_VERSION << '\n';
            return kExitOk;
        }
    }
    // Before the command word for every command; after it only for the ones
    // that talk to a logger, since others have a --serial of their own.
    if (!TakeLoggerSelector(args, device.Selector, error, true))
        return Usage(context, error);
    if (args.empty())
        return Usage(context, "missing command");
    const std::string command = args.front();
    args.erase(args.begin());
    if (kLoggerCommands.contains(command) && !TakeLoggerSelector(args, device.Selector, error))
        return Usage(context, error);
    try {
        CCommandArguments rest(args);
        if (command == "devices")
            return RunDevices(rest, device, context);
        if (command == "status")
            return RunStatus(rest, device, context);
        if (command == "settings")
            return RunSettings(rest, device, context);
        if (command == "stop")
            return RunStop(rest, device, context);
        if (command == "start")
            return RunStart(rest, device, context);
        if (command == "setup")
            return RunSetup(rest, device, context);
        if (command == "download")
            return RunDownload(rest, device, context);
        if (command == "sim")
            return RunSim(rest, context);
        if (command == "factory")
            return RunFactory(rest, device, context);
        if (command == "archive")
            return RunArchive(rest, context);
        if (command == "export")
            return RunExport(rest, context);
        if (command == "inspect")
            return RunInspect(args, context.Out, context.Err);
    } catch (const CUsageError& e) {
        return Usage(context, e.what());
    }
    return Usage(context, "unknown command \"" + command + "\"");
}
