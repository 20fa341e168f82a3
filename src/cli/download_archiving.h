#pragma once
// What every download command of the tool does once its file is saved: file it
// in the archive (--archive, else $VANTREL_ARCHIVE, else the user's SQLite
// file). A failure is a warning on stderr and changes nothing else: the
// download succeeded, and so does the command.

#include "cli/vantrel_tool.h"

#include <filesystem>
#include <string>

class LoggerSettings;

void FileDownloadInToolArchive(ToolContext& context, const std::filesystem::path& savedFile, std::string bytes,
                               const LoggerSettings& settings);
