// The tool as a command-line program among others: what it refuses before it
// touches a logger or a file, how it names what a message is about, "-" for
// the standard streams, and each command's own --help.

#include "cli/command_help.h"
#include "cli/vantrel_tool.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Result = ToolResult;

constexpr const char* kFrozen = "2026-06-15 12:00:00";

class ToolConventions : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("vantrel-conventions-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(std::hash<std::string>{}(name)));
        fs::remove_all(dir);
        fs::create_directories(dir);
        sim = (dir / "logger.sim").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(std::vector<std::string> args) { return RunTool(std::move(args)); }
    // With in as standard input.
    Result RunWithInput(std::vector<std::string> args, const std::string& input)
    {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        ToolContext context{out, err, [](const char*) -> std::optional<std::string> { return std::nullopt; }};
        context.In = &in;
        const int code = RunVantrel(std::move(args), context);
        return {code, out.str(), err.str()};
    }
    Result OnLogger(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--device", "sim:" + sim});
        return Run(std::move(args));
    }
    void MakeLogger(int type, std::vector<std::string> extra = {})
    {
        std::vector<std::string> args{"sim", "new", sim, "--type", std::to_string(type), "--frozen-at", kFrozen};
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = Run(args);
        ASSERT_EQ(r.Code, 0) << r.Err;
    }

    fs::path dir;
    std::string sim;
};

struct IntervalCase {
    int Type;
    const char* Interval;
    int Code;
    const char* Named; // what the refusal names (the rates the set-up offers)
};

void PrintTo(const IntervalCase& c, std::ostream* os) { *os << "type " << c.Type << " every " << c.Interval; }

class StartInterval : public ToolConventions, public ::testing::WithParamInterface<IntervalCase> {};

// start --interval takes what the logger's own set-up page offers, no more:
// the refusal is a wrong command line and leaves the logger as it was.
TEST_P(StartInterval, TakesOnlyTheRatesTheLoggersSetUpOffers)
{
    const IntervalCase& c = GetParam();
    MakeLogger(c.Type);
    const std::string before = ReadFileBytes(sim);
    const Result r = OnLogger({"start", "--interval", c.Interval});
    EXPECT_EQ(r.Code, c.Code) << r.Err;
    if (c.Code == 2) {
        EXPECT_NE(r.Err.find(std::string("seconds for a ")), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(c.Named), std::string::npos) << r.Err;
        EXPECT_EQ(ReadFileBytes(sim), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartInterval,
    ::testing::Values(IntervalCase{8, "1", 2, "one of 1800 seconds"}, // the lite logger's one rate
                      IntervalCase{8, "1800", 0, ""},
                      IntervalCase{9, "1", 2, "one of 10, 30, 60, 300 seconds"}, // carbon monoxide
                      IntervalCase{9, "300", 0, ""},
                      IntervalCase{1, "30", 2, "one of 10, 60, 300, 1800, 3600, 21600, 43200 seconds"},
                      IntervalCase{10, "1", 0, ""})); // the thermocouple logger's fastest

// A state file that is not there is said to be missing, not searched for on
// the USB port with advice about drivers.
TEST_F(ToolConventions, ASimulatedLoggerThatIsNotThereIsSaidToBeMissing)
{
    const std::string missing = (dir / "nowhere.sim").string();
    const std::string folder = dir.string();
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"status"}, {"settings", "--json"}, {"stop", "--yes"}, {"start"},
          {"download", "-o", (dir / "x.txt").string()}, {"download", "--all", "-o", folder}, {"devices"}}) {
        std::vector<std::string> args{"--device", "sim:" + missing};
        args.insert(args.end(), command.begin(), command.end());
        const Result r = Run(args);
        EXPECT_EQ(r.Code, 1) << command.front();
        EXPECT_EQ(r.Err, "vantrel: no simulated logger at " + missing + "\n") << command.front();
    }
    EXPECT_FALSE(fs::exists(dir / "x.txt"));
}

