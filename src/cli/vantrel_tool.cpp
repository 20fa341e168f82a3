/*
 * Runs one command line in a fixed order. Device options and --archive are taken out first, then
 * --version and --help are handled, and then the command word picks a Run function for the
 * remaining words. Usage errors print a hint and exit with kExitUsage, whether they are found here
 * or thrown by a command as CUsageError.
 */
#include "cli/vantrel_tool.h"

#include "cli/archive_commands.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "cli/export_command.h"
#include "cli/inspect_command.h"
#include "cli/setup_command.h"

#include <set>
#include <string_view>

namespace {

// Only these commands accept the logger selector after the command word.
const std::set<std::string, std::less<>> kLoggerCommands{"devices", "status", "settings", "stop",
                                                         "start",   "setup",  "download", "factory"};

int Usage(ToolContext& context, const std::string& error)
{
    context.Err << "vantrel: " << error << "\nTry 'vantrel --help'.\n";
    return kExitUsage;
}

// --help: the help of the command named before it, of its group ("archive"),
// or of the whole tool.
int Help(const std::vector<std::string>& words, ToolContext& context)
{
    // No words, or an option first, means help for the whole tool.
    if (words.empty() || words.front().starts_with('-')) {
        WriteToolHelp(context.Out);
        return kExitOk;
    }
    // A full command name is tried before a group name.
    if (const CommandHelp* command = FindCommandHelp(words)) {
        WriteCommandHelp(context.Out, *command);
        return kExitOk;
    }
    if (!CommandsUnder(words.front()).empty()) {
        WriteGroupHelp(context.Out, words.front());
        return kExitOk;
    }
    return Usage(context, "unknown command \"" + words.front() + "\"");
}

} // namespace

int RunVantrel(std::vector<std::string> args, ToolContext& context)
{
    DeviceChoice device;
    std::string error;
    if (!TakeDeviceOptions(args, device, error, context.Environment))
        return Usage(context, error);
    if (!TakeArchiveOption(args, context.ArchiveOption, error))
        return Usage(context, error);
    bool help = false;
    // Scanning stops at --, so words after it are left to the command. --version returns at once
    // wherever it stands before that point, even after the command word.
    for (auto it = args.begin(); it != args.end() && *it != "--";) {
        if (*it == "--version") {
            context.Out << "vantrel " << VANTREL_VERSION << '\n';
            return kExitOk;
        }
        if (*it == "--help" || *it == "-h") {
            help = true;
            // Removed so that the remaining words name the command whose help is wanted.
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    // Before the command word for every command; after it only for the ones
    // that talk to a logger, since others have a --serial of their own.
    if (!TakeLoggerSelector(args, device.Selector, error, true))
        return Usage(context, error);
    if (help)
        return Help(args, context);
    if (args.empty())
        return Usage(context, "missing command");
    const std::string command = args.front();
    args.erase(args.begin());
    // The selector is looked for again after the command word only for logger commands.
    if (kLoggerCommands.contains(command) && !TakeLoggerSelector(args, device.Selector, error))
        return Usage(context, error);
    try {
        CCommandArguments rest(args);
        if (command == "devices")
            return RunDevices(rest, device, context);
        if (command == "status")
            return RunStatus(rest, device, context);
        if (command == "settings")
            return RunSettings(rest, device, context);
        if (command == "stop")
            return RunStop(rest, device, context);
        if (command == "start")
            return RunStart(rest, device, context);
        if (command == "setup")
            return RunSetup(rest, device, context);
        if (command == "download")
            return RunDownload(rest, device, context);
        if (command == "sim")
            return RunSim(rest, context);
        if (command == "factory")
            return RunFactory(rest, device, context);
        if (command == "archive")
            return RunArchive(rest, context);
        if (command == "export")
            return RunExport(rest, context);
        // inspect is given the remaining words as a plain vector, together with the context's
        // three streams.
        if (command == "inspect")
            return RunInspect(args, context.Out, context.Err, context.In);
    } catch (const CUsageError& e) {
        return Usage(context, e.what());
    }
    // Reached only when no command above matched.
    return Usage(context, "unknown command \"" + command + "\"");
}
