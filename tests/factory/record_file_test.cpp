#include "factory/record_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace {

std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RecordFileTest : public ::testing::Test {
protected:
    RecordFileTest()
        : folder(std::filesystem::temp_directory_path() /
                 ("vantrel-record-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::create_directories(folder);
    }
    ~RecordFileTest() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(RecordFileTest, CreatesTheFileAndAppendsWithoutTruncating)
{
    const std::filesystem::path path = folder / "record.txt";
    ASSERT_TRUE(AppendToFile(path, "000001234,20/06/09,6\r\n").Ok);
    ASSERT_TRUE(AppendToFile(path, "000001235,20/06/09,6\r\n").Ok);
    EXPECT_EQ(Contents(path), "000001234,20/06/09,6\r\n000001235,20/06/09,6\r\n");
}

TEST_F(RecordFileTest, PathsThatCannotTakeALineFailAndChangeNothing)
{
    const AppendResult folderAsFile = AppendToFile(folder, "line\r\n");
    EXPECT_FALSE(folderAsFile.Ok);
    EXPECT_FALSE(folderAsFile.Error.empty());
    EXPECT_FALSE(AppendToFile(folder / "missing" / "record.txt", "line\r\n").Ok);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    const AppendResult device = AppendToFile("/dev/null", "line\r\n");
    EXPECT_FALSE(device.Ok);
}

// A file size limit cuts the write short: the part that got in is taken back.
TEST_F(RecordFileTest, ALineWrittenOnlyInPartIsTakenBack)
{
    const std::filesystem::path path = folder / "record.txt";
    ASSERT_TRUE(AppendToFile(path, "first line\r\n").Ok);
    const std::filesystem::path fresh = folder / "fresh.txt";

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const AppendResult cut = AppendToFile(path, "second line, too long for the limit\r\n");
    const AppendResult cutFresh = AppendToFile(fresh, "a line longer than sixteen bytes\r\n");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(cut.Ok);
    EXPECT_EQ(Contents(path), "first line\r\n");
    EXPECT_FALSE(cutFresh.Ok);
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

} // namespace