// A type no logger has is refused, not made into a logger shown as "USB".
TEST_F(ToolConventions, SimNewTakesOnlyTheTypesOfLoggers)
{
    for (const char* type : {"14", "129", "255"}) {
        const Result r = Run({"sim", "new", sim, "--type", type});
        EXPECT_EQ(r.Code, 2) << type;
        EXPECT_NE(r.Err.find("1 to 13 or 130"), std::string::npos) << r.Err;
        EXPECT_FALSE(fs::exists(sim));
    }
    for (const char* type : {"13", "130"}) {
        const Result r = Run({"sim", "new", sim, "--type", type, "--force"});
        EXPECT_EQ(r.Code, 0) << r.Err;
    }
}

// A name whose extension says another format than the one written is a
// mistake of the command line, refused before anything is read or written.
TEST_F(ToolConventions, ExportRefusesANameOfAnotherFormat)
{
    for (const char* name : {"out.csv", "out.txt", "out.xls", "out"}) {
        const std::string out = (dir / name).string();
        const Result r = Run({"export", (dir / "no-such.txt").string(), "-o", out});
        EXPECT_EQ(r.Code, 2) << name;
        EXPECT_NE(r.Err.find("must end in .xlsx"), std::string::npos) << r.Err;
        EXPECT_FALSE(fs::exists(out));
    }
}

// "-" is standard output for download and export and standard input for
// inspect; -oFILE is -o FILE.
TEST_F(ToolConventions, DashIsTheStandardStreamAndShortOptionsTakeTheirValueAttached)
{
    MakeLogger(1, {"--interval", "60", "--logging-since", "2h"});
    const fs::path file = dir / "fridge.txt";
    const Result saved = OnLogger({"download", "--stop", "-o" + file.string()});
    ASSERT_EQ(saved.Code, 0) << saved.Err;
    const std::string bytes = ReadFileBytes(file);
    ASSERT_NE(bytes.find("\r\n"), std::string::npos);

    const Result piped = OnLogger({"download", "-o", "-"});
    ASSERT_EQ(piped.Code, 0) << piped.Err;
    EXPECT_EQ(piped.Out, bytes); // the file and nothing else
    EXPECT_FALSE(fs::exists("-"));
    EXPECT_EQ(OnLogger({"download", "-o", "-", "--force"}).Code, 2);

    const Result fromFile = Run({"inspect", file.string(), "--json"});
    const Result fromStdin = RunWithInput({"inspect", "-", "--json"}, bytes);
    ASSERT_EQ(fromStdin.Code, 0) << fromStdin.Err;
    EXPECT_EQ(fromStdin.Out, fromFile.Out);
    const Result refused = RunWithInput({"inspect", "-"}, "not a download\r\n");
    EXPECT_EQ(refused.Code, 1);
    EXPECT_EQ(refused.Err.rfind("vantrel: standard input: not a valid download file", 0), 0u) << refused.Err;

    const Result workbook = Run({"export", file.string(), "-o", "-"});
    ASSERT_EQ(workbook.Code, 0) << workbook.Err;
    EXPECT_EQ(workbook.Out.substr(0, 2), "PK"); // a zip: the workbook itself
    EXPECT_FALSE(fs::exists("-"));
}

