#include "io/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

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

} // namespace
