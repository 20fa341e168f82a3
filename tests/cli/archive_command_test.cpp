// vantrel archive: import, list, show, get and verify through the tool, on an
// SQLite archive chosen by --archive or VANTREL_ARCHIVE.

#include "cli/vantrel_tool.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Result = ToolResult;

void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Download(const std::string& name, int serial, const std::string& second)
{
    char serialText[16];
    std::snprintf(serialText, sizeof serialText, "%09d", serial);
    return name + ",Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n" +
           "1,06/15/2009 23:55:00,4.0,8.0,2.0," + serialText + "\r\n" + "2,06/16/2009 00:05:00," + second +
           ",8.0,2.0\r\n";
}

class ArchiveCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("vantrel-archive-cli-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        archive = (dir / "data" / "archive.sqlite3").string();
        environment["VANTREL_ARCHIVE"] = archive;
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(std::vector<std::string> args) { return RunTool(std::move(args), environment); }

    fs::path dir;
    std::string archive;
    ToolEnvironment environment;
};

TEST_F(ArchiveCommandTest, ImportTakesFoldersRecursivelyAndListsWhatItRefuses)
{
    WriteFile(dir / "in" / "fridge.txt", Download("Fridge", 42, "9.5"));
    WriteFile(dir / "in" / "2026" / "march" / "freezer.txt", Download("Freezer", 43, "4.5"));
    WriteFile(dir / "in" / "2026" / "copy.txt", Download("Fridge", 42, "9.5"));
    WriteFile(dir / "in" / "notes.txt", "shopping list\r\n");
    WriteFile(dir / "in" / ".fridge.txt.tmp", "half a file");
    const Result r = Run({"archive", "import", (dir / "in").string()});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("notes.txt: "), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find(".fridge.txt.tmp"), std::string::npos) << r.Err;
    EXPECT_NE(r.Out.find("imported 2 files"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("1 already there"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("1 refused"), std::string::npos) << r.Out;

    const Result again = Run({"archive", "import", (dir / "in" / "fridge.txt").string()});
    EXPECT_EQ(again.Code, 0) << again.Err;
    const Result missing = Run({"archive", "import", (dir / "nothing").string()});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(Run({"archive", "import", "--bogus", (dir / "in").string()}).Code, 2);
}

TEST_F(ArchiveCommandTest, ListShowAndGetGiveBackWhatWentIn)
{
    const std::string fridge = Download("Fridge", 42, "9.5");
    WriteFile(dir / "fridge.txt", fridge);
    WriteFile(dir / "freezer.txt", Download("Freezer", 43, "4.5"));
    ASSERT_EQ(Run({"archive", "import", (dir / "fridge.txt").string(), (dir / "freezer.txt").string()}).Code, 0);

    const Result list = Run({"archive", "list", "--serial", "42", "--json"});
    ASSERT_EQ(list.Code, 0) << list.Err;
    EXPECT_NE(list.Out.find("\"serial_number\": \"000000042\""), std::string::npos) << list.Out;
    EXPECT_EQ(list.Out.find("000000043"), std::string::npos) << list.Out;
    const Result excursions = Run({"archive", "list", "--with-excursions"});
    EXPECT_NE(excursions.Out.find("Fridge"), std::string::npos) << excursions.Out;
    EXPECT_EQ(excursions.Out.find("Freezer"), std::string::npos) << excursions.Out;
    EXPECT_EQ(Run({"archive", "list", "--from", "2026-01-01", "--to", "2025-01-01"}).Code, 2);

    const Result show = Run({"archive", "show", "1"});
    ASSERT_EQ(show.Code, 0) << show.Err;
    EXPECT_NE(show.Out.find("Logger name: Fridge"), std::string::npos) << show.Out;
    EXPECT_NE(show.Out.find("High Alarm 8: 1 excursions"), std::string::npos) << show.Out;
    EXPECT_EQ(Run({"archive", "show", "99"}).Code, 1);

    const fs::path out = dir / "back.txt";
    ASSERT_EQ(Run({"archive", "get", "1", "-o", out.string()}).Code, 0);
    EXPECT_EQ(ReadFileBytes(out), fridge);
    // An existing file stays unless --force.
    WriteFile(out, "mine");
    const Result refused = Run({"archive", "get", "1", "-o", out.string()});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_NE(refused.Err.find("--force"), std::string::npos) << refused.Err;
    EXPECT_EQ(ReadFileBytes(out), "mine");
    EXPECT_EQ(Run({"archive", "get", "1", "-o", out.string(), "--force"}).Code, 0);
    EXPECT_EQ(ReadFileBytes(out), fridge);
}

TEST_F(ArchiveCommandTest, VerifyNamesTheAlteredEntryAndFails)
{
    WriteFile(dir / "in" / "a.txt", Download("A", 1, "4.0"));
    WriteFile(dir / "in" / "b.txt", Download("B", 2, "4.0"));
    ASSERT_EQ(Run({"archive", "import", (dir / "in").string()}).Code, 0);
    EXPECT_EQ(Run({"archive", "verify"}).Code, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archive.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE download_files SET content = x'00112233' WHERE download_id = 2", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const Result r = Run({"archive", "verify"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Out.find("entry 2:"), std::string::npos) << r.Out;
    EXPECT_EQ(r.Out.find("entry 1:"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("1 damaged"), std::string::npos) << r.Out;
}

TEST_F(ArchiveCommandTest, TheCommandLineChoosesTheArchive)
{
    WriteFile(dir / "a.txt", Download("A", 1, "4.0"));
    const std::string other = (dir / "other.sqlite3").string();
    ASSERT_EQ(Run({"--archive", other, "archive", "import", (dir / "a.txt").string()}).Code, 0);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_NE(Run({"archive", "list", "--archive=" + other}).Out.find("\tA\t"), std::string::npos);

    const Result off = Run({"--archive", "off", "archive", "list"});
    EXPECT_EQ(off.Code, 1);
    EXPECT_NE(off.Err.find("off"), std::string::npos);
    environment["VANTREL_ARCHIVE"] = "postgresql://ann:s3cret@/nodb?host=" + (dir / "no-socket").string();
    const Result unreachable = Run({"archive", "list"});
    EXPECT_EQ(unreachable.Code, 1);
    EXPECT_EQ(unreachable.Err.find("s3cret"), std::string::npos) << unreachable.Err;
    EXPECT_NE(unreachable.Err.find("ann:***@"), std::string::npos) << unreachable.Err;
}

} // namespace
