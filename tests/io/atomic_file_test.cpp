#include "io/atomic_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <csignal>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Every call of umask() in this test program, the only way to change the
// process's umask, passes here and is counted.
std::atomic<int> umaskCalls{0};
extern "C" mode_t umask(mode_t mask) noexcept
{
    ++umaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

struct AtomicFileTest : testing::Test {
    fs::path dir;

    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("vantrel-atomic-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
    }

    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::size_t FilesInDir() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

TEST_F(AtomicFileTest, WritesAndReplaces)
{
    const fs::path file = dir / "log.txt";
    ASSERT_TRUE(SaveFileAtomically(file, "first\r\n", false).Ok);
    EXPECT_EQ(Read(file), "first\r\n");
    ASSERT_TRUE(SaveFileAtomically(file, "second", true).Ok);
    EXPECT_EQ(Read(file), "second");
    EXPECT_EQ(FilesInDir(), 1u) << "no temporary file is left behind";
}

TEST_F(AtomicFileTest, RefusesToReplaceWhenAskedNotTo)
{
    const fs::path file = dir / "log.txt";
    ASSERT_TRUE(SaveFileAtomically(file, "keep me", false).Ok);
    const SaveResult result = SaveFileAtomically(file, "new", false);
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Error.find("already exists"), std::string::npos);
    EXPECT_EQ(Read(file), "keep me");
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFileTest, WriteFailureKeepsTheOldFile)
{
    const fs::path file = dir / "log.txt";
    ASSERT_TRUE(SaveFileAtomically(file, "old", false).Ok);
    // A file size limit makes write() fail as a full disk would, also for root.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousAction {};
    ::sigaction(SIGXFSZ, &ignore, &previousAction);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const SaveResult result = SaveFileAtomically(file, std::string(4096, 'x'), true);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::sigaction(SIGXFSZ, &previousAction, nullptr);
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Error.find("Cannot write"), std::string::npos) << result.Error;
    EXPECT_EQ(Read(file), "old");
    EXPECT_EQ(FilesInDir(), 1u) << "the partial temporary file is removed";
}

TEST_F(AtomicFileTest, MissingFolderFails)
{
    const SaveResult result = SaveFileAtomically(dir / "no" / "such" / "log.txt", "x", true);
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Error.find("Cannot create"), std::string::npos);
}

