#pragma once
// The tool's record of what it did to a logger: each set-up, start and stop the
// logger accepted is filed as an event in the archive the tool uses
// (--archive, else $VANTREL_ARCHIVE, else the user's SQLite file). An archive
// out of reach keeps the event in the spool and says so on stderr; the
// command's own work is done by then and never fails because of it.

#include "archive/archive_event.h"
#include "cli/vantrel_tool.h"

#include <string>
#include <string_view>

class CCommandArguments;
class CLoggerSession;

// "vantrel 5.01": the program the tool's events and entries name.
std::string ToolProgram();

// Files the event; a warning on stderr when it could not be filed now.
void RecordToolEvent(ToolContext& context, ArchiveEvent event);

// StopFirst that files a stop event when it stopped the logger (reason: the
// user's --reason, may be empty).
bool StopFirstAndRecord(CLoggerSession& session, ToolContext& context, bool allowed, std::string_view option,
                        const std::string& reason = {});

// The text of --reason: empty when not given; a usage error when given empty.
std::string TakeReason(CCommandArguments& args);