// Every message names what it is about: the file with the system's reason,
// or the logger by serial number and name.
TEST_F(ToolConventions, MessagesNameTheFileOrTheLoggerAndTheReason)
{
    const std::string gone = (dir / "gone.txt").string();
    EXPECT_EQ(Run({"inspect", gone}).Err, "vantrel: " + gone + ": cannot open: No such file or directory\n");
    EXPECT_EQ(Run({"inspect", dir.string()}).Err, "vantrel: " + dir.string() + ": cannot open: Is a directory\n");

    MakeLogger(1, {"--serial", "4242", "--interval", "60", "--logging-since", "2h"});
    const Result logging = OnLogger({"download", "-o", (dir / "x.txt").string()});
    EXPECT_EQ(logging.Code, 1);
    EXPECT_EQ(logging.Err.rfind("vantrel: 000004242 (", 0), 0u) << logging.Err;
    EXPECT_NE(logging.Err.find("add --stop"), std::string::npos) << logging.Err;

    ASSERT_EQ(Run({"sim", "fault", sim, "timeout-read:1"}).Code, 0);
    const Result failed = OnLogger({"status"});
    EXPECT_EQ(failed.Code, 1);
    EXPECT_EQ(failed.Err.find("About box"), std::string::npos) << failed.Err;
    EXPECT_EQ(failed.Err.rfind("vantrel: ", 0), 0u) << failed.Err;

    ASSERT_EQ(Run({"sim", "fault", sim, "none"}).Code, 0);
    const Result past = OnLogger({"start", "--yes", "--at", "2020-01-01 00:00:00"});
    EXPECT_EQ(past.Code, 1);
    EXPECT_NE(past.Err.find("vantrel: 000004242 (" ), std::string::npos) << past.Err;
    EXPECT_NE(past.Err.find("the start time is in the past"), std::string::npos) << past.Err;
    EXPECT_EQ(past.Err.find("Please"), std::string::npos) << past.Err;
    // Refused before the running log was stopped for it.
    EXPECT_NE(Run({"sim", "show", sim}).Out.find("Logging since"), std::string::npos);
}

// One wording for a name that is taken, whichever command writes.
TEST_F(ToolConventions, ANameThatIsTakenIsRefusedInOneWording)
{
    MakeLogger(1, {"--interval", "60", "--logging-since", "2h"});
    const fs::path taken = dir / "taken";
    std::ofstream(taken) << "kept";
    const std::string expected = "vantrel: " + taken.string() + " already exists; add --force to replace it.\n";
    const Result created = Run({"sim", "new", taken.string(), "--type", "1"});
    EXPECT_EQ(created.Err, expected);
    const Result raw = OnLogger({"settings", "--raw", taken.string()});
    EXPECT_EQ(raw.Err, expected);
    const Result download = OnLogger({"download", "--stop", "-o", taken.string()});
    EXPECT_EQ(download.Err, expected);
    const fs::path xlsx = dir / "taken.xlsx";
    std::ofstream(xlsx) << "kept";
    const Result workbook = Run({"export", (dir / "any.txt").string(), "-o", xlsx.string()});
    EXPECT_EQ(workbook.Err, "vantrel: " + xlsx.string() + " already exists; add --force to replace it.\n");
    EXPECT_EQ(ReadFileBytes(taken), "kept");
}

// A count of one reads in the singular.
TEST_F(ToolConventions, OneReadingIsOneReading)
{
    MakeLogger(1, {"--interval", "60", "--logging-since", "30s"});
    const Result stopped = OnLogger({"stop", "--yes"});
    ASSERT_EQ(stopped.Code, 0) << stopped.Err;
    EXPECT_EQ(stopped.Out, "Stopped; the logger holds 1 reading.\n");
    const Result saved = OnLogger({"download", "-o", (dir / "one.txt").string()});
    ASSERT_EQ(saved.Code, 0) << saved.Err;
    EXPECT_EQ(saved.Out, "Saved 1 reading to " + (dir / "one.txt").string() + "\n");
}

