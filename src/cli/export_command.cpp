#include "cli/export_command.h"

#include "cli/cli_files.h"
#include "cli/cli_text.h"
#include "logger/messages.h"
#include "spreadsheet_export/spreadsheet_export.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

int RunExport(CCommandArguments& args, ToolContext& context)
{
    const bool force = args.Flag("--force");
    const std::optional<std::string> output = args.Value("--output", "-o");
    const std::string file = args.Positional("FILE");
    args.Finish();
    if (!output || output->empty())
        throw CUsageError("export needs -o OUT.xlsx");
    const bool toStdout = *output == "-";
    // The workbook is what it is whatever the name says: a name that says
    // otherwise would mislead whoever opens it.
    if (!toStdout && !HasExtension(*output, ".xlsx"))
        throw CUsageError("export writes an .xlsx workbook: OUT must end in .xlsx, not \"" + *output + "\"");
    if (toStdout && force)
        throw CUsageError("--force goes with -o OUT.xlsx, not with standard output");
    CScratchFolder scratch;
    if (toStdout && !scratch.Made()) {
        context.Err << "vantrel: no temporary folder for the workbook: " << scratch.Error() << '\n';
        return kExitFailure;
    }
    const std::filesystem::path destination = toStdout ? scratch.Path() / "workbook.xlsx" : std::filesystem::path(*output);
    if (!force && Exists(destination)) {
        context.Err << "vantrel: " << AlreadyExists(destination.string()) << '\n';
        return kExitFailure;
    }

    if (const std::string why = CannotRead(file); !why.empty()) {
        context.Err << "vantrel: " << file << ": cannot open: " << why << '\n';
        return kExitFailure;
    }
    CSpreadsheetExport job(file);
    CProgressLine line(context.Err, context.ErrIsTerminal);
    CStreamPrompter prompter(context.Err, &line, file);
    if (!job.Read(prompter))
        return kExitFailure;

    SpreadsheetProgress progress;
    if (context.ErrIsTerminal)
        progress = [&line](long done, long total) {
            line.Show("Exporting readings: " + std::to_string(done) + " of " + std::to_string(total), done == total);
        };
    const SpreadsheetExportResult result = job.Write(destination, force, progress);
    if (!result.Ok) {
        line.End();
        context.Err << "vantrel: "
                    << (!force && !toStdout && Exists(destination) ? AlreadyExists(destination) : result.Error) << '\n';
        return kExitFailure;
    }
    if (toStdout) {
        // The whole workbook is made first, so a failure sends nothing at all.
        if (!CopyToStream(destination, context.Out)) {
            context.Err << "vantrel: the workbook could not be written to standard output\n";
            return kExitFailure;
        }
        return kExitOk;
    }
    context.Out << "Saved " << Counted(result.Readings, "reading", "readings") << " and " << result.Charts
                << (result.Charts == 1 ? " chart" : " charts") << " to " << destination.string() << '\n';
    return kExitOk;
}
