/*
 * End-to-end tests of the vantrel command-line tool, run in-process through RunTool against a
 * simulated logger kept in a state file inside a fresh temporary folder for each test. Each test
 * first builds the logger with "sim new", then drives it with "sim advance", "sim fault" or "sim
 * press", and runs device commands with "--device sim:PATH". Order matters: every command reads
 * the state file the previous one left. Parameterised suites compare whole downloads with fixture
 * files, check exit codes, messages and output files under injected faults, and check that each
 * usage error prints exactly one line and exits with 2.
 */
#include "cli/vantrel_tool.h"

#include "logger/logger_settings.h"
#include "logger/messages.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Result = ToolResult;

// Binary mode keeps the bytes exact where text streams would translate newlines; an existing file
// at the path is truncated.
void WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name joins the process id with a hash of the test name, so parallel test
        // processes and different tests in one run get separate folders.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("vantrel-tool-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(std::hash<std::string>{}(name)));
        // Clears anything left by an earlier run that happened to get the same pid and test name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        sim = (dir / "logger.sim").string();
        // The "sim:" prefix is how device commands reach the simulated logger instead of USB, as
        // the unknown-device usage error lists.
        device = "sim:" + sim;
    }
    void TearDown() override { fs::remove_all(dir); }

    // onTerminal makes the tool behave as if stderr were a terminal, which is what makes it draw
    // its rewritten progress line.
    Result Run(std::vector<std::string> args, bool onTerminal = false)
    {
        return RunTool(std::move(args), {}, onTerminal);
    }
    // Runs a command against the simulated logger and expects it to work.
    void Ok(std::vector<std::string> args)
    {
        // ASSERT here only leaves this helper; the calling test keeps running after a failed step,
        // but the failure is still recorded.
        const Result r = Run(std::move(args));
        ASSERT_EQ(r.Code, 0) << r.Err;
    }
    Result OnLogger(std::vector<std::string> args)
    {
        // The device option goes before the command, the same order the tests use when they build
        // the command line by hand.
        args.insert(args.begin(), {"--device", device});
        return Run(std::move(args));
    }

    fs::path dir;
    std::string sim;
    std::string device;
};

// A hand-made block: what a set-up would have left in a logger.
std::string Block(const fs::path& dir, LoggerSettings s)
{
    // s is a copy, so the caller's settings stay untouched; these calibration values turn a raw
    // reading of 121 into 121 × 0.5 − 40 = 20.5 in the download test below.
    s.SetCalGain(0.5f);
    s.SetCalOffset(-40.0f);
    s.SetFirmwareVersion("2.10");
    const fs::path path = dir / "block.bin";
    // Only the first 64 bytes of the settings are written, even though "settings --raw" returns a
    // 256-byte block.
    WriteFile(path, s.Bytes().first(64));
    return path.string();
}

// Fixture is a file under VANTREL_FIXTURES that the download must match byte for byte; Create and
// Start are extra arguments for "sim new" and "start"; Advance is the duration passed to "sim
// advance".
struct DownloadCase {
    const char* Fixture;
    std::vector<std::string> Create;
    std::vector<std::string> Start;
    const char* Advance;
    int BlockType = 0; // a hand-made block of this type, 0 for the factory one
};

// Names the case by the file it must produce in test listings.
void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.Fixture; }

