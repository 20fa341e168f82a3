#pragma once
// What the tool says of itself: the overview of `vantrel --help` and each
// command's own `--help`, from one table. A command's help is one entry there:
// its usage lines, a sentence for the overview, what it does, its options and
// an example.

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct HelpOption {
    std::string_view Names; // "-o, --output FILE"
    std::string_view Text;
};

struct CommandHelp {
    std::string_view Path;               // "archive import": the words that name the command
    std::vector<std::string_view> Usage; // after "vantrel "; a line beginning with spaces goes on the one before
    std::string_view Brief;              // the overview's line
    std::string_view About;              // the command's own help: what it does
    std::vector<HelpOption> Options;
    std::vector<std::string_view> Example; // whole command lines
    bool TalksToLogger = false;          // takes --device, --serial and --index
};

// Every command, in the order the overview lists them.
std::span<const CommandHelp> CommandHelpTable();

// The entry whose path is the longest run of words at the start of words
// ("sim new" for {"sim", "new", "x"}); null when none is.
const CommandHelp* FindCommandHelp(const std::vector<std::string>& words);

// The entries under a group word ("archive", "sim", "factory").
std::vector<const CommandHelp*> CommandsUnder(std::string_view group);

// `vantrel --help`.
void WriteToolHelp(std::ostream& out);
// `vantrel COMMAND --help`.
void WriteCommandHelp(std::ostream& out, const CommandHelp& help);
// `vantrel GROUP --help`: the usage of each command of the group.
void WriteGroupHelp(std::ostream& out, std::string_view group);
