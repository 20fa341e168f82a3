// A download that fails to save must not cost the readings their protection:
// the tool makes the file's place before it reads anything, says so plainly
// when a save fails after the readings were read, and a later start refuses to
// wipe readings that no download of this computer saved.

#include "cli/vantrel_tool.h"
#include "simulator/sim_state.h"
#include "status_download/saved_log_record.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Result = ToolResult;

// Makes every write of this process beyond a few kilobytes fail, as a full disk
// would: the simulated logger's small state file still fits, a download does not.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &previousAction_);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit small = previous_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;
    ~CFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::sigaction(SIGXFSZ, &previousAction_, nullptr);
    }

private:
    rlimit previous_{};
    struct sigaction previousAction_ {};
};

class DownloadProtection : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() /
              ("vantrel-protect-" + std::to_string(::getpid()) + "-" + std::to_string(std::hash<std::string>{}(name)));
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
        sim = (dir / "logger.sim").string();
        // Ten hours at one a minute, stopped: 601 readings the logger marks as not downloaded.
        ASSERT_EQ(Run({"sim", "new", sim, "--type", "2", "--serial", "77", "--logging-since", "10h", "--frozen-at",
                       "2026-01-05 18:00:00"})
                      .Code,
                  0);
        ASSERT_EQ(OnLogger({"stop", "--yes"}).Code, 0);
        ASSERT_TRUE(Undownloaded());
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(std::vector<std::string> args)
    {
        return RunTool(std::move(args), {{"XDG_STATE_HOME", (dir / "state").string()}});
    }
    Result OnLogger(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--device", "sim:" + sim});
        return Run(std::move(args));
    }
    bool Undownloaded() const
    {
        SimulatedLoggerState state;
        std::string error;
        EXPECT_TRUE(CSimulatedLoggerFile(sim).Load(state, error)) << error;
        return state.Settings.HasUndownloadedData();
    }
    std::size_t FilesIn(const fs::path& folder) const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path dir;
    std::string sim;
};

struct SaveFailure {
    const char* Name;
    std::vector<std::string> Options; // after "download"
    bool ReadingsRead;                // the save failed only after the readings were read
};

