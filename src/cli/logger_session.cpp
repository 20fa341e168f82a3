/*
 * Sets up one command's connection to a logger and the checks commands make before changing it. A
 * session builds its driver, link, progress line, prompter and clock from the device choice. Read
 * first checks that a simulated logger's file exists. Choose then picks the logger, DeviceUsable
 * checks that a simulated state file loads, and ReadLogger fills Logger, after which the
 * prompter's messages name the logger. StopFirst and NewLogKeepsReadings write a message to Err
 * and refuse to end a running log, or begin one that would lose readings, unless the caller allows
 * it.
 */
#include "cli/logger_session.h"

#include "cli/attached_listing.h"
#include "cli/command_line.h"
#include "simulator/device_backends.h"
#include "simulator/sim_state.h"
#include "usb/attached_loggers.h"
#include "usb/logger_transactions.h"
#include "usb/pick_logger.h"

#include <filesystem>
#include <optional>

bool DeviceUsable(const DeviceChoice& device, ToolContext& context, const std::string& location)
{
    // Only a simulated device has a state file to check; any other device passes.
    if (device.Device != DeviceChoice::Kind::Simulated)
        return true;
    // An empty location means no rack logger was chosen, so the device's own simulated path is
    // used.
    const CSimulatedLoggerFile file(location.empty() ? device.SimulatedPath : std::filesystem::path(location));
    SimulatedLoggerState state;
    std::string error;
    // A missing file is not reported here, since SimulatedLoggerPresent does that; only a file
    // that exists but fails to load gives false.
    if (file.Exists() && !file.Load(state, error)) {
        context.Err << "vantrel: " << error << '\n';
        return false;
    }
    return true;
}

// Members are initialised in the header's declaration order, which puts driver_ before link_
// (built on it) and progress_ before prompter_ (given its address). The clock made here is
// replaced in Choose once a location is known.
CLoggerSession::CLoggerSession(const DeviceChoice& device, ToolContext& context)
    : device_(device), context_(context), driver_(MakeUsbDriver(device)), link_(driver_),
      progress_(context.Err, context.ErrIsTerminal), prompter_(context.Err, &progress_),
      clock_(MakeDeviceClock(device))
{
}

bool CLoggerSession::Choose()
{
    // Only a successful choice sets chosen_, so after a failure a later call searches again.
    if (chosen_)
        return true;
    const std::unique_ptr<LoggerBus> bus = MakeLoggerBus(device_);
    PickedLogger pick;
    // A location given on the command line is taken as chosen without searching the bus, so
    // pick.Attached stays empty and no listing is built.
    if (!device_.Selector.Location.empty()) {
        pick.Outcome = PickOutcome::Chosen;
        pick.Location = device_.Selector.Location;
    } else {
        pick = PickLogger(*bus, device_.Selector);
    }
    std::string listing;
    for (const AttachedLogger& logger : pick.Attached)
        listing += "  " + AttachedLoggerLine(logger) + '\n';
    switch (pick.Outcome) {
    case PickOutcome::Chosen:
        // The chosen driver is bound to the bus's driver for that location, and the clock is
        // remade for the same location.
        driver_.Choose(bus->Driver(pick.Location));
        clock_ = MakeDeviceClock(device_, pick.Location);
        location_ = pick.Location;
        break;
    case PickOutcome::NoneAttached:
        // The link's own search says so, as it always has.
        if (!pick.Error.empty()) {
            context_.Err << "vantrel: " << pick.Error << '\n';
            return false;
        }
        // Reaching chosen_ = true with the driver unchosen means the search is not repeated on a
        // later call.
        break;
    case PickOutcome::ChoiceNeeded:
        // Throws rather than returning false, so the usage error carries the listing of attached
        // loggers to the caller.
        throw CUsageError(pick.Error + ":\n" + listing + "  (index, serial number, name, model, state)");
    case PickOutcome::NotAttached:
    case PickOutcome::Ambiguous:
    case PickOutcome::BusError:
        // "; attached:" is written only when the search found loggers, so the listing after it is
        // never empty.
        context_.Err << "vantrel: " << pick.Error << (pick.Attached.empty() ? "" : "; attached:") << '\n'
                     << listing;
        return false;
    }
    chosen_ = true;
    return true;
}

