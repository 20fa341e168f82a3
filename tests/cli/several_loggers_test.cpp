// The tool with several loggers attached: the list, the choice of one, the
// download of all and the watch, against a folder of simulated loggers.

#include "cli/devices_command.h"
#include "cli/download_all_command.h"
#include "cli/vantrel_tool.h"
#include "simulator/sim_rack.h"
#include "simulator/sim_state.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The frozen clock time given to every logger that Add creates. The time stamps in the expected
// download file names come from it: 120000 as created, and 130000 after a one-hour sim advance.
constexpr const char* kFrozen = "2026-06-15 12:00:00";

using Result = ToolResult;

std::vector<std::string> FilesIn(const fs::path& folder)
{
    // Directory iteration order is unspecified, so the names are collected and then sorted. Tests
    // can then compare against a fixed, ordered vector.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

class SeveralLoggers : public ::testing::Test {
protected:
    // The folder name combines the process id with a hash of the test name, so that concurrent
    // runs and separate tests never share a rack. remove_all first clears anything left by an
    // earlier run that did not reach TearDown.
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("vantrel-several-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(std::hash<std::string>{}(name)));
        fs::remove_all(dir);
        rack = dir / "rack";
        fs::create_directories(rack);
        // A sim: device naming a folder makes the tool treat every file in it as an attached
        // logger. A logger's index follows the order of the file names.
        device = "sim:" + rack.string();
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(std::vector<std::string> args) { return RunTool(std::move(args)); }
    Result OnRack(std::vector<std::string> args)
    {
        // The --device option is put ahead of the caller's words, so any selector or command the
        // test passes still comes after it.
        args.insert(args.begin(), {"--device", device});
        return Run(std::move(args));
    }
    // A logger of the rack, its clock standing at kFrozen; extra: more sim new options.
    fs::path Add(const std::string& file, int type, int serial, std::vector<std::string> extra = {})
    {
        const fs::path path = rack / file;
        std::vector<std::string> args{"sim", "new", path.string(), "--type", std::to_string(type),
                                      "--serial", std::to_string(serial), "--frozen-at", kFrozen};
        args.insert(args.end(), extra.begin(), extra.end());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void. A failure is recorded and the path is still returned.
        const Result r = Run(args);
        EXPECT_EQ(r.Code, 0) << r.Err;
        return path;
    }
    fs::path AddLogging(const std::string& file, int type, int serial)
    {
        // A 60-second interval with logging begun two hours before the frozen clock, so the logger
        // holds readings and shows as Logging.
        return Add(file, type, serial, {"--interval", "60", "--logging-since", "2h"});
    }
    // Writes bytes that the rack cannot read as a logger state. The listing reports such a file as
    // Unusable, together with its path.
    void Damage(const std::string& file) { std::ofstream(rack / file) << "not a logger\n"; }
    // The raw bytes of a state file, compared before and after a command to prove that the command
    // changed nothing.
    std::string State(const fs::path& path) { return ReadFileBytes(path); }

    fs::path dir;
    fs::path rack;
    std::string device;
};

TEST_F(SeveralLoggers, DevicesListsIndexSerialNameModelAndStateOfEachAndTheDamagedOneAsUnusable)
{
    AddLogging("a.sim", 1, 111);
    Add("b.sim", 12, 222);
    Add("c.sim", 2, 333);
    Damage("d.sim");
    // A push-button start and a one-hour delayed start give the two states that the listing must
    // name: "Waiting for the button" and "Delayed start".
    ASSERT_EQ(OnRack({"--serial", "222", "start", "--push-button"}).Code, 0);
    ASSERT_EQ(OnRack({"--serial", "333", "start", "--delay", "1h"}).Code, 0);
    const std::string before = State(rack / "a.sim");

    const Result list = OnRack({"devices"});
    ASSERT_EQ(list.Code, 0) << list.Err;
    // Columns are index, serial, name, model and state, separated by tabs. The serial is padded to
    // nine digits, so 111 becomes 000000111. The damaged file keeps its index 3 and shows dashes
    // where the other columns would be.
    EXPECT_EQ(list.Out, "0\t000000111\tVT-USB-T\tVT-USB-T\tLogging\n"
                        "1\t000000222\tVT-USB-THD\tVT-USB-THD\tWaiting for the button\n"
                        "2\t000000333\tVT-USB-T\tVT-USB-T\tDelayed start\n"
                        "3\t-\t-\t-\tUnusable: not a simulated logger state file (" +
                            (rack / "d.sim").string() + ")\n");
    // Reading the identities left the logging logger as it was.
    EXPECT_EQ(State(rack / "a.sim"), before);

    const Result json = OnRack({"devices", "--json"});
    ASSERT_EQ(json.Code, 0);
    // Usable entries in the JSON output also carry their location. The unusable entry carries a
    // problem instead of an identity.
    EXPECT_NE(json.Out.find("{\"index\": 1, \"location\": " + ("\"" + (rack / "b.sim").string() + "\"") +
                            ", \"usable\": true, \"serial\": \"000000222\", \"name\": \"VT-USB-THD\", \"model\": "
                            "\"VT-USB-THD\", \"state\": \"Waiting for the button\"}"),
              std::string::npos)
        << json.Out;
    EXPECT_NE(json.Out.find("\"usable\": false, \"problem\": \"not a simulated logger state file\"}"), std::string::npos);

    // Filtering by serial keeps the logger's index within the whole rack (2), not its position
    // within the filtered output.
    const Result one = OnRack({"devices", "--serial", "333"});
    EXPECT_EQ(one.Out, "2\t000000333\tVT-USB-T\tVT-USB-T\tDelayed start\n");
    fs::remove_all(rack);
    fs::create_directories(rack);
    // An empty rack is not an error. The exit code is 0, standard output is empty, and the notice
    // goes to standard error.
    const Result empty = OnRack({"devices"});
    EXPECT_EQ(empty.Code, 0);
    EXPECT_EQ(empty.Out, "");
    EXPECT_EQ(empty.Err, "No logger attached.\n");
}

// Whether text is UTF-8 throughout, as JSON must be.
bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The count of leading one bits in the lead byte gives the sequence length. For example,
        // 0xC2 masked with 0xE0 gives 0xC0, so the length is 2. A lone 0x81 matches none of the
        // patterns, so its length is 0.
        const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                   : (lead & 0xF8) == 0xF0 ? 4 : 0;
        // A byte that cannot start a sequence, or a sequence that would run past the end of the
        // text, makes the whole text invalid.
        if (length == 0 || i + length > text.size())
            return false;
        // Every byte after the lead byte must have the form 10xxxxxx.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// A logger's name is whatever was set up in it, and a rack file's name is any
// bytes: neither may make one logger's line look like two, reach the terminal
// as a control sequence, or make --json invalid. They are shown, escaped.
TEST_F(SeveralLoggers, DevicesShowsAnyNameAndPathWithoutObeyingIt)
{
    // The state is built and written directly instead of through sim new, so that the logger name
    // can hold any bytes, including tabs, newlines and escape bytes.
    const auto addNamed = [&](const std::string& file, std::uint32_t serial, const char* name) {
        SimulatedLoggerState state;
        state.Settings.SetTypeCode(1);
        state.Settings.SetSerialNumber(serial);
        state.Settings.SetSampleInterval(60);
        state.Settings.SetMemorySlots(16383);
        state.Settings.SetLoggerName(name);
        std::string error;
        ASSERT_TRUE(CSimulatedLoggerFile(rack / file).Create(state, true, error)) << error;
    };
    addNamed("a.sim", 111, "A\n1\t000000999");
    addNamed("b.sim", 222, "\x1b[31mR\x81\\");
    // A file name holding a byte that is not valid UTF-8, to test how such a path is shown.
    Damage("\xfe" "d.sim");
    addNamed("\xff" "c.sim", 333, "Plain");

    const Result list = OnRack({"devices"});
    ASSERT_EQ(list.Code, 0) << list.Err;
    // Indices follow the bytewise order of the file names: a, b, then the 0xfe name, then the 0xff
    // name. The tab and newline inside a name are escaped, so each logger still takes exactly one
    // line with five columns.
    EXPECT_EQ(list.Out, "0\t000000111\tA\\n1\\t000000999\tVT-USB-T\tStopped\n"
                        "1\t000000222\t\\x1b[31mR\\u0081\\\\\tVT-USB-T\tStopped\n"
                        "2\t-\t-\t-\tUnusable: not a simulated logger state file (" +
                            rack.string() + "/\\xfed.sim)\n"
                        "3\t000000333\tPlain\tVT-USB-T\tStopped\n");

    const Result json = OnRack({"devices", "--json"});
    ASSERT_EQ(json.Code, 0) << json.Err;
    // The whole JSON output must be valid UTF-8 even though the names and paths put into it are
    // not.
    EXPECT_TRUE(IsUtf8(json.Out)) << json.Out;
    // In JSON, the text listing's visible escapes for raw path bytes are written as strings, so
    // their backslash is itself escaped and appears doubled.
    for (const std::string& expected :
         {std::string("\"name\": \"A\\n1\\t000000999\""), std::string("\"name\": \"\\u001b[31mR\xc2\x81\\\\\""),
          "\"location\": \"" + rack.string() + "/\\\\xffc.sim\"",
          "\"location\": \"" + rack.string() + "/\\\\xfed.sim\""})
        EXPECT_NE(json.Out.find(expected), std::string::npos) << expected << "\nin:\n" << json.Out;
}

TEST_F(SeveralLoggers, OneLoggerInTheFolderWorksAsItsStateFileAlone)
{
    AddLogging("a.sim", 13, 111);
    // A rack holding a single logger needs no selector. Its status output must match, byte for
    // byte, the output for that same state file named directly.
    const Result inRack = OnRack({"status"});
    const Result alone = Run({"--device", "sim:" + (rack / "a.sim").string(), "status"});
    ASSERT_EQ(inRack.Code, 0) << inRack.Err;
    EXPECT_EQ(inRack.Out, alone.Out);
    EXPECT_EQ(inRack.Err, alone.Err);
}

// Every command that reads or changes a logger refuses to guess among several.
class ChoiceNeeded : public SeveralLoggers, public ::testing::WithParamInterface<std::vector<std::string>> {};

// Each parameter is a command that would read or change a logger. With two loggers attached and no
// selector, every one of them must be refused.
TEST_P(ChoiceNeeded, IsAWrongCommandLineThatListsTheLoggersAndTouchesNone)
{
    const fs::path a = AddLogging("a.sim", 1, 111);
    const fs::path b = AddLogging("b.sim", 5, 222);
    const std::string stateA = State(a);
    const std::string stateB = State(b);
    std::vector<std::string> args = GetParam();
    // The placeholder OUT is replaced with a path in this test's folder, so the parameter list can
    // stay fixed while the output path stays per-test.
    for (std::string& word : args)
        if (word == "OUT")
            word = (dir / "out.txt").string();
    const Result r = OnRack(args);
    // Exit code 2 marks a wrong command line. The refusal lists the attached loggers, indented by
    // two spaces, so the user can pick one.
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Err.find("2 loggers are attached; choose one with --serial N:\n"
                         "  0\t000000111\tVT-USB-T\tVT-USB-T\tLogging\n"
                         "  1\t000000222\t"),
              std::string::npos)
        << r.Err;
    EXPECT_EQ(State(a), stateA);
    EXPECT_EQ(State(b), stateB);
    // The download case must not have created its output file before refusing.
    EXPECT_FALSE(fs::exists(dir / "out.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ChoiceNeeded,
    ::testing::Values(std::vector<std::string>{"status"}, std::vector<std::string>{"settings", "--json"},
                      std::vector<std::string>{"stop", "--yes"}, std::vector<std::string>{"start", "--yes"},
                      std::vector<std::string>{"setup", "--yes", "--interval", "60"},
                      std::vector<std::string>{"download", "-o", "OUT", "--stop"},
                      std::vector<std::string>{"factory", "check"}));

TEST_F(SeveralLoggers, SerialOrIndexChoosesOneBeforeOrAfterTheCommand)
{
    AddLogging("a.sim", 1, 111);
    AddLogging("b.sim", 5, 222);
    // The serial may come before the command or after it, with a separate or an attached value,
    // and the index may also come after it. All three forms pick logger 1. The later two find it
    // already stopped and still exit 0.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--serial", "222", "stop", "--yes"},
          std::vector<std::string>{"stop", "--serial=000000222", "--yes"},
          std::vector<std::string>{"stop", "--yes", "--index", "1"}}) {
        const Result r = OnRack(args);
        EXPECT_EQ(r.Code, 0) << r.Err;
    }
    const Result list = OnRack({"devices"});
    EXPECT_NE(list.Out.find("0\t000000111\tVT-USB-T\tVT-USB-T\tLogging\n"), std::string::npos) << list.Out;
    // Type 5 is listed with the model VT-USB-I. Only logger 1 is stopped; logger 0 is still
    // logging.
    EXPECT_NE(list.Out.find("1\t000000222\tVT-USB-I\tVT-USB-I\tStopped\n"), std::string::npos) << list.Out;
    // sim new keeps its own --serial.
    Add("c.sim", 1, 333);
    // The --serial given to sim new is the new logger's own serial, not a selector, so the new
    // logger appears at index 2.
    EXPECT_NE(OnRack({"devices"}).Out.find("2\t000000333\t"), std::string::npos);
}

// Name becomes the suffix of each instantiated test, through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct RefusalCase {
    std::string Name;
    std::vector<std::string> Args;
    int Code;
    std::string Error;
};

