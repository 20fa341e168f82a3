// Filing a saved download in the archive: the entry says what the logger is,
// the archive being off or out of reach is at most a warning that names the
// way to add the file later, and no password reaches a message.

#include "archive/archive.h"
#include "archive/archive_filing.h"
#include "logger/logger_settings.h"
#include "support/archive_entries.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kDownload = "Freezer,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n"
                              "1,03/02/2026 08:00:00,-18.5,-10.0,-25.0,000000042\r\n"
                              "2,03/02/2026 08:10:00,-9.0,-10.0,-25.0\r\n"
                              "3,03/02/2026 08:20:00,-19.0,-10.0,-25.0\r\n";

class ArchiveFiling : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("archive-filing-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        saved_ = folder_ / "KALMOR 03-02-2026.txt";
        std::ofstream(saved_, std::ios::binary) << kDownload;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_all, ec);
        fs::remove_all(folder_, ec);
    }

    ArchiveChoice Choice(std::optional<std::string> option)
    {
        ArchiveChoice choice;
        choice.Option = std::move(option);
        choice.Environment = [this](const char* name) -> std::optional<std::string> {
            const auto it = environment_.find(name);
            return it == environment_.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        choice.Program = "Vantrel USB 5.01";
        return choice;
    }

    fs::path folder_;
    fs::path saved_;
    std::map<std::string, std::string> environment_;
};

LoggerSettings Freezer()
{
    LoggerSettings settings;
    settings.SetTypeCode(1);
    settings.SetSerialNumber(42);
    settings.SetLoggerName("Freezer");
    return settings;
}

TEST_F(ArchiveFiling, AddsTheSavedBytesWithTheLoggersIdentityOnce)
{
    const fs::path archivePath = folder_ / "archive.sqlite3";
    const ArchiveChoice choice = Choice(archivePath.string());
    CScriptedPrompter prompter;
    EXPECT_TRUE(FileDownloadInArchive(choice, saved_, kDownload, ArchiveIdentityOf(Freezer()), prompter));
    // The same file filed again (a second save of the same readings) is no warning and no second entry.
    EXPECT_TRUE(FileDownloadInArchive(choice, saved_, kDownload, ArchiveIdentityOf(Freezer()), prompter));
    EXPECT_TRUE(prompter.shown.empty());

    const std::vector<ArchiveEntry> entries = ArchiveEntriesAt(archivePath);
    ASSERT_EQ(entries.size(), 1u);
    const ArchiveEntry& e = entries.front();
    EXPECT_EQ(e.SerialNumber, "000000042");
    EXPECT_EQ(e.LoggerName, "Freezer");
    EXPECT_EQ(e.TypeCode, 1);
    EXPECT_EQ(e.FileName, "KALMOR 03-02-2026.txt");
    EXPECT_EQ(e.Readings, 3);
    EXPECT_EQ(e.Excursions, 1);
    EXPECT_EQ(e.Origin.How, "download");
    EXPECT_EQ(e.Origin.Program, "Vantrel USB 5.01");

    std::string error;
    const std::unique_ptr<Archive> archive = OpenArchive(archivePath.string(), error);
    ASSERT_TRUE(archive) << error;
    std::string bytes;
    ASSERT_TRUE(archive->Get(e.Id, bytes, error)) << error;
    EXPECT_EQ(bytes, kDownload);
}

TEST_F(ArchiveFiling, AnArchiveThatIsOffIsPassedByInSilence)
{
    environment_["HOME"] = folder_.string();
    environment_["VANTREL_ARCHIVE"] = "off";
    EXPECT_EQ(FileDownloadInArchive(Choice(std::nullopt), saved_, kDownload, ArchiveIdentityOf(Freezer())),
              std::nullopt);
    EXPECT_FALSE(fs::exists(folder_ / ".local"));
}

TEST_F(ArchiveFiling, AnUnwritableArchiveWarnsWhyAndHowToAddTheFileLater)
{
    // A folder the archive cannot be made in: a plain file stands where it would go.
    std::ofstream(folder_ / "not-a-folder") << "x";
    const fs::path archivePath = folder_ / "not-a-folder" / "archive.sqlite3";
    const std::optional<std::string> warning =
        FileDownloadInArchive(Choice(archivePath.string()), saved_, kDownload, ArchiveIdentityOf(Freezer()));
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("The download was saved to " + saved_.string() +
                            ", but it was not added to the archive: cannot open the archive " + archivePath.string() +
                            ": "),
              std::string::npos)
        << *warning;
    EXPECT_NE(warning->find("\nvantrel --archive " + archivePath.string() + " archive import '" + saved_.string() + "'"),
              std::string::npos)
        << *warning;
    // The saved file is left as it was.
    std::ifstream in(saved_, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kDownload);
}

TEST_F(ArchiveFiling, WithNoHomeAndNoArchiveNamedThereIsNoneToFileIn)
{
    EXPECT_EQ(FileDownloadInArchive(Choice(std::nullopt), saved_, kDownload, ArchiveIdentityOf(Freezer())),
              std::nullopt);
}

