#pragma once
// "vantrel archive history --serial N [--from T] [--to T] [--json | --csv -o FILE
// | --download-file -o FILE] [--force]": a logger's time line across its
// downloads in the archive, or the period's readings written out.

#include "cli/command_line.h"
#include "cli/vantrel_tool.h"

class Archive;

int RunArchiveHistory(CCommandArguments& args, Archive& archive, ToolContext& context);