class Refusal : public SeveralLoggers, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, SaysWhyAndTouchesNothing)
{
    const fs::path a = AddLogging("a.sim", 1, 111);
    const fs::path b = AddLogging("b.sim", 1, 111); // two loggers with one serial number
    AddLogging("c.sim", 1, 333);
    const std::string stateA = State(a);
    // Only logger a's state is checked afterwards, because a is one of the two loggers that the
    // ambiguous serial would match.
    const Result r = OnRack(GetParam().Args);
    EXPECT_EQ(r.Code, GetParam().Code);
    EXPECT_NE(r.Err.find(GetParam().Error), std::string::npos) << r.Err;
    EXPECT_EQ(State(a), stateA);
}

// Selectors that parse but match no logger, or match more than one, exit with 1. Options that
// conflict or do not parse exit with 2.
INSTANTIATE_TEST_SUITE_P(
    Selectors, Refusal,
    ::testing::Values(
        RefusalCase{"SerialNotAttached", {"--serial", "999", "stop", "--yes"}, 1,
                    "vantrel: no logger with serial number 000000999 is attached; attached:\n  0\t000000111\t"},
        RefusalCase{"SerialAmbiguous", {"--serial", "111", "stop", "--yes"}, 1,
                    "vantrel: 2 attached loggers have the serial number 000000111; choose one with --index I"},
        RefusalCase{"IndexPastTheList", {"--index", "3", "stop", "--yes"}, 1,
                    "vantrel: no logger at index 3 (3 are attached)"},
        RefusalCase{"SerialAndIndex", {"--serial", "111", "--index", "0", "stop", "--yes"}, 2,
                    "choose one of --serial and --index"},
        RefusalCase{"SerialNotANumber", {"stop", "--serial", "12a"}, 2, "--serial needs a whole number"},
        RefusalCase{"AllWithASerial", {"--serial", "333", "download", "--all", "-o", "."}, 2,
                    "download --all takes every attached logger"}),
    [](const auto& test) { return test.param.Name; });