class EndToEnd : public ToolTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(EndToEnd, StartAdvanceStopAndDownloadGiveTheExpectedFile)
{
    // The case is used by reference, since GetParam returns a reference to the stored parameter.
    const DownloadCase& c = GetParam();
    std::vector<std::string> create{"sim", "new", sim};
    create.insert(create.end(), c.Create.begin(), c.Create.end());
    // Type 1 gets a block with both alarms enabled around raw 100 and 140, so readings can cross
    // both limits.
    if (c.BlockType == 1) {
        LoggerSettings s;
        s.SetTypeCode(1);
        s.SetLoggerName("Freezer");
        s.SetSampleInterval(300);
        s.SetSerialNumber(42);
        s.SetMemorySlots(16383);
        s.SetStatusFlags(status_flag::HighAlarmEnabled | status_flag::LowAlarmEnabled);
        s.SetHighAlarmRaw(140);
        s.SetLowAlarmRaw(100);
        create.insert(create.end(), {"--block", Block(dir, s)});
    } else if (c.BlockType == 13) {
        LoggerSettings s;
        s.SetTypeCode(13);
        s.SetLoggerName("Cellar");
        s.SetSampleInterval(60);
        s.SetSerialNumber(1313);
        s.SetMemorySlots(8); // wraps after seven readings
        s.SetHighAlarmRaw(255); // readings above the level, enabled or not, are written SUSPEND
        create.insert(create.end(), {"--block", Block(dir, s)});
    }
    // Sequence: create the logger, start it, let simulated time run, stop it, then download; each
    // step must succeed before the next.
    Ok(create);
    std::vector<std::string> start{"--device", device, "start"};
    start.insert(start.end(), c.Start.begin(), c.Start.end());
    Ok(start);
    Ok({"sim", "advance", sim, c.Advance});

    // Stopping a logging logger without --yes is refused with exit 1, and the message has to point
    // at --yes.
    const Result refused = OnLogger({"stop"});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_NE(refused.Err.find("--yes"), std::string::npos);
    const Result stopped = OnLogger({"stop", "--yes"});
    ASSERT_EQ(stopped.Code, 0) << stopped.Err;

    const fs::path file = dir / "download.txt";
    const Result download = OnLogger({"download", "-o", file.string()});
    ASSERT_EQ(download.Code, 0) << download.Err;
    // An empty stderr means no warning was given and no progress was drawn, since Run is not on a
    // terminal.
    EXPECT_EQ(download.Err, "");
    EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(fs::path(VANTREL_FIXTURES) / c.Fixture));
}

// Each case fixes the simulated clock with --frozen-at so the fixture timestamps are reproducible.
INSTANTIATE_TEST_SUITE_P(
    Loggers, EndToEnd,
    ::testing::Values(
        // Alarms on both sides, a day boundary.
        DownloadCase{"temperature_type1.txt", {"--frozen-at", "2009-06-15 23:55:00"}, {}, "15m", 1},
        // Humidity and dew point across 29 February.
        DownloadCase{"humidity_type3.txt",
                     {"--type", "3", "--serial", "303", "--frozen-at", "2008-02-28 23:58:00"},
                     {"--interval", "60"},
                     "3m"},
        // Carbon monoxide through one of its peaks; the sensor's life runs from the day it was made.
        DownloadCase{"carbon_monoxide_type9.txt",
                     {"--type", "9", "--serial", "9001", "--frozen-at", "2026-03-10 00:50:00"},
                     {"--interval", "300"},
                     "20m"},
        // Overwrite mode, twelve readings in a memory of seven: the oldest five are gone.
        DownloadCase{"wrapped_type13.txt", {"--frozen-at", "2009-12-31 23:55:00"}, {"--overwrite"}, "11m", 13}));

// Fault is the argument given to "sim fault", Code the expected exit status, and Written whether
// the output file must exist afterwards.
struct FaultCase {
    const char* Fault;
    int Code;
    std::string_view Message; // empty: none expected
    bool Written;
};

// Names the case by its fault in test listings.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.Fault; }

class InjectedFault : public ToolTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(InjectedFault, EndsWithTheRightMessageAndWritesOnlyOnSuccess)
{
    const FaultCase& c = GetParam();
    // Ten hours at one a minute: two blocks of readings.
    Ok({"sim", "new", sim, "--type", "3", "--logging-since", "10h", "--frozen-at", "2026-01-05 18:00:00"});
    // Each fault is set after the logger is created, so the download is the first command to meet
    // it.
    Ok({"sim", "fault", sim, c.Fault});
    const fs::path file = dir / "download.txt";
    // --stop makes the download also stop the logger, so the link is used before and during the
    // reading transfer.
    const Result r = OnLogger({"download", "--stop", "-o", file.string()});
    EXPECT_EQ(r.Code, c.Code) << r.Err;
    if (c.Message.empty())
        EXPECT_EQ(r.Err, "");
    else
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    EXPECT_EQ(fs::exists(file), c.Written);
    // The tool writes through a hidden temporary beside the target; on failure neither file may
    // remain, and on success the temporary must have been renamed away.
    EXPECT_FALSE(fs::exists(dir / ".download.txt")); // no temporary left behind either
}

