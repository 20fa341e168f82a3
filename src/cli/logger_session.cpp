#include "cli/logger_session.h"

#include "simulator/device_backends.h"
#include "simulator/sim_state.h"
#include "usb/logger_transactions.h"

bool DeviceUsable(const DeviceChoice& device, ToolContext& context)
{
    if (device.Device != DeviceChoice::Kind::Simulated)
        return true;
    const CSimulatedLoggerFile file(device.SimulatedPath);
    SimulatedLoggerState state;
    std::string error;
    if (file.Exists() && !file.Load(state, error)) {
        context.Err << "vantrel: " << error << '\n';
        return false;
    }
    return true;
}

CLoggerSession::CLoggerSession(const DeviceChoice& device, ToolContext& context)
    : device_(device), context_(context), driver_(MakeUsbDriver(device)), link_(*driver_), prompter_(context.Err),
      clock_(MakeDeviceClock(device))
{
}

bool CLoggerSession::Read() { return DeviceUsable(device_, context_) && ReadLogger(Logger, link_, prompter_); }

void CLoggerSession::Warn() { Logger.ShowWarnings(prompter_, *clock_, dates_); }

std::string_view WaitingState(const LoggerSettings& s)
{
    if (s.IsDelayedStartPending())
        return "waiting for its delayed start";
    if (s.IsPushButtonPending())
        return "waiting for its button to be pressed";
    return "logging";
}

bool StopFirst(CLoggerSession& session, ToolContext& context, bool allowed, std::string_view option)
{
    const LoggerSettings& s = session.Logger.Settings;
    if (!s.IsLogging())
        return true;
    if (!allowed) {
        context.Err << "vantrel: the logger is " << WaitingState(s) << "; add " << option
                    << " to stop it first (the log ends there).\n";
        return false;
    }
    return StopLogger(session.Logger, session.Link(), session.Messages());
}
