#pragma once
// vantrel setup: the set-up wizard from the command line. It walks the logger
// type's route through the wizard's own page logic, one option per choice on a
// page, so that the tool and the wizard cannot disagree.

#include "cli/command_line.h"
#include "cli/vantrel_tool.h"

#include <cstdint>
#include <string>
#include <vector>

int RunSetup(CCommandArguments& args, const DeviceChoice& device, ToolContext& context);

// The sample intervals (seconds) the set-up wizard offers a logger of this
// type, which `vantrel start --interval` takes too; a logger whose rate is fixed
// offers that one. The text lists them for a message.
std::vector<std::uint16_t> OfferedIntervals(int type);
std::string OfferedIntervalsText(int type);
// Every interval some logger's set-up offers, in order.
std::vector<std::uint16_t> AnyOfferedIntervals();
std::string IntervalsText(const std::vector<std::uint16_t>& seconds);
