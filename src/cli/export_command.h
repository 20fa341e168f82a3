#pragma once
// "vantrel export FILE -o OUT.xlsx [--force]": the workbook the graph program's
// "Export to Excel" makes of a download file, written without a desktop.

#include "cli/command_line.h"
#include "cli/vantrel_tool.h"

// Returns the exit code: 0 when the workbook is written, 1 when the file is
// rejected (the reader's message on stderr) or the workbook cannot be written;
// a wrong command line throws CUsageError.
int RunExport(CCommandArguments& args, ToolContext& context);
