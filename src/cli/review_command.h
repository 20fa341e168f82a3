#pragma once
// vantrel archive review ID | --serial N --from T --to T --meaning TEXT [--comment TEXT]:
// a person's record, in the archive's chain, that they reviewed one download
// or everything the archive holds of a logger over a period.

#include "cli/command_line.h"
#include "cli/vantrel_tool.h"

class Archive;

int RunArchiveReview(CCommandArguments& args, Archive& archive, ToolContext& context);
