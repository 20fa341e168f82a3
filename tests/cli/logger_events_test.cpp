// The tool's commands that change a logger leave their record in the archive:
// setup and start a set-up event with the blocks before and after and what
// changed in words, stop (and download --stop, and a set-up that stops a
// running log) a stop event, each with the user's --reason. A command the
// logger did not take leaves none; an archive out of reach keeps the event in
// the spool, and the next command that reaches the archive files it first.

#include "archive/archive.h"
#include "archive/archive_event.h"
#include "cli/vantrel_tool.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder named from the process id and test name, and the XDG data and
// state homes point into it, so the default archive and the event spool land there.
class ToolEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("vantrel-tool-events-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        environment["XDG_DATA_HOME"] = (dir / "data").string();
        environment["XDG_STATE_HOME"] = (dir / "state").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    ToolResult Run(std::vector<std::string> args) { return RunTool(std::move(args), environment); }
    ToolResult OnLogger(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--device", "sim:" + (dir / "logger.sim").string()});
        return Run(std::move(args));
    }
    // A temperature logger, logging for an hour when logging is set.
    void NewLogger(bool logging)
    {
        // Type 1 with serial 4711, a 60 s interval and a frozen clock; --logging-since 1h makes it
        // a running log.
        std::vector<std::string> args{"sim", "new", (dir / "logger.sim").string(), "--type", "1", "--serial", "4711",
                                      "--interval", "60", "--frozen-at", "2026-03-02 09:00:00"};
        if (logging)
            args.insert(args.end(), {"--logging-since", "1h"});
        const ToolResult r = Run(args);
        ASSERT_EQ(r.Code, 0) << r.Err;
    }
    // The logger's whole block as the tool reads it.
    std::string Block()
    {
        const fs::path raw = dir / "block.bin";
        // The old dump is removed first so that a failed settings run cannot hand back the
        // previous block.
        fs::remove(raw);
        const ToolResult r = OnLogger({"settings", "--raw", raw.string()});
        EXPECT_EQ(r.Code, 0) << r.Err;
        return ReadFileBytes(raw);
    }
    std::vector<ArchiveEvent> Events(const fs::path& archivePath)
    {
        std::string error;
        // When the archive cannot be opened the expectation fails and an empty list comes back, so
        // callers index nothing.
        const std::unique_ptr<Archive> archive = OpenArchive(archivePath.string(), error);
        EXPECT_TRUE(archive) << error;
        std::vector<ArchiveEvent> events;
        if (archive) {
            EXPECT_TRUE(archive->ListEvents({}, events, error)) << error;
        }
        return events;
    }
    // The archive path the tool uses by default under XDG_DATA_HOME.
    std::vector<ArchiveEvent> Events() { return Events(dir / "data" / "vantrel" / "archive.sqlite3"); }
    static std::vector<std::string> Kinds(const std::vector<ArchiveEvent>& events)
    {
        std::vector<std::string> kinds;
        for (const ArchiveEvent& e : events)
            kinds.push_back(e.Kind);
        return kinds;
    }
    static bool HasLine(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::size_t SpoolFiles()
    {
        // Spooled events live under XDG_STATE_HOME; an absent spool folder counts as zero files,
        // and the error_code overload keeps exists from throwing.
        const fs::path spool = dir / "state" / "vantrel" / "event-spool";
        std::error_code ec;
        if (!fs::exists(spool, ec))
            return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(spool), fs::directory_iterator()));
    }

    fs::path dir;
    ToolEnvironment environment;
};

void ExpectAttributed(const ArchiveEvent& e)
{
    // The serial is zero-padded to nine digits from the 4711 given to the simulator.
    EXPECT_EQ(e.SerialNumber, "000004711");
    EXPECT_EQ(e.TypeCode, 1);
    // rfind at position 0 checks that the program name starts with "vantrel ".
    EXPECT_EQ(e.Program.rfind("vantrel ", 0), 0u) << e.Program;
    EXPECT_FALSE(e.User.empty());
    EXPECT_FALSE(e.Computer.empty());
    EXPECT_GT(e.At, 0);
    EXPECT_FALSE(e.LocalTime.empty());
}

} // namespace