TEST_F(ArchiveFiling, AServerOutOfReachIsAWarningThatNeverShowsThePassword)
{
    // Port 1 of this computer takes no connection: refused at once.
    const std::string url = "postgresql://clerk:s3cret@127.0.0.1:1/archive?connect_timeout=2";
    CScriptedPrompter prompter;
    EXPECT_FALSE(FileDownloadInArchive(Choice(url), saved_, kDownload, ArchiveIdentityOf(Freezer()), prompter));
    ASSERT_EQ(prompter.shown.size(), 1u);
    const std::string& text = prompter.shown.front().Text;
    EXPECT_EQ(prompter.shown.front().Icon, MessageIcon::Warning);
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_NE(text.find("postgresql://clerk:***@127.0.0.1:1/archive"), std::string::npos) << text;
}

TEST_F(ArchiveFiling, TheWayToAddTheFileLaterNamesTheArchiveTheEnvironmentChose)
{
    // Port 1 of this computer takes no connection: refused at once.
    environment_["VANTREL_ARCHIVE"] = "postgresql://clerk:s3cret@127.0.0.1:1/archive?connect_timeout=2";
    const std::optional<std::string> warning =
        FileDownloadInArchive(Choice(std::nullopt), saved_, kDownload, ArchiveIdentityOf(Freezer()));
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->find("s3cret"), std::string::npos) << *warning;
    EXPECT_NE(warning->find("\nvantrel --archive 'postgresql://clerk:***@127.0.0.1:1/archive?connect_timeout=2' "
                            "archive import '" + saved_.string() + "'"),
              std::string::npos)
        << *warning;
}

TEST(ArchiveImportCommand, NamesARelativeFileFromAnywhere)
{
    ArchiveChoice choice;
    choice.Option = "data/a.sqlite3";
    EXPECT_EQ(ArchiveImportCommand(choice, "data/a.sqlite3", "/d/a.txt"),
              "vantrel --archive " + (fs::current_path() / "data" / "a.sqlite3").string() + " archive import /d/a.txt");
    choice.Option = "sqlite:a=b.sqlite3";
    EXPECT_EQ(ArchiveImportCommand(choice, "sqlite:a=b.sqlite3", "/d/a.txt"),
              "vantrel --archive sqlite:" + (fs::current_path() / "a=b.sqlite3").string() + " archive import /d/a.txt");
}

struct ImportCommandCase {
    const char* Name;
    std::optional<std::string> Option;
    std::optional<std::string> Environment;
    std::optional<std::string> Setting;
    std::string Address;
    std::string File;
    std::string Expected;
};

class ArchiveImportCommandTest : public ::testing::TestWithParam<ImportCommandCase> {};

TEST_P(ArchiveImportCommandTest, NamesTheArchiveOnlyWhereTheToolWouldNotFindItAgain)
{
    const ImportCommandCase& c = GetParam();
    ArchiveChoice choice;
    choice.Option = c.Option;
    choice.Setting = c.Setting;
    choice.Environment = [&c](const char* name) -> std::optional<std::string> {
        return std::string_view(name) == "VANTREL_ARCHIVE" ? c.Environment : std::nullopt;
    };
    EXPECT_EQ(ArchiveImportCommand(choice, c.Address, c.File), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveImportCommandTest,
    ::testing::Values(
        ImportCommandCase{"Default", {}, {}, {}, "/h/.local/share/vantrel/archive.sqlite3", "/d/a.txt",
                          "vantrel archive import /d/a.txt"},
        // Named again: the shell the command is pasted into may not have the variable.
        ImportCommandCase{"FromTheEnvironment", {}, "/site/a.sqlite3", "/other.sqlite3", "/site/a.sqlite3",
                          "/d/a.txt", "vantrel --archive /site/a.sqlite3 archive import /d/a.txt"},
        ImportCommandCase{"FromTheEnvironmentWithItsPasswordMasked", {}, "postgres://u@db/site?password=pw", {},
                          "postgres://u@db/site?password=pw", "/d/a.txt",
                          "vantrel --archive 'postgres://u@db/site?password=***' archive import /d/a.txt"},
        ImportCommandCase{"FromTheOption", "/x/a.sqlite3", {}, {}, "/x/a.sqlite3", "/d/a.txt",
                          "vantrel --archive /x/a.sqlite3 archive import /d/a.txt"},
        ImportCommandCase{"FromTheSettingWithItsPasswordMasked", {}, {}, "postgresql://u:pw@db/site",
                          "postgresql://u:pw@db/site", "/d/a.txt",
                          "vantrel --archive 'postgresql://u:***@db/site' archive import /d/a.txt"},
        ImportCommandCase{"AFileNameWithBlanksAndAQuote", {}, {}, {}, "/a.sqlite3", "/d/KALMOR 06-15-2026 Bob's.txt",
                          "vantrel archive import '/d/KALMOR 06-15-2026 Bob'\\''s.txt'"}),
    [](const ::testing::TestParamInfo<ImportCommandCase>& param) { return std::string(param.param.Name); });

} // namespace