class FailedSave : public DownloadProtection, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(FailedSave, KeepsTheReadingsFromANewLogWithoutYes)
{
    const SaveFailure& c = GetParam();
    fs::create_directories(dir / "a folder");
    std::ofstream(dir / "old.txt") << "an earlier download";
    std::vector<std::string> download{"download"};
    for (const std::string& option : c.Options)
        download.push_back(option.starts_with("DIR/") ? (dir / option.substr(4)).string() : option);
    Result failed;
    {
        const CFileSizeLimit limit(c.ReadingsRead ? 8192 : RLIM_INFINITY);
        failed = OnLogger(download);
    }
    EXPECT_EQ(failed.Code, 1);
    EXPECT_EQ(failed.Out, "");
    const bool told = failed.Err.find("no longer marks them as not downloaded") != std::string::npos;
    EXPECT_EQ(told, c.ReadingsRead) << failed.Err;
    EXPECT_EQ(Undownloaded(), !c.ReadingsRead) << "the logger's mark goes only with a read";
    EXPECT_TRUE(fs::is_directory(dir / "a folder"));
    EXPECT_EQ(FilesIn(dir / "a folder"), 0u);
    std::ifstream old(dir / "old.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "an earlier download");
    EXPECT_EQ(FilesIn(dir), 5u) << "logger.sim, its lock, the state folder, a folder, old.txt: no temporary file";

    // Either the logger's mark or this computer's record still stands between
    // the readings and a new log, whether it is started or set up.
    for (const char* command : {"start", "setup"}) {
        const Result refused = OnLogger({command});
        EXPECT_EQ(refused.Code, 1) << command;
        EXPECT_NE(refused.Err.find("--yes"), std::string::npos) << refused.Err;
        EXPECT_NE(refused.Err.find(c.ReadingsRead ? "no download on this computer has saved" : "not been downloaded"),
                  std::string::npos)
            << command << ": " << refused.Err;
    }

    // Downloaded again and saved, the log starts as it did before.
    const fs::path saved = dir / "saved.txt";
    const Result download2 = OnLogger({"download", "-o", saved.string()});
    ASSERT_EQ(download2.Code, 0) << download2.Err;
    EXPECT_NE(download2.Out.find("Saved 601 readings"), std::string::npos) << download2.Out;
    EXPECT_EQ(OnLogger({"start"}).Code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, FailedSave,
    ::testing::Values(SaveFailure{"MissingFolder", {"-o", "DIR/nodir/readings.txt"}, false},
                      SaveFailure{"FolderInTheWayWithForce", {"--force", "-o", "DIR/a folder"}, false},
                      SaveFailure{"WriteError", {"-o", "DIR/readings.txt"}, true},
                      SaveFailure{"WriteErrorOverAnExistingFile", {"--force", "-o", "DIR/old.txt"}, true}),
    [](const ::testing::TestParamInfo<SaveFailure>& param) { return param.param.Name; });

// An error stream that runs an action the first time a text appears on it:
// something that happens while the tool is at that step.
class CStepHook final : public std::stringbuf {
public:
    CStepHook(std::string text, std::function<void()> action) : text_(std::move(text)), action_(std::move(action)) {}

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        const std::streamsize written = std::stringbuf::xsputn(s, n);
        Check();
        return written;
    }
    int_type overflow(int_type c) override
    {
        const int_type r = std::stringbuf::overflow(c);
        Check();
        return r;
    }

private:
    void Check()
    {
        if (action_ && str().find(text_) != std::string::npos)
            std::exchange(action_, nullptr)();
    }
    std::string text_;
    std::function<void()> action_;
};

// A file that takes the download's name while the readings come in is kept,
// and so are the readings, which no second read could bring back: they are
// saved beside it, the tool says where, and the record notes them as saved.
TEST_F(DownloadProtection, AFileThatTookTheNameMeanwhileKeepsTheReadingsBesideIt)
{
    const fs::path target = dir / "readings.txt";
    CStepHook errors("Downloading readings", [&] { std::ofstream(target) << "someone else's"; });
    std::ostream err(&errors);
    std::ostringstream out;
    const std::string state = (dir / "state").string();
    ToolContext context{out, err,
                        [&state](const char* name) -> std::optional<std::string> {
                            return std::string_view(name) == "XDG_STATE_HOME" ? std::optional(state) : std::nullopt;
                        },
                        true};
    const int code = RunVantrel({"--device", "sim:" + sim, "download", "-o", target.string()}, context);
    const std::string said = errors.str();

    EXPECT_EQ(code, 0) << said;
    EXPECT_EQ(ReadFileBytes(target), "someone else's");
    const fs::path beside = dir / "readings (2).txt";
    EXPECT_EQ(out.str(), "Saved 601 readings to " + beside.string() + "\n");
    EXPECT_NE(said.find(beside.string()), std::string::npos) << said;
    const std::string readings = ReadFileBytes(beside);
    EXPECT_NE(readings.find("\r\n601,"), std::string::npos);
    EXPECT_FALSE(Undownloaded());
    const std::optional<SavedLog> last = CSavedLogFile(dir / "state" / "vantrel" / "saved-logs").LastSaved(77);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->ReadingCount, 601);
    EXPECT_EQ(FilesIn(dir), 5u) << "logger.sim, its lock, the state folder and the two files: no temporary file";
}

// The record holds the last log saved from each logger: an earlier log of the
// same logger does not cover the readings of a later one.
TEST_F(DownloadProtection, AnEarlierSavedLogDoesNotCoverALaterOne)
{
    const Result saved = OnLogger({"download", "-o", (dir / "one.txt").string()});
    ASSERT_EQ(saved.Code, 0) << saved.Err;
    const std::optional<SavedLog> last = CSavedLogFile(dir / "state" / "vantrel" / "saved-logs").LastSaved(77);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->ReadingCount, 601);
    ASSERT_EQ(OnLogger({"start"}).Code, 0) << "the log just saved may be replaced";

    ASSERT_EQ(Run({"sim", "advance", sim, "10h"}).Code, 0);
    ASSERT_EQ(OnLogger({"stop", "--yes"}).Code, 0);
    {
        const CFileSizeLimit limit(8192);
        ASSERT_EQ(OnLogger({"download", "-o", (dir / "two.txt").string()}).Code, 1);
    }
    ASSERT_FALSE(Undownloaded());
    const Result refused = OnLogger({"start"});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_NE(refused.Err.find("no download on this computer has saved"), std::string::npos) << refused.Err;
    EXPECT_EQ(OnLogger({"start", "--yes"}).Code, 0);
}

} // namespace
