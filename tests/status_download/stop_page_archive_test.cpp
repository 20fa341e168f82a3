// Stop and download with an archive: the saved file is filed after the save,
// and an archive that is off or cannot be written never costs the download,
// its graph or its page; it is at most one warning saying how to add it later.

#include "archive/archive.h"
#include "config_app/app_harness.h"
#include "status_download/stop_info_form.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const std::vector<std::uint8_t> kReadings{120, 140, 141};
const std::string kFile = "Cold Room 4,Time,Celsius(\xB0" "C),Serial Number\r\n"
                          "1,06/15/2009 23:55:00,20.0,000001234\r\n"
                          "2,06/16/2009 00:05:00,30.0\r\n"
                          "3,06/16/2009 00:15:00,30.5\r\n";

LoggerSettings ThreeReadings()
{
    LoggerSettings s = StoppedLogger(1);
    s.SetCalGain(0.5f);
    s.SetCalOffset(-40.0f);
    s.SetSampleInterval(600);
    s.SetReadingCount(3);
    return s;
}

class StopAndDownloadArchive : public testing::Test {
protected:
    // Downloads the logger into a file of the test's folder with the archive given.
    QString Download(std::optional<std::string> archive)
    {
        h.Attach(ThreeReadings(), kReadings);
        h.Start();
        h.Frame().StopAndDownloadAction()->trigger();
        EXPECT_EQ(h.App().CurrentPageIndex(), 5);
        auto& page = static_cast<CStopInfoForm&>(*h.App().Page(5));
        page.SetArchive([archive] {
            ArchiveChoice choice;
            choice.Option = archive;
            choice.Environment = [](const char*) { return std::optional<std::string>(); };
            choice.Program = "Vantrel USB 5.01";
            return choice;
        });
        const QString path = h.folder.filePath("cold room.txt");
        h.files.answers = {path};
        page.OkButton()->click();
        return path;
    }

    static std::string Contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(no file)";
    }

    // The download went as it goes without an archive: file, main menu, graph program.
    void ExpectDownloaded(const QString& path)
    {
        EXPECT_EQ(Contents(path), kFile);
        EXPECT_EQ(h.App().CurrentPageIndex(), 0);
        ASSERT_EQ(h.launcher.launches.size(), 1u);
        EXPECT_EQ(h.launcher.launches[0].Arguments, QStringList{path});
    }

    CAppHarness h;
};

TEST_F(StopAndDownloadArchive, TheSavedFileIsFiledWithTheLoggersIdentity)
{
    const std::string archivePath = h.folder.filePath("archive.sqlite3").toStdString();
    const QString path = Download(archivePath);
    EXPECT_TRUE(h.prompter.shown.empty()) << h.prompter.Texts()[0];
    ExpectDownloaded(path);

    std::string error;
    const std::unique_ptr<Archive> archive = OpenArchive(archivePath, error);
    ASSERT_TRUE(archive) << error;
    std::vector<ArchiveEntry> entries;
    ASSERT_TRUE(archive->List({}, entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].SerialNumber, "000001234");
    EXPECT_EQ(entries[0].LoggerName, "Cold Room 4");
    EXPECT_EQ(entries[0].TypeCode, 1);
    EXPECT_EQ(entries[0].FileName, "cold room.txt");
    EXPECT_EQ(entries[0].Origin.How, "download");
    EXPECT_EQ(entries[0].Origin.Program, "Vantrel USB 5.01");
    std::string bytes;
    ASSERT_TRUE(archive->Get(entries[0].Id, bytes, error)) << error;
    EXPECT_EQ(bytes, kFile);
}

TEST_F(StopAndDownloadArchive, AnArchiveThatCannotBeWrittenIsAWarningAndTheDownloadStands)
{
    // A plain file where the archive's folder would be.
    QFile blocker(h.folder.filePath("not a folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = Download(h.folder.filePath("not a folder/archive.sqlite3").toStdString());
    ASSERT_EQ(h.prompter.shown.size(), 1u);
    const std::string& warning = h.prompter.shown[0].Text;
    EXPECT_EQ(h.prompter.shown[0].Icon, MessageIcon::Warning);
    EXPECT_NE(warning.find("The download was saved to " + path.toStdString() + ", but it was not added to the archive"),
              std::string::npos)
        << warning;
    EXPECT_NE(warning.find("archive import '" + path.toStdString() + "'"), std::string::npos) << warning;
    ExpectDownloaded(path);
}

TEST_F(StopAndDownloadArchive, AnArchiveThatIsOffFilesNothingAndSaysNothing)
{
    const QString path = Download("off");
    EXPECT_TRUE(h.prompter.shown.empty()) << h.prompter.Texts()[0];
    ExpectDownloaded(path);
    QStringList files = QDir(h.folder.path()).entryList(QDir::Files | QDir::Hidden);
    files.removeIf([](const QString& name) { return name.startsWith("logger.sim"); });
    EXPECT_EQ(files, QStringList{"cold room.txt"});
}

} // namespace