// Malformed but recoverable replies (long, stray bytes, oversized settings) still succeed
// silently; timeouts and short replies fail; battery and sensor states succeed with a warning.
INSTANTIATE_TEST_SUITE_P(
    Faults, InjectedFault,
    ::testing::Values(FaultCase{"no-device", 1, "vantrel: no logger found", false},
                      FaultCase{"timeout-read:1", 1, "communication with the logger failed", false},
                      FaultCase{"timeout-read:3", 1, "communication with the logger failed", false}, // second block
                      FaultCase{"short-reply:1", 1, "communication with the logger failed", false},
                      FaultCase{"long-reply:5", 0, "", true},
                      FaultCase{"stray-bytes:4", 0, "", true},
                      FaultCase{"oversized-settings:44", 0, "", true},
                      FaultCase{"battery-low", 0, "Warning:- The battery is low. It is recommended", true},
                      FaultCase{"battery-critical", 0, "Warning:- The battery is critically low. Logging", true},
                      FaultCase{"sensor-error", 0, "sensor error occurred. Contact your supplier for further help.\n",
                                true}));

TEST_F(ToolTest, AFailedDownloadKeepsTheFileThatStoodThere)
{
    Ok({"sim", "new", sim, "--type", "2", "--logging-since", "10h", "--frozen-at", "2026-01-05 18:00:00"});
    const fs::path file = dir / "download.txt";
    // Puts a known file in the way, so the test can show whether it was replaced.
    std::ofstream(file) << "earlier download";
    // Without --force the existing file is refused, and the message names --force as the way out.
    const Result refused = OnLogger({"download", "--stop", "-o", file.string()});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_NE(refused.Err.find("--force"), std::string::npos);

    Ok({"sim", "fault", sim, "timeout-read:3"});
    // Even with --force, a download that fails in the second block must leave the old file
    // untouched.
    const Result failed = OnLogger({"download", "--stop", "--force", "-o", file.string()});
    EXPECT_EQ(failed.Code, 1);
    EXPECT_EQ(ReadFileBytes(file), "earlier download");

    // Clearing the fault lets the third attempt through, which must now replace the old content.
    Ok({"sim", "fault", sim, "none"});
    const Result replaced = OnLogger({"download", "--force", "-o", file.string()});
    ASSERT_EQ(replaced.Code, 0) << replaced.Err;
    // Only the start of the header is checked, enough to show the file now holds a download.
    EXPECT_EQ(ReadFileBytes(file).substr(0, 10), "VT-USB-T,T");
}

// On a terminal the download rewrites its progress line; a link that fails
// half way must not leave its message at the end of that line.
TEST_F(ToolTest, ADownloadThatFailsHalfWayReportsOnALineOfItsOwn)
{
    Ok({"sim", "new", sim, "--type", "2", "--logging-since", "10h", "--frozen-at", "2026-01-05 18:00:00"});
    Ok({"sim", "fault", sim, "timeout-read:3"});
    // Passed as the full command line with onTerminal set, so the progress line is drawn.
    const Result failed = Run({"--device", device, "download", "--stop", "-o", (dir / "download.txt").string()}, true);
    EXPECT_EQ(failed.Code, 1);
    // The progress line starts with a carriage return so each block overwrites the previous one on
    // the same line.
    const std::size_t progress = failed.Err.find("\rDownloading readings: block ");
    ASSERT_NE(progress, std::string::npos) << failed.Err;
    // The error is searched only after the progress text, so it must come after progress has been
    // drawn.
    const std::size_t message = failed.Err.find("vantrel: ", progress);
    ASSERT_NE(message, std::string::npos) << failed.Err;
    EXPECT_NE(failed.Err.find("communication with the logger failed", message), std::string::npos) << failed.Err;
    // A newline just before "vantrel: " proves the message was moved off the progress line; the
    // error must also end with a newline.
    EXPECT_EQ(failed.Err[message - 1], '\n') << failed.Err;
    EXPECT_EQ(failed.Err.back(), '\n');
}

