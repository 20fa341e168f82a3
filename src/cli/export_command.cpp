#include "cli/export_command.h"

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
    const std::filesystem::path destination(*output);
    if (!force && Exists(destination)) {
        context.Err << "vantrel: " << destination.string() << " already exists; add --force to replace it.\n";
        return kExitFailure;
    }

    CSpreadsheetExport job(file);
    CProgressLine line(context.Err, context.ErrIsTerminal);
    CStreamPrompter prompter(context.Err, &line);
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
        context.Err << "vantrel: " << result.Error
                    << (!force && Exists(destination) ? " Add --force to replace it." : "") << '\n';
        return kExitFailure;
    }
    context.Out << "Saved " << result.Readings << " readings and " << result.Charts
                << (result.Charts == 1 ? " chart" : " charts") << " to " << destination.string() << '\n';
    return kExitOk;
}
