/*
 * Holds every command's help in one table and prints it in three ways: the tool's full help with a
 * brief for each command, one command's help with its options and examples, and a group's help for
 * the commands whose paths begin with a given word. Each entry carries its path of command words,
 * its usage lines, a brief, a longer description, its options, its examples and whether it talks
 * to a logger. FindCommandHelp matches the leading words of a command line against the paths and
 * takes the longest, so the entry it returns can go straight to WriteCommandHelp. WriteWrapped
 * word-wraps all running text at fixed columns.
 */
#include "cli/command_help.h"

#include <algorithm>

namespace {

// The synopsis printed after "Usage: " in the tool's help; the command list comes later, from the
// table.
constexpr std::string_view kToolUsage =
    "vantrel [--device usb|sim:PATH] [--usb-id VVVV:PPPP]... [--archive FILE|URL|off] [--serial N | --index I] "
    "COMMAND [ARGS]";

// A raw string, so its line breaks print as they stand and it already ends with a newline;
// WriteToolHelp prints it before the command list.
constexpr std::string_view kAbout =
    R"(Talks to a Vantrel USB data logger or to a simulated one, and reads download files.
With several loggers attached, a command that reads or changes a logger needs --serial N
(or --index I). 'vantrel COMMAND --help' tells more of each command.
)";

// Printed last in the tool's help, after the DURATION note. Its columns are laid out by hand and
// never pass through WriteWrapped, so an option added here must be aligned by hand too.
constexpr std::string_view kToolOptions =
    R"(Options (before or after the command):
  --device usb|sim:PATH         the logger to use (default: $VANTREL_DEVICE, else usb); with sim:DIR
                                each state file (NAME.sim) in DIR is an attached logger
  --serial N                    the attached logger with this serial number
  --index I                     the attached logger at this place of the devices list
  --usb-id VVVV:PPPP            USB ids to look for, repeatable (default: $VANTREL_USB_IDS, else 10C4:EA61)
  --archive FILE|URL|off        the archive (default: $VANTREL_ARCHIVE, else
                                $XDG_DATA_HOME/vantrel/archive.sqlite3); postgresql://... for a site's server
  -h, --help                    this help; after a command, that command's help
  --version                     the tool's version

A FILE of "-" is standard input or output. Times in JSON are ISO 8601 (2026-06-15T09:00:00).
Exit status: 0 done, 1 failed (the reason is on stderr), 2 wrong command line.
More in vantrel(1) and the user manual, /usr/share/doc/vantrel/manual.html.
)";

// Printed after the command list, and in a command's help whenever one of its usage lines mentions
// DURATION; both callers add the closing period.
constexpr std::string_view kDuration = "DURATION: 90 (seconds), 45s, 15m, 3h, 2d, or combined such as 1h30m";