TEST_F(SeveralLoggers, AnAmbiguousSerialIsResolvedByIndex)
{
    AddLogging("a.sim", 1, 111);
    const fs::path b = AddLogging("b.sim", 1, 111);
    // Index 1 reaches the second of the two loggers that share serial 111. The listing then shows
    // only that one as Stopped.
    const Result r = OnRack({"--index", "1", "stop", "--yes"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(OnRack({"devices"}).Out.find("1\t000000111\tVT-USB-T\tVT-USB-T\tStopped\n"), std::string::npos);
}

TEST_F(SeveralLoggers, DownloadAllWritesEachLoggersFileAsItsOwnDownloadWould)
{
    AddLogging("a.sim", 1, 111);
    AddLogging("b.sim", 13, 222);
    AddLogging("c.sim", 1, 333);
    // Renaming c and starting it now, then advancing its clock one hour, gives its file the name
    // part Fridge_3 and the time 130000.
    const Result named = OnRack({"--serial", "333", "setup", "--yes", "--name", "Fridge 3", "--start", "now"});
    ASSERT_EQ(named.Code, 0) << named.Err;
    ASSERT_EQ(Run({"sim", "advance", (rack / "c.sim").string(), "1h"}).Code, 0);
    // The copy is taken before download --all stops the loggers, so each single download below
    // starts from the same state that --all found.
    fs::copy(rack, dir / "copy");
    const fs::path out = dir / "all";
    fs::create_directories(out);

    const Result all = OnRack({"download", "--all", "-o", out.string(), "--stop"});
    ASSERT_EQ(all.Code, 0) << all.Err;
    const std::vector<std::string> files = FilesIn(out);
    // The names are given in sorted order ('F' comes before 'V') to match what FilesIn returns.
    const std::vector<std::string> expected{"Fridge_3_000000333_20260615-130000.txt",
                                            "VT-USB-THP_000000222_20260615-120000.txt",
                                            "VT-USB-T_000000111_20260615-120000.txt"};
    EXPECT_EQ(files, expected);
    EXPECT_NE(all.Out.find("Downloaded 3 of 3 loggers into " + out.string() + "\n"), std::string::npos) << all.Out;

    // The same loggers one by one, as they were.
    const std::vector<std::pair<std::string, std::string>> singles{
        {"111", expected[2]}, {"222", expected[1]}, {"333", expected[0]}};
    for (const auto& [serial, file] : singles) {
        const fs::path single = dir / ("single-" + serial + ".txt");
        const Result r = Run({"--device", "sim:" + (dir / "copy").string(), "--serial", serial, "download", "-o",
                              single.string(), "--stop"});
        ASSERT_EQ(r.Code, 0) << r.Err;
        // Each file written by --all must be identical in bytes to the file a single download of
        // the same logger writes.
        EXPECT_EQ(ReadFileBytes(out / file), ReadFileBytes(single)) << file;
        EXPECT_FALSE(ReadFileBytes(single).empty());
    }
}

TEST_F(SeveralLoggers, DownloadAllGoesOnPastLoggersThatFailAndLeavesNoFileOfThem)
{
    AddLogging("a.sim", 1, 111);
    // Its settings answer; its readings stop in the middle (the third read of an exchange times out).
    const fs::path cut = Add("b.sim", 5, 222, {"--interval", "60", "--logging-since", "12h"});
    // The fault setting makes the third read of an exchange time out, so the settings are read but
    // the readings stop partway through.
    ASSERT_EQ(Run({"sim", "fault", cut.string(), "timeout-read:3"}).Code, 0);
    const fs::path garbled = AddLogging("f.sim", 1, 666);
    ASSERT_EQ(Run({"sim", "fault", garbled.string(), "short-reply:5"}).Code, 0);
    Add("c.sim", 2, 333); // never started: no readings
    Damage("d.sim");
    AddLogging("e.sim", 13, 555);
    const fs::path out = dir / "all";
    fs::create_directories(out);

    const Result all = OnRack({"download", "--all", "-o", out.string(), "--stop"});
    // Exit code 1 when any logger failed, even though the others were downloaded.
    EXPECT_EQ(all.Code, 1);
    const std::vector<std::string> expected{"VT-USB-THP_000000555_20260615-120000.txt",
                                            "VT-USB-T_000000111_20260615-120000.txt"};
    // Only the two loggers that succeeded leave files. The logger cut off partway through leaves
    // no partial file.
    EXPECT_EQ(FilesIn(out), expected);
    // Failures are listed in file-name order. A logger that identified itself is named by serial
    // and model; one that could not be read, or did not answer, is named by its path.
    EXPECT_NE(all.Out.find("Downloaded 2 of 6 loggers into " + out.string() +
                           "\nFailed:\n  000000222 (VT-USB-I): communication with the logger failed; plug it in "
                           "again and retry (if it goes on failing, contact your supplier)\n  000000333 (VT-USB-T): "
                           "the logger holds no readings; nothing was written.\n  " + (rack / "d.sim").string() +
                           ": not a simulated logger state file\n  " + (rack / "f.sim").string() + ": does not answer\n"),
              std::string::npos)
        << all.Out;
    // Each failure's message names the logger it is about.
    EXPECT_NE(all.Err.find("vantrel: 000000333 (VT-USB-T): the logger holds no readings"), std::string::npos) << all.Err;
    EXPECT_NE(all.Err.find("vantrel: 000000222 (VT-USB-I): communication with the logger failed"), std::string::npos)
        << all.Err;
}

TEST_F(SeveralLoggers, DownloadAllRefusesAFolderItCannotWriteBeforeTouchingAnyLogger)
{
    const fs::path a = AddLogging("a.sim", 1, 111);
    const std::string state = State(a);
    std::ofstream(dir / "plain-file") << "x";
    // A missing folder and a plain file get the same refusal, and the logger is left untouched.
    for (const fs::path& target : {dir / "missing", dir / "plain-file"}) {
        const Result r = OnRack({"download", "--all", "-o", target.string(), "--stop"});
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Err, "vantrel: " + target.string() + " is not a folder; nothing was downloaded.\n");
        EXPECT_EQ(State(a), state);
    }
    if (::geteuid() != 0) { // the superuser writes anywhere
        const fs::path locked = dir / "locked";
        fs::create_directories(locked);
        // Read and search permission only, so the folder exists but cannot be written in.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        const Result r = OnRack({"download", "--all", "-o", locked.string(), "--stop"});
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Err, "vantrel: cannot write in " + locked.string() + "; nothing was downloaded.\n");
        EXPECT_EQ(State(a), state);
        // Full permissions are given back before TearDown removes the test folder.
        fs::permissions(locked, fs::perms::owner_all);
    }
}

