#pragma once
// "vantrel archive import|list|show|get|verify|events|upgrade": the download archive from the
// command line. The archive is the one --archive names, else $VANTREL_ARCHIVE,
// else the SQLite file in the user's data folder.

#include "cli/command_line.h"
#include "cli/vantrel_tool.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"

int RunArchive(CCommandArguments& args, ToolContext& context);

// Removes --archive X and --archive=X from args (before a "--"), keeping the
// other words in order; false with an error when it is given twice or empty.
bool TakeArchiveOption(std::vector<std::string>& args, std::optional<std::string>& value, std::string& error);

// Opens the archive that context.ArchiveOption or the environment names. Null
// when it is off (off set, nothing said) or cannot be opened (the reason on
// context.Err, prefixed "vantrel: "). mode as for OpenArchive; what opening
// did to the archive (an upgrade) is said on context.Err and given in notice.
std::unique_ptr<Archive> OpenToolArchive(ToolContext& context, bool& off,
                                         ArchiveOpenMode mode = ArchiveOpenMode::Create, std::string* notice = nullptr);