// The table is a function-local static, built on the first call and kept for the program's life,
// so the pointers that FindCommandHelp and CommandsUnder hand out stay valid.
const std::vector<CommandHelp>& Table()
{
    // Each entry holds, in order, its path of command words, its usage lines, the brief for the
    // command list, the longer description, its options as name and text, its examples, and a
    // trailing true where the command reads or changes a logger. A usage line that begins with
    // spaces continues the line above it; one without is a usage of its own, such as "setup
    // --show-safety-notice". Entries that share a first word form a group for WriteGroupHelp, and
    // their order here is the order every listing prints.
    static const std::vector<CommandHelp> table{
        {"devices",
         {"devices [--json] [--watch]"},
         "the attached loggers: index, serial number, name, model and state; --watch prints a line as each one "
         "arrives or leaves, until interrupted",
         "Lists the attached loggers, one tab-separated line each: index, serial number, name, model and state. A "
         "logger that cannot be read is listed as unusable with the reason. Nothing is written to a logger.",
         {{"--json", "a JSON array of the loggers (with --watch: one JSON object a line for each change)"},
          {"--watch", "a line as each logger arrives or leaves, the ones attached first, until interrupted"}},
         {"vantrel devices", "vantrel --device sim:rack devices --json"},
         true},
        {"status",
         {"status"},
         "the logger's status, one \"label value\" line per row",
         "Reads the logger and prints its status page, one \"label value\" line per row.",
         {},
         {"vantrel --serial 000123001 status"},
         true},
        {"settings",
         {"settings [--json] [--raw FILE [--force]]"},
         "every field of the settings block; --raw saves its 256 bytes",
         "Prints every field of the logger's settings block, or saves the block as it is.",
         {{"--json", "one JSON object, a member per field"},
          {"--raw FILE", "save the block's 256 bytes to FILE instead"},
          {"--force", "with --raw: replace FILE when it exists"}},
         {"vantrel settings --json", "vantrel settings --raw block.bin"},
         true},
        {"stop",
         {"stop [--yes] [--reason TEXT]"},
         "stop a logging logger (--yes is required to stop one)",
         "Stops a logging logger or one waiting to start. The log ends there; its readings stay in the logger "
         "until the next log begins.",
         {{"--yes", "required to stop a logger that is logging or waiting"},
          {"--reason TEXT", "why, kept with the stop in the archive's record"}},
         {"vantrel stop --yes"},
         true},
        {"start",
         {"start [--interval SECONDS] [--at \"YYYY-MM-DD HH:MM:SS\" | --delay DURATION | --push-button]",
          "      [--overwrite | --stop-when-full] [--yes] [--reason TEXT]"},
         "start a new log with the logger's settings",
         "Starts a new log with the settings the logger holds: now, at a time, after a delay or on the logger's "
         "button.",
         {{"--interval SECONDS", "the sample interval: one of the rates the logger's set-up offers (10, 60, 300, "
                                 "1800, 3600, 21600, 43200; 1 and 30 for some types; the lite logger 1800 only)"},
          {"--at \"YYYY-MM-DD HH:MM:SS\"", "begin logging then, by the logger's clock"},
          {"--delay DURATION", "begin logging after DURATION"},
          {"--push-button", "begin when the logger's button is pressed (loggers with a button only)"},
          {"--overwrite", "when the memory is full, overwrite the oldest readings (loggers that offer it)"},
          {"--stop-when-full", "when the memory is full, stop (loggers that offer it)"},
          {"--yes", "stop a logging logger first, and start although its readings were not downloaded or saved"},
          {"--reason TEXT", "why, kept with the start in the archive's record"}},
         {"vantrel start --interval 60 --delay 1h30m"},
         true},
        {"setup",
         {"setup [--name TEXT] [--scale c|f] [--interval SECONDS] [--high-alarm VALUE|off] [--low-alarm VALUE|off]",
          "      [--high-hold on|off] [--low-hold on|off] [--rh-high-alarm VALUE|off] [--rh-low-alarm VALUE|off]",
          "      [--rh-high-hold on|off] [--rh-low-hold on|off] [--thermocouple j|k|t] [--leds on|off]",
          "      [--display off|timed|on] [--when-full stop|overwrite] [--pressure-units pa|inwc] [--range high|low]",
          "      [--zero-adjust VALUE|off] [--co-warning-level PPM] [--co-led on|off] [--co-hold on|off]",
          "      [--sounder on|off] [--accept-safety-notice]",
          "      [--start now|button|at:\"YYYY-MM-DD HH:MM:SS\"|delay:DURATION] [--dry-run] [--yes] [--reason TEXT]",
          "setup --show-safety-notice"},
         "the set-up wizard's choices for the logger's type, then start it; options not given keep what the "
         "logger holds",
         "Walks the set-up wizard's pages for the logger's type with the choices given, then starts the logger. "
         "A choice the logger's type has no page for is refused; options not given keep what the logger holds.",
         {{"--name TEXT", "the logger's name (at most 15 characters)"},
          {"--scale c|f", "degrees Celsius or Fahrenheit"},
          {"--interval SECONDS", "the sample interval, one of the rates the logger's set-up offers"},
          {"--high-alarm VALUE|off", "the high alarm level, or none"},
          {"--low-alarm VALUE|off", "the low alarm level, or none"},
          {"--high-hold on|off", "keep the high alarm shown after the readings return"},
          {"--low-hold on|off", "keep the low alarm shown after the readings return"},
          {"--rh-high-alarm VALUE|off", "the humidity logger's high humidity alarm"},
          {"--rh-low-alarm VALUE|off", "the humidity logger's low humidity alarm"},
          {"--rh-high-hold on|off", "hold the high humidity alarm"},
          {"--rh-low-hold on|off", "hold the low humidity alarm"},
          {"--thermocouple j|k|t", "the thermocouple logger's thermocouple type"},
          {"--leds on|off", "the thermocouple logger's alarm lights"},
          {"--display off|timed|on", "the display of a logger that has one"},
          {"--when-full stop|overwrite", "what a logger that offers the choice does when its memory is full"},
          {"--pressure-units pa|inwc", "the pressure logger's units"},
          {"--range high|low", "the pressure logger's range"},
          {"--zero-adjust VALUE|off", "the pressure logger's zero adjustment (-0.3 to 0.3)"},
          {"--co-warning-level PPM", "the carbon monoxide logger's warning level"},
          {"--co-led on|off", "the carbon monoxide logger's warning light"},
          {"--co-hold on|off", "hold the carbon monoxide warning"},
          {"--sounder on|off", "the carbon monoxide logger's sounder"},
          {"--accept-safety-notice", "accept the carbon monoxide logger's safety notice (see --show-safety-notice)"},
          {"--start now|button|at:TIME|delay:DURATION", "when logging begins (default: now)"},
          {"--dry-run", "say what would be written and write nothing"},
          {"--yes", "answer Yes to the wizard's questions, stop a logging logger, and set up although its "
                    "readings were not downloaded or saved"},
          {"--reason TEXT", "why, kept with the set-up in the archive's record"},
          {"--show-safety-notice", "print the carbon monoxide logger's safety notice and exit"}},
         {"vantrel setup --name Fridge --interval 300 --high-alarm 8 --low-alarm 2 --start now"},
         true},
        {"download",
         {"download -o FILE [--force] [--stop]", "download --all -o DIR [--force] [--stop]"},
         "save the readings as a download file; --all: every attached logger into DIR, one file each "
         "(NAME_SERIAL_TIME.txt)",
         "Saves the logger's readings as a download file (code page 1252 text with CRLF line ends), files it in "
         "the archive and notes it in this computer's record of saved logs. The file is written whole or not at "
         "all.",
         {{"-o, --output FILE", "the download file; \"-\" for standard output"},
          {"--all", "every attached logger, one file each in the folder given with -o"},
          {"--force", "replace a file that exists"},
          {"--stop", "stop a logging logger first (the log ends there)"}},
         {"vantrel download --stop -o fridge.txt", "vantrel download --all --stop -o downloads/"},
         true},
        {"inspect",
         {"inspect FILE [--json]", "inspect FILE --stats [--from T] [--to T] [--activation-energy KJ] [--json]",
          "inspect FILE --excursions [--from T] [--to T] [--json]"},
         "what the graph program reads from a download file; --stats: figures of the readings from T to T; "
         "--excursions: every stretch beyond an alarm level",
         "Reads a download file as the graph program does and prints what it finds: the title, start, interval "
         "and number of readings, and each series with its sets; with --json, every value too. A file the graph "
         "program would refuse is refused with the line and the reason.",
         {{"--json", "one JSON object"},
          {"--stats", "minimum, maximum, mean, standard deviation, mean kinetic temperature and time beyond each "
                      "alarm level of each trace"},
          {"--excursions", "every stretch of readings beyond an alarm level"},
          {"--from T", "the first time to count (\"YYYY-MM-DD HH:MM[:SS]\")"},
          {"--to T", "the last time to count"},
          {"--activation-energy KJ", "with --stats: the activation energy of the mean kinetic temperature, kJ/mol "
                                     "(default 83.144)"}},
         {"vantrel inspect fridge.txt --stats --from \"2026-06-15 00:00\" --json", "vantrel download -o - | vantrel inspect -"}},
        {"export",
         {"export FILE -o OUT.xlsx [--force]"},
         "the readings as a spreadsheet workbook with charts",
         "Writes the readings of a download file as a spreadsheet workbook with its charts, as the graph "
         "program's export does.",
         {{"-o, --output OUT.xlsx", "the workbook; \"-\" for standard output"},
          {"--force", "replace a workbook that exists"}},
         {"vantrel export fridge.txt -o fridge.xlsx"}},
        {"archive import",
         {"archive import PATH..."},
         "add download files (and folders of them) to the archive",
         "Adds download files, and every file in folders named, to the archive. A file already there is kept "
         "once; a file that is no download file is refused and named.",
         {},
         {"vantrel archive import downloads/"}},
        {"archive list",
         {"archive list [--serial N] [--name TEXT] [--from T] [--to T] [--with-excursions] [--json]"},
         "the archive's downloads; --from/--to keep those whose readings reach into the range",
         "Lists the archive's downloads, one tab-separated line each.",
         {{"--serial N", "only this logger's downloads"},
          {"--name TEXT", "only loggers whose name holds TEXT"},
          {"--from T", "only downloads whose readings reach to T or later"},
          {"--to T", "only downloads whose readings begin by T"},
          {"--with-excursions", "only downloads with a reading beyond an alarm level"},
          {"--json", "one JSON array"}},
         {"vantrel archive list --serial 000123001 --from \"2026-06-01 00:00\""}},
        {"archive show",
         {"archive show ID [--json]"},
         "one download of the archive with its summary per trace",
         "Shows one download of the archive: its file, logger, readings, where it came from, and a summary of "
         "each trace.",
         {{"--json", "one JSON object"}},
         {"vantrel archive show 12"}},
        {"archive get",
         {"archive get ID -o FILE [--force]"},
         "the download file as it went in, byte for byte",
         "Writes a download of the archive back to a file, byte for byte as it went in.",
         {{"-o, --output FILE", "the file to write"}, {"--force", "replace a file that exists"}},
         {"vantrel archive get 12 -o fridge.txt"}},
        {"archive verify",
         {"archive verify [--since RECORDS:HASH] [--json]"},
         "check every entry against its SHA-256 and the record's chain (exit 1 if one no longer matches)",
         "Checks every download of the archive against its SHA-256 and every record against the chain that "
         "links them, and prints the head of the chain (RECORDS:HASH) to keep; exit status 1 when one no longer "
         "matches or the chain is broken. Events still waiting in this computer's spool are named.",
         {{"--since RECORDS:HASH", "also check that the chain still continues from a head printed before"},
          {"--json", "one JSON object"}},
         {"vantrel archive verify --since 42:3f1c...e9 --json"}},
        {"archive events",
         {"archive events [--serial N] [--from T] [--to T] [--kind KIND] [--json]"},
         "the logger's record: set-ups, stops, downloads, reviews, calibrations and upgrades, oldest first",
         "Lists the events of the archive's record, oldest first, one line each: when (UTC), what, the "
         "logger's serial number, who on which computer with which program, and the details.",
         {{"--serial N", "only this logger's events"},
          {"--from T, --to T", "only events in this period (\"YYYY-MM-DD HH:MM[:SS]\" of this computer's clock, or with Z in UTC)"},
          {"--kind KIND", "only events of this kind: setup, stop, download, review, calibration or upgrade"},
          {"--json", "one JSON array"}},
         {"vantrel archive events --serial 000123001 --kind setup"}},
        {"archive review",
         {"archive review ID --meaning TEXT [--comment TEXT]",
          "archive review --serial N --from T --to T --meaning TEXT [--comment TEXT]"},
         "record that a person reviewed a download, or a logger's downloads over a period",
         "Records in the archive's chain that the user reviewed one download (by its ID) or everything the "
         "archive holds of a logger over a period, naming the SHA-256 of what was reviewed. A download that is "
         "not there or no longer matches its SHA-256 is refused.",
         {{"--meaning TEXT", "what the review means, such as \"reviewed and approved\" (required)"},
          {"--comment TEXT", "the reviewer's words"},
          {"--serial N", "with --from and --to: review the logger's downloads over the period"},
          {"--from T, --to T", "the period reviewed"}},
         {"vantrel archive review 12 --meaning \"reviewed and approved\""}},
        {"archive upgrade",
         {"archive upgrade"},
         "bring the archive to this version of the program",
         "Opens the archive and upgrades it to the archive version of this program, saying what was done; an "
         "archive that is up to date is left as it is.",
         {},
         {"vantrel --archive postgresql://vantrel@db.example.org/vantrel archive upgrade"}},
        {"archive history",
         {"archive history --serial N [--from T] [--to T] [--json]",
          "archive history --serial N [--from T] [--to T] --csv|--download-file -o FILE [--force]"},
         "a logger's time line across its downloads: stretches, gaps, joins, conflicts and events",
         "Puts every download of the logger whose readings reach into the period together on one time line: "
         "each stretch of one log (its range, interval, readings and the downloads it came from), the gaps no "
         "download covers, the joins where one log ends and the next begins, the readings two downloads "
         "disagree on (neither value is taken), and the events the archive holds. A download that fails its "
         "SHA-256 or cannot be read is left out and named. A period without readings is a wrong range (exit 2).",
         {{"--serial N", "the logger"},
          {"--from T, --to T", "the period (\"YYYY-MM-DD HH:MM[:SS]\"); default: all its readings"},
          {"--json", "one JSON object"},
          {"--csv", "the period's readings as one CSV file: ISO 8601 time with offset, a column per trace, the "
                    "alarm levels in force, the archive entry of each reading"},
          {"--download-file", "one download file, where the period is a single log at one interval"},
          {"-o, --output FILE", "the file to write"},
          {"--force", "replace a file that exists"}},
         {"vantrel archive history --serial 000123001 --from \"2026-06-01 00:00\" --to \"2026-06-30 23:59\""}},
        {"factory check",
         {"factory check"},
         "the calibration check (exit 1 on a problem)",
         "The factory's calibration check of the logger; exit status 1 on a problem.",
         {},
         {"vantrel factory check"},
         true},
        {"factory stats",
         {"factory stats"},
         "the calibration report",
         "The factory's calibration report of the logger.",
         {},
         {"vantrel factory stats"},
         true},
        {"sim new",
         {"sim new PATH --type N [--serial S] [--block FILE] [--memory FILE] [--logging-since DURATION]",
          "        [--interval SECONDS] [--frozen-at \"YYYY-MM-DD HH:MM:SS\"] [--force]"},
         "create a simulated logger",
         "Creates a simulated logger's state file at PATH, stopped unless --logging-since is given.",
         {{"--type N", "the logger type: 1 and 2 temperature (VT-USB-T), 3 temperature and humidity (VT-USB-TH), "
                       "4 and 6 voltage (VT-USB-V), 5 and 7 current (VT-USB-I), 8 lite temperature (VT-USB-TL), 9 "
                       "carbon monoxide (VT-USB-G), 10 thermocouple (VT-USB-K), 11 carbon monoxide, high range "
                       "(VT-USB-GH), 12 temperature and humidity with display (VT-USB-THD), 13 temperature and "
                       "humidity (VT-USB-THP), 130 pressure through the voltage input (VT-USB-V)"},
          {"--serial S", "the serial number (default: from the type)"},
          {"--block FILE", "the settings block's bytes from FILE (up to 256)"},
          {"--memory FILE", "the reading memory's bytes from FILE"},
          {"--logging-since DURATION", "logging began DURATION ago"},
          {"--interval SECONDS", "the sample interval"},
          {"--frozen-at \"YYYY-MM-DD HH:MM:SS\"", "the logger's clock stands still at this time"},
          {"--force", "replace a state file that exists"}},
         {"vantrel sim new fridge.sim --type 1 --logging-since 2h"}},
        {"sim show",
         {"sim show PATH"},
         "what the simulated logger holds and does",
         "Shows the simulated logger's type, serial number, clock, log and faults.",
         {},
         {"vantrel sim show fridge.sim"}},
        {"sim advance",
         {"sim advance PATH DURATION"},
         "move the simulated logger's clock on",
         "Moves the simulated logger's clock on by DURATION, taking the readings that fall in it.",
         {},
         {"vantrel sim advance fridge.sim 1h30m"}},
        {"sim press",
         {"sim press PATH"},
         "press the simulated logger's button",
         "Presses the simulated logger's button: a logger waiting for it begins logging.",
         {},
         {"vantrel sim press fridge.sim"}},
        {"sim fault",
         {"sim fault PATH KIND"},
         "make the simulated logger fail",
         "Makes the simulated logger fail. KIND: none, no-device, timeout-read:N, stray-bytes[:N], "
         "short-reply[:N], long-reply[:N], oversized-settings[:N], chaos:SEED, battery-low, battery-critical, "
         "sensor-error.",
         {},
         {"vantrel sim fault fridge.sim timeout-read:2"}},
        {"sim input",
         {"sim input PATH VALUE|none"},
         "a reference on the simulated logger's input",
         "Puts a reference value on the simulated logger's input, as on the factory's bench; none takes it away.",
         {},
         {"vantrel sim input fridge.sim 2.25"}},
        {"sim unplug",
         {"sim unplug PATH"},
         "unplug the simulated logger",
         "Unplugs the simulated logger; its state stays as it is.",
         {},
         {"vantrel sim unplug rack/fridge.sim"}},
        {"sim plug",
         {"sim plug PATH"},
         "plug the simulated logger in again",
         "Plugs an unplugged simulated logger in again.",
         {},
         {"vantrel sim plug rack/fridge.sim"}},
    };
    return table;
}

