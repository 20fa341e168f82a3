#pragma once
// vantrel setup: the set-up wizard from the command line. It walks the logger
// type's route through the wizard's own page logic, one option per choice on a
// page, so that the tool and the wizard cannot disagree.

#include "cli/command_line.h"
#include "cli/vantrel_tool.h"

int RunSetup(CCommandArguments& args, const DeviceChoice& device, ToolContext& context);