// The two-step save knows before any work is done whether the destination can
// take a file: a missing folder and a folder in the file's place fail at once,
// with nothing left behind, in both modes.
TEST_F(AtomicFileTest, PendingFileRefusesAtOnceWhatCouldNeverBeSaved)
{
    fs::create_directories(dir / "a-folder");
    for (const bool replace : {false, true}) {
        for (const fs::path& destination : {dir / "no" / "such" / "log.txt", dir / "a-folder"}) {
            const CPendingFile pending(destination, replace);
            EXPECT_FALSE(pending.Opened()) << destination;
            EXPECT_NE(pending.Error().find(destination.parent_path().string()), std::string::npos)
                << pending.Error();
        }
    }
    EXPECT_TRUE(fs::is_directory(dir / "a-folder"));
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFileTest, PendingFileHoldsItsPlaceUntilCommittedAndLeavesNothingOtherwise)
{
    const fs::path file = dir / "log.txt";
    {
        CPendingFile pending(file, false);
        ASSERT_TRUE(pending.Opened()) << pending.Error();
        EXPECT_EQ(FilesInDir(), 1u) << "the temporary file exists before the work starts";
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(FilesInDir(), 0u) << "an uncommitted file is removed";

    CPendingFile pending(file, false);
    ASSERT_TRUE(pending.Opened());
    ASSERT_TRUE(pending.Commit("readings").Ok);
    EXPECT_EQ(Read(file), "readings");
    EXPECT_FALSE(pending.Commit("again").Ok) << "a committed file is not written twice";
    EXPECT_EQ(Read(file), "readings");
    EXPECT_EQ(FilesInDir(), 1u);
}

// Bytes that cannot be made again are never thrown away because the
// destination can no longer take them: they go under the first free name
// beside it, and the result says which.
TEST_F(AtomicFileTest, APendingFileWhoseNameWasTakenMeanwhileIsSavedBesideIt)
{
    struct Case {
        const char* Name;
        std::string Destination;
        bool Replace;
        std::vector<std::string> TakenMeanwhile; // files, or folders when ending in '/'
        std::string SavedAs;
    };
    const Case cases[] = {
        {"a file took the name", "log.txt", false, {"log.txt"}, "log (2).txt"},
        {"the first free name is taken too", "log.txt", false, {"log.txt", "log (2).txt"}, "log (3).txt"},
        {"a folder took the name", "log.txt", true, {"log.txt/"}, "log (2).txt"},
        {"a name without an extension", "log", false, {"log"}, "log (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        CPendingFile pending(dir / c.Destination, c.Replace);
        ASSERT_TRUE(pending.Opened()) << pending.Error();
        for (const std::string& taken : c.TakenMeanwhile) {
            if (taken.ends_with('/'))
                fs::create_directories(dir / taken);
            else
                std::ofstream(dir / taken, std::ios::binary) << "someone else's";
        }
        const SaveResult result = pending.Commit("readings");
        ASSERT_TRUE(result.Ok) << result.Error;
        EXPECT_EQ(result.SavedAs, dir / c.SavedAs);
        EXPECT_EQ(Read(dir / c.SavedAs), "readings");
        for (const std::string& taken : c.TakenMeanwhile) {
            if (!taken.ends_with('/')) {
                EXPECT_EQ(Read(dir / taken), "someone else's") << taken;
            }
        }
        EXPECT_EQ(FilesInDir(), c.TakenMeanwhile.size() + 1) << "no temporary file is left behind";
    }

    // Where the destination could take the file, it is saved there and SavedAs stays empty.
    fs::remove_all(dir);
    fs::create_directories(dir);
    CPendingFile pending(dir / "log.txt", false);
    const SaveResult result = pending.Commit("readings");
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_TRUE(result.SavedAs.empty());
}

// A file that can be written again is not put elsewhere: the save refuses.
TEST_F(AtomicFileTest, AnAtomicSaveWhoseNameWasTakenIsRefusedNotPutAside)
{
    std::ofstream(dir / "log.txt", std::ios::binary) << "someone else's";
    const SaveResult result = SaveFileAtomically(dir / "log.txt", "settings", false);
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.SavedAs.empty());
    EXPECT_EQ(Read(dir / "log.txt"), "someone else's");
    EXPECT_EQ(FilesInDir(), 1u);
}

// A saved file is an ordinary document: the process's umask taken off 0666,
// in both ways of saving.
TEST_F(AtomicFileTest, ASavedFileHasTheModeTheUmaskGives)
{
    const mode_t previous = ::umask(022);
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        ASSERT_TRUE(SaveFileAtomically(dir / "saved.txt", "x", true).Ok);
        CPendingFile pending(dir / "pending.txt", true);
        ASSERT_TRUE(pending.Commit("x").Ok);
        for (const char* name : {"saved.txt", "pending.txt"}) {
            struct stat st {};
            ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << name;
        }
    }
    ::umask(previous);
}

// The umask belongs to the whole process: a save must never change it, not
// even for a moment, or a file another thread makes meanwhile is open to all.
TEST_F(AtomicFileTest, SavingNeverChangesTheProcesssUmask)
{
    const int before = umaskCalls;
    ASSERT_TRUE(SaveFileAtomically(dir / "saved.txt", "x", true).Ok);
    CPendingFile pending(dir / "pending.txt", false);
    ASSERT_TRUE(pending.Commit("x").Ok);
    EXPECT_EQ(umaskCalls, before);
}

} // namespace
