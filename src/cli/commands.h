#pragma once
// The tool's commands. Each takes the words after its name and returns the exit
// code; usage mistakes are thrown as CUsageError.

#include "cli/command_line.h"
#include "cli/vantrel_tool.h"

int RunDevices(CCommandArguments& args, const DeviceChoice& device, ToolContext& context);
int RunStatus(CCommandArguments& args, const DeviceChoice& device, ToolContext& context);
int RunSettings(CCommandArguments& args, const DeviceChoice& device, ToolContext& context);
int RunStop(CCommandArguments& args, const DeviceChoice& device, ToolContext& context);
int RunStart(CCommandArguments& args, const DeviceChoice& device, ToolContext& context);
int RunDownload(CCommandArguments& args, const DeviceChoice& device, ToolContext& context);
int RunSim(CCommandArguments& args, ToolContext& context);
int RunFactory(CCommandArguments& args, const DeviceChoice& device, ToolContext& context);