// --force cannot help a folder that is not there, so the error does not suggest it.
TEST_F(ToolTest, AFileThatCannotBeCreatedIsNotCalledExisting)
{
    Ok({"sim", "new", sim, "--type", "2", "--logging-since", "1h", "--frozen-at", "2026-01-05 18:00:00"});
    const std::string missing = (dir / "no-such-folder" / "x").string();
    // The three commands that create an output file each get a path inside a folder that does not
    // exist.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--device", device, "download", "--stop", "-o", missing},
          std::vector<std::string>{"--device", device, "settings", "--raw", missing},
          std::vector<std::string>{"sim", "new", missing, "--type", "2"}}) {
        const Result r = Run(args);
        // args[2] labels the failing case: the command name for the first two, the path for "sim
        // new".
        EXPECT_EQ(r.Code, 1) << args[2];
        EXPECT_NE(r.Err.find("no-such-folder"), std::string::npos) << r.Err;
        // The error must name the folder but must not suggest --force.
        EXPECT_EQ(r.Err.find("--force"), std::string::npos) << r.Err;
    }
}

TEST_F(ToolTest, ReadingsTheLoggerCannotSendWriteNothing)
{
    // A wrapped overwrite log whose memory is larger than a download can bring.
    LoggerSettings s;
    s.SetTypeCode(13);
    s.SetModeFlags(mode_flag::OverwriteWhenFull);
    s.SetWrapCount(1);
    s.SetMemorySlots(40000);
    s.SetReadingCount(5);
    s.SetStartYear(9);
    s.SetStartMonth(1);
    s.SetStartDay(1);
    s.SetSampleInterval(60);
    // One hundred bytes, each holding 120, stand for the memory; the download must fail and leave
    // no file.
    const std::vector<std::uint8_t> memory(100, 120);
    WriteFile(dir / "memory.bin", memory);
    Ok({"sim", "new", sim, "--block", Block(dir, s), "--memory", (dir / "memory.bin").string()});
    const fs::path file = dir / "download.txt";
    const Result r = OnLogger({"download", "-o", file.string()});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("communication with the logger failed"), std::string::npos) << r.Err;
    EXPECT_FALSE(fs::exists(file));
}