// Briefs begin at this column in the tool's help; a single usage line of up to 28 characters
// leaves room for the two-space indent and two spaces before the brief.
constexpr std::size_t kBriefColumn = 32;

// Words of text on lines of at most width, each after indent spaces.
void WriteWrapped(std::ostream& out, std::string_view text, std::size_t indent, std::size_t width,
                  std::size_t firstColumn)
{
    // column is where the cursor already stands, so the first line can continue after text the
    // caller printed, while later lines start at indent.
    std::size_t column = firstColumn;
    bool first = true;
    while (!text.empty()) {
        // Words split at single spaces; two spaces in a row give an empty word, which still costs
        // a separating space.
        const std::size_t end = text.find(' ');
        const std::string_view word = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A word wraps when it and its space would pass width. The first word never wraps, so a
        // word longer than a line prints whole. Example: at column 100 with width 110, a
        // six-letter word needs 107 and stays; at column 105 it would need 112 and starts a new
        // line at indent.
        if (!first && column + 1 + word.size() > width) {
            out << '\n' << std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            out << ' ';
            ++column;
        }
        out << word;
        column += word.size();
        first = false;
    }
    // Every call ends its line, even for empty text, so callers never add a newline after it.
    out << '\n';
}

bool StartsWithPath(const std::vector<std::string>& words, std::string_view path)
{
    // i counts the command-line words that the path's words have matched so far.
    std::size_t i = 0;
    while (!path.empty()) {
        const std::size_t space = path.find(' ');
        const std::string_view word = path.substr(0, space);
        // A path with more words than were given, or one differing in any word, fails; words after
        // the path, such as options, are allowed, so "archive list --json" matches "archive list".
        if (i >= words.size() || words[i] != word)
            return false;
        ++i;
        path = space == std::string_view::npos ? std::string_view() : path.substr(space + 1);
    }
    // An empty path matches any words.
    return true;
}

