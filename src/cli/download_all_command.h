#pragma once
// vantrel download --all -o DIR: every attached logger into a folder, one
// download file each, through the same routine as a single download.

#include "cli/command_line.h"
#include "cli/vantrel_tool.h"
#include "usb/attached_loggers.h"

#include <filesystem>
#include <set>
#include <string>

int RunDownloadAll(CCommandArguments& args, const DeviceChoice& device, ToolContext& context);

// The logger's name made safe as part of a file name: no path separators,
// control characters or the characters a logger name may not hold, blanks as
// underscores; "logger" when nothing is left.
std::string SafeFileNamePart(std::string_view utf8Name);

// "NAME_SERIAL_YYYYMMDD-HHMMSS.txt" in folder, with "_2", "_3" ... added when
// that name is taken already (on disk unless replacing is allowed, or by this
// run, whose files are never replaced).
std::filesystem::path DownloadAllFileName(const std::filesystem::path& folder, const AttachedLogger& logger,
                                          const CalendarTime& when, bool replaceExisting,
                                          std::set<std::filesystem::path>& taken);
