// The record of saved logs: which log of a logger a download saved, kept per
// serial number in a file that a damaged line or a missing folder cannot break.

#include "status_download/saved_log_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Builds logger settings that differ only in serial number, start day and reading count. The type
// code is fixed at 1 so a test can change it afterwards to get a second logger with the same
// serial number.
LoggerSettings Log(std::uint32_t serial, std::uint8_t startDay, std::int16_t readings)
{
    LoggerSettings s;
    s.SetTypeCode(1);
    s.SetSerialNumber(serial);
    s.SetStartYear(26);
    s.SetStartMonth(1);
    s.SetStartDay(startDay);
    s.SetReadingCount(readings);
    return s;
}

class SavedLogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name carries the process id and the test name, so concurrent runs and
        // separate tests never share a record file. Removing it first clears anything a crashed
        // earlier run left behind.
        dir = fs::temp_directory_path() /
              ("vantrel-saved-logs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SavedLogs, TellsTheLogSavedFromEveryOtherState)
{
    // Neither folder above the record file exists yet, so the first Remember must create both.
    CSavedLogFile record(dir / "state" / "saved-logs"); // the folder is made on the first save
    // With zero readings nothing can be lost, even though the record is still empty.
    EXPECT_FALSE(HoldsUnsavedReadings(Log(7, 5, 0), record)) << "no readings, nothing to lose";
    EXPECT_TRUE(HoldsUnsavedReadings(Log(7, 5, 10), record)) << "nothing saved yet";
    std::string error;
    ASSERT_TRUE(record.Remember(SavedLogOf(Log(7, 5, 10)), error)) << error;
    ASSERT_TRUE(record.Remember(SavedLogOf(Log(8, 5, 3)), error)) << error;

    EXPECT_FALSE(HoldsUnsavedReadings(Log(7, 5, 10), record));
    EXPECT_FALSE(HoldsUnsavedReadings(Log(8, 5, 3), record)) << "each logger has its own line";
    // Saved with 10 readings, the logger now reports 11, so the extra reading is unsaved.
    EXPECT_TRUE(HoldsUnsavedReadings(Log(7, 5, 11), record)) << "readings taken after the save";
    EXPECT_TRUE(HoldsUnsavedReadings(Log(7, 6, 10), record)) << "another log of the same logger";
    LoggerSettings otherType = Log(7, 5, 10);
    otherType.SetTypeCode(2);
    EXPECT_TRUE(HoldsUnsavedReadings(otherType, record)) << "another logger with the same serial number";
}

TEST_F(SavedLogs, DamagedLinesAreDroppedAndTheRestKept)
{
    fs::create_directories(dir);
    const fs::path path = dir / "saved-logs";
    // A header, one good line that Log(7, 5, 10) matches, a truncated line for serial 8 and an
    // empty line.
    std::ofstream(path) << "vantrel-saved-logs 1\n"
                           "7 1 26 1 5 0 0 0 10 0\n"
                           "8 1 26 x\n"
                           "\n";
    CSavedLogFile record(path);
    EXPECT_FALSE(HoldsUnsavedReadings(Log(7, 5, 10), record));
    std::string error;
    ASSERT_TRUE(record.Remember(SavedLogOf(Log(9, 1, 1)), error)) << error;
    EXPECT_FALSE(HoldsUnsavedReadings(Log(7, 5, 10), record)) << "a save keeps the good lines";
    EXPECT_FALSE(HoldsUnsavedReadings(Log(9, 1, 1), record));

    // A file that is not a record at all is read as empty, never as a save.
    std::ofstream(path) << "something else\n7 1 26 1 5 0 0 0 10 0\n";
    // The file is replaced after the record was built, and this check sees the new content. So the
    // record reads the file when it is queried rather than only in its constructor.
    EXPECT_TRUE(HoldsUnsavedReadings(Log(7, 5, 10), record));
}

TEST_F(SavedLogs, ARecordThatCannotBeWrittenSaysWhy)
{
    fs::create_directories(dir);
    // A plain file stands where the record's folder should be, so the folder cannot be created.
    std::ofstream(dir / "a-file") << "x";
    CSavedLogFile record(dir / "a-file" / "saved-logs");
    std::string error;
    EXPECT_FALSE(record.Remember(SavedLogOf(Log(7, 5, 10)), error));
    EXPECT_NE(error.find("a-file"), std::string::npos) << error;
}

TEST(SavedLogPath, FollowsTheStateFolderThenHome)
{
    // Stands in for an environment lookup that knows only XDG_STATE_HOME and HOME and treats every
    // other name as unset.
    const auto env = [](std::optional<std::string> state, std::optional<std::string> home) {
        return [=](const char* name) -> std::optional<std::string> {
            return std::string_view(name) == "XDG_STATE_HOME" ? state : std::string_view(name) == "HOME" ? home
                                                                                                           : std::nullopt;
        };
    };
    EXPECT_EQ(SavedLogFilePath(env("/s", "/h")), fs::path("/s/vantrel/saved-logs"));
    // An empty XDG_STATE_HOME counts as unset, so the path falls back to HOME.
    EXPECT_EQ(SavedLogFilePath(env("", "/h")), fs::path("/h/.local/state/vantrel/saved-logs"));
    EXPECT_EQ(SavedLogFilePath(env(std::nullopt, std::nullopt)), std::nullopt);
}

} // namespace