// first prefixes the first usage line and next the later ones; both must be the same width for the
// lines to align, as the callers' "Usage: " and seven spaces are.
void WriteUsageLines(std::ostream& out, const CommandHelp& help, std::string_view first, std::string_view next)
{
    bool leading = true;
    for (const std::string_view line : help.Usage) {
        // A continuation line is re-indented to the prefix width plus eight characters for the
        // program name and its space. With a seven-character prefix its text starts in column 15,
        // under the command's first word.
        if (line.starts_with(' ')) {
            out << std::string(next.size() + 8, ' ') << line.substr(line.find_first_not_of(' ')) << '\n';
            continue;
        }
        // leading stays true only until the first non-continuation line, so a second usage such as
        // "setup --show-safety-notice" takes next, not first.
        out << (leading ? first : next) << "vantrel " << line << '\n';
        leading = false;
    }
}

} // namespace

// The span views the static table, so it stays valid after the call.
std::span<const CommandHelp> CommandHelpTable() { return Table(); }

const CommandHelp* FindCommandHelp(const std::vector<std::string>& words)
{
    const CommandHelp* best = nullptr;
    // Among the entries whose path the words begin with, the longest path wins; on equal length
    // the earlier entry is kept, and no match returns nullptr.
    for (const CommandHelp& help : Table())
        if (StartsWithPath(words, help.Path) && (best == nullptr || help.Path.size() > best->Path.size()))
            best = &help;
    return best;
}

