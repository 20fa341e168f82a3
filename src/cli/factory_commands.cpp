// vantrel factory check | stats: the factory's view of the attached logger's
// calibration, from the same texts the configuration program shows. The
// calibration itself needs the bench and stays in the program's dialog.

#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/logger_session.h"

#include "factory/calibration_texts.h"
#include "logger/logger.h"
#include "simulator/device_backends.h"
#include "usb/logger_transactions.h"
#include "usb/usb_driver.h"

#include <memory>

int RunFactory(CCommandArguments& args, const DeviceChoice& device, ToolContext& context)
{
    const std::string action = args.Positional("factory action (check or stats)");
    args.Finish();
    if (action != "check" && action != "stats")
        throw CUsageError("unknown factory action \"" + action + "\" (check or stats)");

    // The session chooses the logger when several are attached.
    CLoggerSession session(device, context);
    if (!session.Read())
        return kExitFailure;
    const CLogger& logger = session.Logger;

    if (action == "stats") {
        WriteLines(context.Out, CalibrationReport(logger.Settings));
        return kExitOk;
    }
    const std::optional<std::string> problem = CalibrationCheck(logger.Settings);
    if (!problem) {
        context.Out << "The calibration check finds nothing out of tolerance.\n";
        return kExitOk;
    }
    // The check's text ends in a line break, unless it ends with the never-calibrated logger's "Cal Info".
    WriteLines(context.Out, *problem);
    return kExitFailure;
}
