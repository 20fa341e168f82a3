// vantrel download and download --all file what they save in the archive; an
// archive that is off passes in silence, and one that cannot be written is a
// warning that changes neither the file nor the exit status.

#include "archive/archive.h"
#include "cli/vantrel_tool.h"
#include "support/archive_entries.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Result = ToolResult;

class DownloadArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("vantrel-download-archive-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "rack");
        environment["XDG_DATA_HOME"] = (dir / "data").string();
        environment["XDG_STATE_HOME"] = (dir / "state").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(std::vector<std::string> args) { return RunTool(std::move(args), environment); }
    // A stopped logger of the rack with an hour of readings, one a minute.
    void AddLogger(const std::string& file, int serial)
    {
        const Result r = Run({"sim", "new", (dir / "rack" / file).string(), "--type", "1", "--serial",
                              std::to_string(serial), "--interval", "60", "--logging-since", "1h", "--frozen-at",
                              "2026-03-02 09:00:00"});
        ASSERT_EQ(r.Code, 0) << r.Err;
    }
    Result Download(const fs::path& file)
    {
        return Run({"--device", "sim:" + (dir / "rack" / "a.sim").string(), "download", "--stop", "-o", file.string()});
    }
    fs::path DefaultArchive() const { return dir / "data" / "vantrel" / "archive.sqlite3"; }

    fs::path dir;
    ToolEnvironment environment;
};

TEST_F(DownloadArchive, ADownloadIsFiledInTheUsersArchiveByDefault)
{
    AddLogger("a.sim", 77);
    const fs::path file = dir / "freezer.txt";
    const Result r = Download(file);
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Err, "");

    const std::vector<ArchiveEntry> entries = ArchiveEntriesAt(DefaultArchive());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].SerialNumber, "000000077");
    EXPECT_EQ(entries[0].TypeCode, 1);
    EXPECT_EQ(entries[0].FileName, "freezer.txt");
    EXPECT_EQ(entries[0].Origin.How, "download");
    EXPECT_EQ(entries[0].Origin.Program.rfind("vantrel ", 0), 0u) << entries[0].Origin.Program;
    std::string error;
    const std::unique_ptr<Archive> archive = OpenArchive(DefaultArchive().string(), error);
    ASSERT_TRUE(archive) << error;
    std::string bytes;
    ASSERT_TRUE(archive->Get(entries[0].Id, bytes, error)) << error;
    EXPECT_EQ(bytes, ReadFileBytes(file));
}

TEST_F(DownloadArchive, AnArchiveThatCannotBeWrittenIsAWarningAndTheDownloadSucceeds)
{
    AddLogger("a.sim", 77);
    std::ofstream(dir / "blocker") << "a plain file where the archive's folder would be";
    environment["VANTREL_ARCHIVE"] = (dir / "blocker" / "archive.sqlite3").string();
    const fs::path file = dir / "freezer.txt";
    const Result r = Download(file);
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("Saved 61 readings to " + file.string()), std::string::npos) << r.Out;
    EXPECT_EQ(ReadFileBytes(file).substr(0, 10), "VT-USB-T,T");
    // The stop before the download has its own warning, on the lines before.
    const std::string warning = "vantrel: warning: The download was saved to " + file.string() +
                                ", but it was not added to the archive: cannot open the archive " +
                                (dir / "blocker" / "archive.sqlite3").string();
    const std::size_t at = r.Err.find(warning);
    ASSERT_NE(at, std::string::npos) << r.Err;
    EXPECT_TRUE(at == 0 || r.Err[at - 1] == '\n') << r.Err;
    // The archive came from the environment, which the shell the command is
    // pasted into may not have: the command names it.
    EXPECT_NE(r.Err.find("\nvantrel --archive " + (dir / "blocker" / "archive.sqlite3").string() + " archive import " +
                         file.string() + "\n"),
              std::string::npos)
        << r.Err;
}

TEST_F(DownloadArchive, AnArchiveThatIsOffIsLeftAlone)
{
    AddLogger("a.sim", 77);
    environment["VANTREL_ARCHIVE"] = "off";
    const Result r = Download(dir / "freezer.txt");
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST_F(DownloadArchive, DownloadAllFilesEachLoggersFile)
{
    AddLogger("a.sim", 77);
    AddLogger("b.sim", 78);
    fs::create_directories(dir / "all");
    const Result r = Run({"--device", "sim:" + (dir / "rack").string(), "download", "--all", "--stop", "-o",
                          (dir / "all").string()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::vector<std::string> serials;
    for (const ArchiveEntry& e : ArchiveEntriesAt(DefaultArchive()))
        serials.push_back(e.SerialNumber);
    std::sort(serials.begin(), serials.end());
    EXPECT_EQ(serials, (std::vector<std::string>{"000000077", "000000078"}));
}

} // namespace