std::vector<const CommandHelp*> CommandsUnder(std::string_view group)
{
    std::vector<const CommandHelp*> under;
    // The character after the group must be a space, so the group name alone and a path that
    // merely shares its first letters are left out; deeper paths under the group are included.
    for (const CommandHelp& help : Table())
        if (help.Path.starts_with(group) && help.Path.size() > group.size() && help.Path[group.size()] == ' ')
            under.push_back(&help);
    // Entries come in table order; an unknown group gives an empty list.
    return under;
}

void WriteToolHelp(std::ostream& out)
{
    // The usage forms come first, then the about text, then one block per table entry.
    out << "Usage: " << kToolUsage << "\n       vantrel COMMAND --help\n       vantrel --help | --version\n\n"
        << kAbout << "\nCommands:\n";
    for (const CommandHelp& help : Table()) {
        std::size_t column = 0;
        // Usage lines print as they stand, continuation lines with their own leading spaces, and
        // column ends up just after the last one.
        for (const std::string_view line : help.Usage) {
            out << (column == 0 ? "" : "\n") << "  " << line;
            column = 2 + line.size();
        }
        // The brief stays on the usage line only when there is a single usage line that leaves two
        // spaces before column 32; otherwise it starts a line of its own. Example: "devices
        // [--json] [--watch]" is 26 characters and ends at column 28, so four spaces pad it and
        // the brief begins at 32.
        if (help.Usage.size() > 1 || column + 2 > kBriefColumn) {
            out << '\n';
            column = 0;
        }
        // The test above leaves column at 30 or less, or at zero after a newline, so the padding
        // is never negative and is at least two spaces.
        out << std::string(kBriefColumn - column, ' ');
        // Briefs wrap at 110 characters and continue under the brief column.
        WriteWrapped(out, help.Brief, kBriefColumn, 110, kBriefColumn);
    }
    out << '\n' << kDuration << ".\n\n" << kToolOptions;
}