// A logger whose stored start names no moment: the readings are saved, stamped
// from the substitute start, and the tool says so.
TEST_F(ToolTest, InvalidStartFieldsStillDownloadWithAWarning)
{
    // Year 200, month 0, day 0 and hour 255 name no real start time.
    LoggerSettings s;
    s.SetTypeCode(1);
    s.SetLoggerName("Shelf");
    s.SetReadingCount(2);
    s.SetMemorySlots(100);
    // A high alarm level of 255 keeps both readings below it, so neither is written as SUSPEND.
    s.SetHighAlarmRaw(255);
    s.SetStartYear(200);
    s.SetStartMonth(0);
    s.SetStartDay(0);
    s.SetStartHour(255);
    s.SetSampleInterval(60);
    // With the block's calibration, 121 becomes 121 × 0.5 − 40 = 20.5 and 122 becomes 21.0, as the
    // expected file shows.
    const std::vector<std::uint8_t> memory{121, 122};
    WriteFile(dir / "memory.bin", memory);
    Ok({"sim", "new", sim, "--block", Block(dir, s), "--memory", (dir / "memory.bin").string()});
    const fs::path file = dir / "download.txt";
    const Result r = OnLogger({"download", "-o", file.string()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Err.find("warning: The logger's clock held no valid start time"), std::string::npos) << r.Err;
    // The literal is split after the \xB0 escape because a following C would otherwise be read as
    // another hex digit of that escape.
    EXPECT_EQ(ReadFileBytes(file), "Shelf,Time,Celsius(\xB0" "C),Serial Number\r\n"
                              "1,01/01/2000 00:00:00,20.5,000000000\r\n"
                              "2,01/01/2000 00:01:00,21.0\r\n");
}

TEST_F(ToolTest, StatusDevicesAndSettings)
{
    // Type 12 with a push-button start: the logger waits until "sim press" starts it.
    Ok({"sim", "new", sim, "--type", "12", "--serial", "1234", "--frozen-at", "2009-06-15 12:00:00"});
    Ok({"--device", device, "start", "--push-button"});
    Result status = OnLogger({"status"});
    ASSERT_EQ(status.Code, 0) << status.Err;
    EXPECT_NE(status.Out.find("Current Status of the VT-USB-THD Data Logger:-\n"), std::string::npos);
    // Before the press there is no start time to show, so it prints placeholders.
    EXPECT_NE(status.Out.find("Status : Push Button To Start\nStart Time : --:--:--\n"), std::string::npos);
    EXPECT_NE(status.Out.find("Scale : Celsius, %rh\n"), std::string::npos);
    EXPECT_NE(status.Out.find("Serial Number : 000001234\n"), std::string::npos);

    // The clock frozen at 12:00 moves on an hour, so the press starts logging at 13:00:00; 90 s
    // later two readings are stored.
    Ok({"sim", "advance", sim, "1h"});
    Ok({"sim", "press", sim});
    Ok({"sim", "advance", sim, "90s"});
    status = OnLogger({"status"});
    EXPECT_NE(status.Out.find("Status : Logging\nStart Time : 13:00:00\n"), std::string::npos) << status.Out;
    EXPECT_NE(status.Out.find("Readings : 2\n"), std::string::npos) << status.Out;

    const Result devices = OnLogger({"devices"});
    // One line per logger, tab separated, with the serial padded to nine digits.
    EXPECT_EQ(devices.Out, "0\t000001234\tVT-USB-THD\tVT-USB-THD\tLogging\n");

    const Result json = OnLogger({"settings", "--json"});
    ASSERT_EQ(json.Code, 0);
    EXPECT_NE(json.Out.find("\"TypeCode\": 12,"), std::string::npos);
    // StartDelay 3600 equals the hour that passed between the start command and the press.
    EXPECT_NE(json.Out.find("\"StartDelay\": 3600,"), std::string::npos);
    EXPECT_NE(json.Out.find("\"CalGain\": 0.5,"), std::string::npos);
    const Result text = OnLogger({"settings"});
    EXPECT_NE(text.Out.find("ModeFlags 0x80\n"), std::string::npos);
    EXPECT_NE(text.Out.find("LoggerName VT-USB-THD\n"), std::string::npos);

    const fs::path raw = dir / "block.raw";
    Ok({"--device", device, "settings", "--raw", raw.string()});
    const std::string bytes = ReadFileBytes(raw);
    // The raw dump is the full 256-byte settings block, and its first byte is the type code given
    // to "sim new".
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 12);
    // A second dump to the same path is refused, because the file now exists and --force was not
    // given.
    EXPECT_EQ(OnLogger({"settings", "--raw", raw.string()}).Code, 1); // kept without --force
}

TEST_F(ToolTest, DelayedStartWaitsForItsTime)
{
    Ok({"sim", "new", sim, "--type", "2", "--frozen-at", "2009-06-15 12:00:00"});
    // Advancing the clock by 30 minutes reaches the delayed start exactly, and the first reading
    // is taken at that moment.
    Ok({"--device", device, "start", "--at", "2009-06-15 12:30:00"});
    Result status = OnLogger({"status"});
    EXPECT_NE(status.Out.find("Status : Delayed Start\nStart Time : 12:30:00\n"), std::string::npos) << status.Out;
    Ok({"sim", "advance", sim, "30m"});
    status = OnLogger({"status"});
    EXPECT_NE(status.Out.find("Status : Logging\n"), std::string::npos) << status.Out;
    EXPECT_NE(status.Out.find("Readings : 1\n"), std::string::npos) << status.Out;

    // By now the clock stands at 12:30, so a start at 12:00 is already past; --yes is given so the
    // expected error is the past-time one.
    const Result past = OnLogger({"start", "--yes", "--at", "2009-06-15 12:00:00"});
    EXPECT_EQ(past.Code, 1);
    EXPECT_NE(past.Err.find("the start time is in the past"), std::string::npos) << past.Err;
}

