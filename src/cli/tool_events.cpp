/*
 * Files the tool's archive events and reads --reason. Each event is passed to RecordArchiveEvent
 * with the context's archive option, its environment and ToolProgram's name. A returned warning
 * goes to stderr and does not change the command's result.
 */
#include "cli/tool_events.h"

#include "archive/event_recording.h"
#include "archive/logger_events.h"
#include "cli/command_line.h"
#include "cli/logger_session.h"

#include <optional>
#include <utility>

std::string ToolProgram() { return std::string("vantrel ") + VANTREL_VERSION; }

void RecordToolEvent(ToolContext& context, ArchiveEvent event)
{
    ArchiveChoice choice;
    choice.Option = context.ArchiveOption;
    choice.Environment = context.Environment;
    choice.Program = ToolProgram();
    if (const std::optional<std::string> warning = RecordArchiveEvent(choice, std::move(event)))
        context.Err << "vantrel: warning: " << *warning << '\n';
}

bool StopFirstAndRecord(CLoggerSession& session, ToolContext& context, bool allowed, std::string_view option,
                        const std::string& reason)
{
    // Read before StopFirst, because afterwards the logger no longer logs. A stop event is filed
    // only when StopFirst succeeded on a logger that was logging.
    const bool wasLogging = session.Logger.Settings.IsLogging();
    if (!StopFirst(session, context, allowed, option))
        return false;
    if (wasLogging)
        RecordToolEvent(context, LoggerArchiveEvent("stop", ToolProgram(), session.Logger.Settings, reason));
    return true;
}

std::string TakeReason(CCommandArguments& args)
{
    const std::optional<std::string> reason = args.Value("--reason");
    if (reason && reason->empty())
        throw CUsageError("--reason needs a text");
    return reason.value_or(std::string());
}