TEST_F(SeveralLoggers, DownloadAllNeverOverwritesAFileOfItsOwnRunNorAnOldOneUnlessForced)
{
    AddLogging("a.sim", 1, 111);
    AddLogging("b.sim", 1, 111); // same name, serial number and time
    const fs::path out = dir / "all";
    fs::create_directories(out);
    // A file from an earlier run that already has the first logger's name. Without --force it must
    // stay as it is.
    std::ofstream(out / "VT-USB-T_000000111_20260615-120000.txt") << "an earlier download\n";
    const Result all = OnRack({"download", "--all", "-o", out.string(), "--stop"});
    ASSERT_EQ(all.Code, 0) << all.Err;
    // The existing name is kept for the old file. The two identical loggers then take the suffixes
    // _2 and _3 rather than overwriting each other or the old file.
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"VT-USB-T_000000111_20260615-120000.txt",
                                                      "VT-USB-T_000000111_20260615-120000_2.txt",
                                                      "VT-USB-T_000000111_20260615-120000_3.txt"}));
    EXPECT_EQ(ReadFileBytes(out / "VT-USB-T_000000111_20260615-120000.txt"), "an earlier download\n");
}

TEST(SafeFileNamePart, KeepsLettersAndDropsWhatAFileNameMustNotHold)
{
    // A space becomes an underscore.
    EXPECT_EQ(SafeFileNamePart("Fridge 3"), "Fridge_3");
    // Leading dots and slashes are dropped; the slash in the middle becomes an underscore.
    EXPECT_EQ(SafeFileNamePart("../../etc/passwd"), "etc_passwd");
    // A leading dash is dropped, so the name cannot be read as an option; the trailing space and
    // asterisk are dropped too.
    EXPECT_EQ(SafeFileNamePart("-rf *"), "rf");
    // Non-ASCII letters are kept, while the control byte and the backslash together become one
    // underscore.
    EXPECT_EQ(SafeFileNamePart("K\xC3\xBChlraum\x01\\2"), "K\xC3\xBChlraum_2");
    // When nothing usable is left, as with an empty name or one made only of dots, the fallback
    // name logger is used.
    EXPECT_EQ(SafeFileNamePart(""), "logger");
    EXPECT_EQ(SafeFileNamePart("..."), "logger");
}