// JSON has one form of time (ISO 8601 with T; the file's own clock without an
// offset) and a serial number is a string of nine digits.
TEST_F(ToolConventions, JsonTimesAndSerialNumbersHaveOneForm)
{
    MakeLogger(1, {"--serial", "4242", "--interval", "60", "--logging-since", "2h"});
    const Result settings = OnLogger({"settings", "--json"});
    ASSERT_EQ(settings.Code, 0) << settings.Err;
    EXPECT_NE(settings.Out.find("\"SerialNumber\": \"000004242\""), std::string::npos) << settings.Out;

    const fs::path file = dir / "fridge.txt";
    ASSERT_EQ(OnLogger({"download", "--stop", "-o", file.string()}).Code, 0);
    const Result inspect = Run({"inspect", file.string(), "--json"});
    EXPECT_NE(inspect.Out.find("\"start\": \"2026-06-15T10:0"), std::string::npos) << inspect.Out.substr(0, 200);
    const Result stats = Run({"inspect", file.string(), "--stats", "--json"});
    EXPECT_NE(stats.Out.find("\"from\": \"2026-06-15T10:0"), std::string::npos) << stats.Out.substr(0, 200);
    for (const Result* r : {&inspect, &stats})
        EXPECT_EQ(r->Out.find("2026-06-15 "), std::string::npos) << r->Out.substr(0, 300);
}

struct HelpCase {
    std::vector<std::string> Args;
    std::string Begins; // the first usage line
    std::string AlsoSays = {};
};

void PrintTo(const HelpCase& c, std::ostream* os)
{
    for (const std::string& a : c.Args)
        *os << a << ' ';
}

class CommandHelpText : public ToolConventions, public ::testing::WithParamInterface<HelpCase> {};

// --help after a command, wherever it stands, is that command's help: not the
// overview, and nothing is done.
TEST_P(CommandHelpText, IsTheCommandsOwn)
{
    const HelpCase& c = GetParam();
    const Result overview = Run({"--help"});
    const Result r = Run(c.Args);
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out.rfind("Usage: vantrel " + c.Begins, 0), 0u) << r.Out;
    EXPECT_NE(r.Out, overview.Out);
    EXPECT_NE(r.Out.find(c.AlsoSays), std::string::npos) << r.Out;
    EXPECT_TRUE(fs::is_empty(dir));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandHelpText,
    ::testing::Values(HelpCase{{"download", "--help"}, "download -o FILE [--force] [--stop]\n", "Example"},
                      HelpCase{{"download", "--all", "-o", "x", "-h"}, "download -o FILE", "--all"},
                      HelpCase{{"--device", "sim:x.sim", "status", "--help"}, "status\n", "--serial N"},
                      HelpCase{{"inspect", "f.txt", "--stats", "--help"}, "inspect FILE [--json]", "--activation-energy"},
                      HelpCase{{"archive", "--help"}, "archive import PATH...", "vantrel archive verify"},
                      HelpCase{{"archive", "get", "--help"}, "archive get ID -o FILE [--force]", "Example"},
                      HelpCase{{"sim", "new", "--help"}, "sim new PATH --type N", "130 pressure"},
                      HelpCase{{"sim", "--help"}, "sim new PATH", "vantrel sim unplug PATH"},
                      HelpCase{{"setup", "--help"}, "setup [--name TEXT]", "--show-safety-notice"},
                      HelpCase{{"factory", "--help"}, "factory check", "factory stats"}));

// Every command in the overview has its own help with an example.
TEST_F(ToolConventions, EveryCommandOfTheOverviewHasItsOwnHelp)
{
    const Result overview = Run({"--help"});
    for (const CommandHelp& help : CommandHelpTable()) {
        std::vector<std::string> args;
        std::istringstream words{std::string(help.Path)};
        for (std::string w; words >> w;)
            args.push_back(w);
        EXPECT_NE(overview.Out.find("\n  " + std::string(help.Usage.front())), std::string::npos) << help.Path;
        args.emplace_back("--help");
        const Result r = Run(args);
        EXPECT_EQ(r.Code, 0) << help.Path;
        EXPECT_EQ(r.Out.rfind("Usage: vantrel " + std::string(help.Path), 0), 0u) << r.Out;
        EXPECT_NE(r.Out.find("\nExample"), std::string::npos) << help.Path;
    }
    EXPECT_EQ(Run({"frobnicate", "--help"}).Code, 2);
}

} // namespace
