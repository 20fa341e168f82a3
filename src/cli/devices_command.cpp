#include "cli/devices_command.h"

#include "cli/attached_listing.h"
#include "cli/commands.h"
#include "cli/logger_session.h"
#include "simulator/device_backends.h"
#include "usb/attached_loggers.h"

#include <algorithm>

namespace {

// A --serial or --index given to devices narrows the list to that logger.
bool Selected(const AttachedLogger& logger, const LoggerSelector& selector)
{
    if (selector.Index && logger.Index != *selector.Index)
        return false;
    if (selector.Serial && (!logger.Usable || logger.SerialNumber() != *selector.Serial))
        return false;
    return selector.Location.empty() || logger.Location == selector.Location;
}

} // namespace

void WatchDevices(CLoggerWatcher& watcher, bool json, ToolContext& context, const std::function<bool()>& waitForNext)
{
    std::string lastError;
    do {
        for (const LoggerChange& change : watcher.Step()) {
            const bool arrived = change.What == LoggerChange::Kind::Arrived;
            if (json)
                context.Out << "{\"event\": \"" << (arrived ? "arrived" : "left")
                            << "\", \"logger\": " << AttachedLoggerJson(change.Logger) << "}\n";
            else
                context.Out << (arrived ? "arrived\t" : "left\t") << AttachedLoggerLine(change.Logger) << '\n';
        }
        context.Out.flush();
        // A bus that cannot be listed is said once, not every second.
        if (watcher.Error() != lastError && !watcher.Error().empty())
            context.Err << "vantrel: " << watcher.Error() << '\n';
        lastError = watcher.Error();
    } while (waitForNext());
}

int RunDevices(CCommandArguments& args, const DeviceChoice& device, ToolContext& context)
{
    const bool json = args.Flag("--json");
    const bool watch = args.Flag("--watch");
    args.Finish();
    // A watch waits for loggers to come, also for a rack folder yet to be made.
    if (!watch && !SimulatedLoggerPresent(device, context))
        return kExitFailure;
    const std::unique_ptr<LoggerBus> bus = MakeLoggerBus(device);
    if (watch) {
        CLoggerWatcher watcher(*bus);
        // Until interrupted: the wait is a hot-plug callback or the poll interval.
        WatchDevices(watcher, json, context, [&watcher] {
            watcher.Wait();
            return true;
        });
        return kExitOk;
    }
    std::vector<AttachedLogger> loggers;
    std::string error;
    if (!ListAttachedLoggers(*bus, loggers, error)) {
        context.Err << "vantrel: " << error << '\n';
        return kExitFailure;
    }
    std::erase_if(loggers, [&](const AttachedLogger& l) { return !Selected(l, device.Selector); });
    if (json)
        WriteAttachedLoggersJson(context.Out, loggers);
    else
        WriteAttachedLoggers(context.Out, loggers);
    if (loggers.empty())
        context.Err << (device.Selector.Given() ? "No such logger attached.\n" : "No logger attached.\n");
    return kExitOk;
}