TEST_F(SeveralLoggers, WatchPrintsALineForEachLoggerThatArrivesOrLeaves)
{
    const fs::path a = Add("a.sim", 1, 111);
    Add("b.sim", 13, 222);
    // The wait function does nothing, so each poll returns at once instead of sleeping.
    CSimulatedRack bus(rack, [](std::chrono::milliseconds) {});
    CLoggerWatcher watcher(bus);
    std::ostringstream out;
    std::ostringstream err;
    ToolContext context{.Out = out, .Err = err};
    // Each wait stands for a second of the poll; the test plugs between them.
    std::vector<std::vector<std::string>> between{{"sim", "unplug", a.string()},
                                                  {"sim", "plug", a.string()}};
    std::size_t step = 0;
    // WatchDevices calls the callback once per poll; returning false ends the watch. Each call
    // that returns true first applies one plug or unplug step, so every poll sees one change.
    WatchDevices(watcher, false, context, [&] {
        if (step == between.size())
            return false;
        const Result r = Run(between[step++]);
        EXPECT_EQ(r.Code, 0) << r.Err;
        return true;
    });
    // The first poll reports both loggers as arrived. Unplugging a reports it as left, and
    // plugging it back reports it as arrived again at index 0.
    EXPECT_EQ(out.str(), "arrived\t0\t000000111\tVT-USB-T\tVT-USB-T\tStopped\n"
                         "arrived\t1\t000000222\tVT-USB-THP\tVT-USB-THP\tStopped\n"
                         "left\t0\t000000111\tVT-USB-T\tVT-USB-T\tStopped\n"
                         "arrived\t0\t000000111\tVT-USB-T\tVT-USB-T\tStopped\n");

    // Unplugging a file that does not exist exits with 1.
    EXPECT_EQ(Run({"sim", "unplug", (rack / "missing.sim").string()}).Code, 1);
}

} // namespace