void WriteCommandHelp(std::ostream& out, const CommandHelp& help)
{
    // A command's help runs: usage, description, options, the note on choosing a logger, the
    // DURATION note and the examples, each block after a blank line.
    WriteUsageLines(out, help, "Usage: ", "       ");
    out << '\n';
    // The description wraps at 100 characters with no indent.
    WriteWrapped(out, help.About, 0, 100, 0);
    if (!help.Options.empty()) {
        out << "\nOptions:\n";
        std::size_t width = 0;
        for (const HelpOption& o : help.Options)
            width = std::max(width, o.Names.size());
        // The name column fits the longest option name but stops at 28, so one very long name does
        // not push every text to the right.
        width = std::min<std::size_t>(width, 28);
        for (const HelpOption& o : help.Options) {
            // The texts begin in one column; a longer name has its text on the next line.
            const std::size_t textColumn = width + 4;
            out << "  " << o.Names;
            std::size_t column = 2 + o.Names.size();
            // Example: in settings the longest name is "--raw FILE" (10), so texts start at column
            // 14. A setup name longer than 28, such as the --start one, prints alone, and its text
            // starts on the next line at column 32.
            if (o.Names.size() > width) {
                out << '\n';
                column = 0;
            }
            // column is at most width plus two here, so the padding is at least two spaces.
            out << std::string(textColumn - column, ' ');
            WriteWrapped(out, o.Text, textColumn, 100, textColumn);
        }
    }
    // Only entries marked as talking to a logger get the reminder of the options that pick the
    // logger.
    if (help.TalksToLogger)
        out << "\nThe logger: --device usb|sim:PATH, --serial N or --index I (see 'vantrel --help').\n";
    // The note appears when any usage line, continuation lines included, names DURATION: in this
    // table that is start, setup, sim new and sim advance.
    if (std::ranges::any_of(help.Usage, [](std::string_view line) { return line.find("DURATION") != line.npos; }))
        out << '\n' << kDuration << ".\n";
    // Singular or plural follows the number of examples; every entry has at least one.
    out << "\nExample" << (help.Example.size() == 1 ? "" : "s") << ":\n";
    for (const std::string_view line : help.Example)
        out << "  " << line << '\n';
}