TEST_F(ToolEvents, SetupRecordsTheBlocksBeforeAndAfterWhatChangedAndTheReason)
{
    NewLogger(false);
    const std::string before = Block();
    const ToolResult r =
        OnLogger({"setup", "--name", "Cold Room", "--high-alarm", "10", "--reason", "new unit\tbay 4"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    const std::string after = Block();

    const std::vector<ArchiveEvent> events = Events();
    ASSERT_EQ(Kinds(events), std::vector<std::string>{"setup"});
    const ArchiveEvent& e = events[0];
    ExpectAttributed(e);
    // The tab in the reason is kept as given.
    EXPECT_EQ(e.Reason, "new unit\tbay 4");
    EXPECT_EQ(e.SettingsBefore, before);
    // A one-byte logger is sent its first 64 bytes; since then it has counted
    // its first reading (the count and the state byte of the flags are its own).
    ASSERT_EQ(e.SettingsAfter.size(), 256u);
    // Bytes 30 to 31 and byte 33 are left out, and nothing past byte 63 is compared.
    EXPECT_EQ(e.SettingsAfter.substr(0, 30), after.substr(0, 30));
    EXPECT_EQ(e.SettingsAfter[32], after[32]);
    EXPECT_EQ(e.SettingsAfter.substr(34, 30), after.substr(34, 30));
    // Each change line reads field, old value, "->", new value; only the field and the new value
    // are checked, so the old value is not fixed here.
    EXPECT_TRUE(std::any_of(e.Changes.begin(), e.Changes.end(),
                            [](const std::string& c) { return c.rfind("Name: ", 0) == 0 && c.ends_with(" -> \"Cold Room\""); }))
        << ::testing::PrintToString(e.Changes);
    EXPECT_TRUE(std::any_of(e.Changes.begin(), e.Changes.end(),
                            [](const std::string& c) { return c.rfind("High alarm: ", 0) == 0 && c.ends_with("-> 10.0 \xC2\xB0" "C"); }))
        << ::testing::PrintToString(e.Changes);
}

TEST_F(ToolEvents, StartOfARunningLoggerRecordsItsStopThenTheStart)
{
    NewLogger(true);
    const ToolResult r = OnLogger({"start", "--interval", "300", "--yes", "--reason", "weekly"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const std::vector<ArchiveEvent> events = Events();
    // Starting a running logger records its stop before the setup.
    ASSERT_EQ(Kinds(events), (std::vector<std::string>{"stop", "setup"}));
    ExpectAttributed(events[0]);
    EXPECT_EQ(events[0].Reason, "weekly");
    // The stop event carries no settings block from before.
    EXPECT_TRUE(events[0].SettingsBefore.empty());
    EXPECT_EQ(events[1].Reason, "weekly");
    // The 60 s interval set by NewLogger becomes 300 s.
    EXPECT_TRUE(HasLine(events[1].Changes, "Interval: 1 Minute -> 5 Minutes")) << ::testing::PrintToString(events[1].Changes);
    // Ids rise in the order the events were filed.
    EXPECT_LE(events[0].Id, events[1].Id);
}

TEST_F(ToolEvents, EachStopPathRecordsOneStopAndARefusedOneNone)
{
    struct Case {
        const char* What;
        bool Logging;
        std::vector<std::string> Args;
        int Code;
        std::vector<std::string> Kinds; // the stop's and what follows it
        std::string Reason;
    };
    // Stopping a stopped logger exits 0 yet records nothing, and download --stop records the stop
    // followed by a download event; on a running logger download without --stop exits 1 and
    // records nothing.
    const std::vector<Case> cases{
        {"stop", true, {"stop", "--yes", "--reason", "defrost"}, 0, {"stop"}, "defrost"},
        {"stop without --yes", true, {"stop"}, 1, {}, ""},
        {"stop of a stopped logger", false, {"stop", "--yes"}, 0, {}, ""},
        {"download --stop", true, {"download", "--stop", "-o", "FILE"}, 0, {"stop", "download"}, ""},
        {"download without --stop", true, {"download", "-o", "FILE"}, 1, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Every case starts from a fresh logger and no archive, so the events of one case cannot
        // count in the next.
        fs::remove_all(dir / "data");
        fs::remove(dir / "logger.sim");
        fs::remove(dir / "out.txt");
        NewLogger(c.Logging);
        std::vector<std::string> args = c.Args;
        // FILE is replaced by the output path inside the test folder.
        std::replace(args.begin(), args.end(), std::string("FILE"), (dir / "out.txt").string());
        const ToolResult r = OnLogger(args);
        EXPECT_EQ(r.Code, c.Code) << r.Err;
        // An archive file that was never created counts as no events.
        const std::vector<ArchiveEvent> events =
            fs::exists(dir / "data" / "vantrel" / "archive.sqlite3") ? Events() : std::vector<ArchiveEvent>{};
        EXPECT_EQ(Kinds(events), c.Kinds);
        if (!events.empty()) {
            ExpectAttributed(events[0]);
            EXPECT_EQ(events[0].Reason, c.Reason);
        }
    }
}

TEST_F(ToolEvents, AnEmptyReasonIsAWrongCommandLine)
{
    NewLogger(true);
    for (const std::string command : {"stop", "start", "setup"}) {
        // An empty --reason exits 2 for each of the three commands, and no archive is created.
        const ToolResult r = OnLogger({command, "--yes", "--reason", ""});
        EXPECT_EQ(r.Code, 2) << command << ": " << r.Err;
    }
    EXPECT_FALSE(fs::exists(dir / "data" / "vantrel" / "archive.sqlite3"));
}

TEST_F(ToolEvents, AnArchiveOutOfReachKeepsTheEventsAndTheNextRunFilesThemInOrder)
{
    NewLogger(true);
    // The archive's folder is a file for now: nothing can be opened there.
    const fs::path folder = dir / "site";
    // A plain file at the archive's folder path keeps the archive from being created there.
    std::ofstream(folder) << "not a folder";
    const std::string archive = (folder / "archive.sqlite3").string();

    ToolResult r = OnLogger({"--archive", archive, "stop", "--yes", "--reason", "first"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // The stop still succeeds; failing to file the event is only a warning.
    EXPECT_NE(r.Err.find("warning"), std::string::npos) << r.Err;
    // The logger is stopped by now, so this start records only a setup event, the second spooled
    // file.
    r = OnLogger({"--archive", archive, "start", "--yes", "--reason", "second"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(SpoolFiles(), 2u);

    // With the folder a directory again, the third stop files the two spooled events ahead of its
    // own.
    fs::remove(folder);
    fs::create_directories(folder);
    r = OnLogger({"--archive", archive, "stop", "--yes", "--reason", "third"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(SpoolFiles(), 0u);
    const std::vector<ArchiveEvent> events = Events(archive);
    ASSERT_EQ(Kinds(events), (std::vector<std::string>{"stop", "setup", "stop"}));
    EXPECT_EQ(events[0].Reason, "first");
    EXPECT_EQ(events[1].Reason, "second");
    EXPECT_EQ(events[2].Reason, "third");
    // The timestamps keep the order of the commands.
    EXPECT_LE(events[0].At, events[1].At);
}
