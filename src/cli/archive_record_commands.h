#pragma once
// "vantrel archive verify|events|upgrade": the archive as the logger's record
// from the command line.

#include "cli/command_line.h"
#include "cli/vantrel_tool.h"

#include <string>

class Archive;

// Checks every entry and the chain; exit 1 when a record fails.
int RunArchiveVerify(CCommandArguments& args, Archive& archive, ToolContext& context);
// Lists the events, oldest first.
int RunArchiveEvents(CCommandArguments& args, Archive& archive, ToolContext& context);
// The archive was opened (and upgraded where it needed it) for this command;
// says what was done. notice: what opening said.
int RunArchiveUpgrade(CCommandArguments& args, Archive& archive, const std::string& notice, ToolContext& context);