void WriteGroupHelp(std::ostream& out, std::string_view group)
{
    // The group's commands, in table order; each one's usage lines are printed first, under a
    // single "Usage: ".
    const std::vector<const CommandHelp*> under = CommandsUnder(group);
    bool first = true;
    for (const CommandHelp* help : under) {
        // Only the group's very first usage line takes "Usage: "; all the others, from every
        // command, align under it with seven spaces.
        WriteUsageLines(out, *help, first ? "Usage: " : "       ", "       ");
        first = false;
    }
    out << "\nCommands:\n";
    for (const CommandHelp* help : under) {
        out << "  " << help->Path;
        std::size_t column = 2 + help->Path.size();
        // A path is padded to column 24, or gets just two spaces when it reaches past 22, and
        // column becomes where the brief begins. Example: "  archive history" ends at 17, so seven
        // spaces bring it to 24.
        out << std::string(column + 2 > 24 ? 2 : 24 - column, ' ');
        column = std::max<std::size_t>(column + 2, 24);
        // Briefs wrap at 100 and continue at column 24, even when a long path pushed the first
        // line further right.
        WriteWrapped(out, help->Brief, 24, 100, column);
    }
    // The closing hint names the group, such as "archive", so the user can ask for one command's
    // help.
    out << "\n'vantrel " << group << " COMMAND --help' tells more of each.\n";
}