TEST_F(ToolTest, ADamagedStateFileIsSaidSo)
{
    // Overwrites the state file with text that is not a saved logger.
    std::ofstream(sim) << "not a logger";
    const Result r = OnLogger({"status"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("not a simulated logger state file"), std::string::npos) << r.Err;
}

struct UsageCase {
    std::vector<std::string> Args;
    std::string Error;
};

// Names the case by its command line in test listings.
void PrintTo(const UsageCase& c, std::ostream* os)
{
    for (const std::string& a : c.Args)
        *os << a << ' ';
}

class UsageError : public ToolTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageError, GetsAOneLineErrorAndExitTwo)
{
    // Usage errors come from argument parsing, so these cases need no simulated logger.
    const Result r = Run(GetParam().Args);
    EXPECT_EQ(r.Code, 2);
    // The whole of stderr is compared: the error line followed by the --help hint, and nothing
    // more.
    EXPECT_EQ(r.Err, "vantrel: " + GetParam().Error + "\nTry 'vantrel --help'.\n");
    EXPECT_EQ(r.Out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageError,
    ::testing::Values(
        UsageCase{{}, "missing command"},
        UsageCase{{"frobnicate"}, "unknown command \"frobnicate\""},
        UsageCase{{"status", "--bogus"}, "unknown option --bogus"},
        UsageCase{{"status", "extra"}, "unexpected argument \"extra\""},
        UsageCase{{"download"}, "download needs -o FILE"},
        UsageCase{{"download", "-o"}, "--output needs a value"},
        UsageCase{{"--device", "floppy", "status"}, "unknown device \"floppy\" (use usb or sim:PATH)"},
        UsageCase{{"start", "--interval", "7"},
                  "--interval must be one of 1, 10, 30, 60, 300, 1800, 3600, 21600, 43200 seconds"},
        UsageCase{{"start", "--at", "2026-13-01 00:00"},
                  "--at must be a date and time such as \"2026-06-15 14:30:00\", not \"2026-13-01 00:00\""},
        UsageCase{{"start", "--at", "2026-06-15 14:"},
                  "--at must be a date and time such as \"2026-06-15 14:30:00\", not \"2026-06-15 14:\""},
        UsageCase{{"sim", "new", "x"}, "sim new needs --type N (or a --block that holds one)"},
        UsageCase{{"sim", "new", "x", "--type", "abc"}, "--type must be a whole number, not \"abc\""},
        UsageCase{{"sim", "advance", "x", "3 hours"},
                  "DURATION must be a duration such as 90, 45s, 15m, 3h, 2d or 1h30m, not \"3 hours\""},
        UsageCase{{"sim", "fault", "x", "gremlins"},
                  "unknown fault \"gremlins\" (none, no-device, timeout-read:N, stray-bytes[:N], short-reply[:N], "
                  "long-reply[:N], oversized-settings[:N], chaos:SEED, battery-low, battery-critical, sensor-error)"},
        UsageCase{{"sim", "launch"},
                  "unknown sim action \"launch\" (new, show, advance, press, fault, input, plug or unplug)"}));

TEST_F(ToolTest, HelpAndVersion)
{
    const Result help = Run({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("download -o FILE"), std::string::npos);
    const Result version = Run({"--version"});
    EXPECT_EQ(version.Code, 0);
    // rfind with position 0 only matches at the start, so this checks that the output begins with
    // "vantrel ".
    EXPECT_EQ(version.Out.rfind("vantrel ", 0), 0u);
}

} // namespace