bool SimulatedLoggerPresent(const DeviceChoice& device, ToolContext& context)
{
    std::error_code ec;
    // symlink_status counts a dangling symbolic link as present; if the status cannot be read, the
    // file counts as absent.
    if (device.Device != DeviceChoice::Kind::Simulated ||
        std::filesystem::exists(std::filesystem::symlink_status(device.SimulatedPath, ec)))
        return true;
    // Not the USB search's advice about drivers and cables: there is no such file.
    context.Err << "vantrel: no simulated logger at " << device.SimulatedPath.string() << '\n';
    return false;
}

bool CLoggerSession::Read()
{
    // Each step runs only if those before it succeeded, and DeviceUsable needs the location_ that
    // Choose sets.
    if (!(SimulatedLoggerPresent(device_, context_) && Choose() && DeviceUsable(device_, context_, location_) &&
          ReadLogger(Logger, link_, prompter_)))
        return false;
    // From here on every message says which logger it is about.
    who_ = LoggerWho(Logger.Settings);
    prompter_.SetSubject(who_);
    return true;
}

// The warnings are judged against the session's clock and written through its prompter in its date
// format.
void CLoggerSession::Warn() { Logger.ShowWarnings(prompter_, *clock_, dates_); }

std::string LoggerWho(const LoggerSettings& settings)
{
    LoggerSettings s = settings; // the name's getter terminates its slot
    return LoggerWho(s.SerialNumber(), s.GetLoggerName());
}

// A non-empty name is converted from CP1252 to UTF-8 and put in brackets after the serial text; an
// empty name gives the serial text alone.
std::string LoggerWho(std::uint32_t serialNumber, std::string_view cp1252Name)
{
    return SerialText(serialNumber) + (cp1252Name.empty() ? "" : " (" + Utf8FromCp1252(cp1252Name) + ")");
}

std::string_view WaitingState(const LoggerSettings& s)
{
    // The delayed start is checked first, so a logger with both pending reports the delayed start.
    if (s.IsDelayedStartPending())
        return "waiting for its delayed start";
    if (s.IsPushButtonPending())
        return "waiting for its button to be pressed";
    return "logging";
}

bool StopFirst(CLoggerSession& session, ToolContext& context, bool allowed, std::string_view option)
{
    const LoggerSettings& s = session.Logger.Settings;
    // A logger that is not logging needs no stop, so this passes without using the link.
    if (!s.IsLogging())
        return true;
    if (!allowed) {
        context.Err << "vantrel: " << session.Who() << ": the logger is " << WaitingState(s) << "; add " << option
                    << " to stop it first (the log ends there).\n";
        return false;
    }
    // The result is whether the stop itself succeeded; its messages go through the session's
    // prompter.
    return StopLogger(session.Logger, session.Link(), session.Messages());
}

std::unique_ptr<SavedLogRecord> SavedLogs(const ToolContext& context)
{
    const std::optional<std::filesystem::path> path = SavedLogFilePath(context.Environment);
    // With no path from the environment there is no record, and NewLogKeepsReadings then skips the
    // record check.
    if (!path)
        return nullptr;
    return std::make_unique<CSavedLogFile>(*path);
}

bool NewLogKeepsReadings(const LoggerSettings& s, ToolContext& context, std::string_view anyway)
{
    // The logger's own mark is checked first; this computer's record is consulted only when that
    // mark is clear.
    if (s.HasUndownloadedData()) {
        context.Err << "vantrel: the logger holds readings that have not been downloaded; a new log loses them. Add --yes to "
                    << anyway << ".\n";
        return false;
    }
    const std::unique_ptr<SavedLogRecord> saved = SavedLogs(context);
    // With no saved-log record (null), this check passes.
    if (saved && HoldsUnsavedReadings(s, *saved)) {
        context.Err << "vantrel: " << kReadingsNeverSaved << " Add --yes to " << anyway << ".\n";
        return false;
    }
    return true;
}
