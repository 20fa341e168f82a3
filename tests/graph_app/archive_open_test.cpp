// "Open from Archive...": the dialog over a small SQLite archive, driven
// offscreen, and the download it opens used by the other commands as a file.

#include "archive/archive.h"
#include "archive/sql_connection.h"
#include "chart/vantrel_graph_view.h"
#include "download_file/series_data.h"
#include "graph_app/archive_open_command.h"
#include "graph_app/archive_open_dialog.h"
#include "graph_app/main_frame.h"
#include "graph_app/report_command.h"
#include "graph_app/spreadsheet_export_command.h"
#include "graph_app/vantrel_graph_app.h"
#include "graph_app/workbook_opener.h"
#include "support/desktop_fakes.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kFreezerMarch = "Freezer,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n"
                                  "1,03/02/2026 08:00:00,-18.5,-10.0,-25.0,000000042\r\n"
                                  "2,03/02/2026 08:10:00,-9.0,-10.0,-25.0\r\n"
                                  "3,03/02/2026 08:20:00,-19.0,-10.0,-25.0\r\n";
const std::string kFreezerApril = "Freezer,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n"
                                  "1,04/06/2026 09:00:00,-18.0,-10.0,-25.0,000000042\r\n"
                                  "2,04/06/2026 10:00:00,-18.2,-10.0,-25.0\r\n";
const std::string kLab = "Lab,Time,Celsius(\xB0" "C),Humidity(%rh),dew point(\xB0" "C),Serial Number\r\n"
                         "1,05/01/2026 10:00:00,21.5,50.0,10.8,000000007\r\n"
                         "2,05/01/2026 11:00:00,22.0,55.0,12.6\r\n";

QStringList Column(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.append(list->topLevelItem(i)->text(column));
    return texts;
}

void SelectLogger(CArchiveOpenDialog& dialog, const QString& serial)
{
    QTreeWidget* list = dialog.LoggerList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == serial)
            list->setCurrentItem(list->topLevelItem(i));
}

void SelectDownload(CArchiveOpenDialog& dialog, const std::string& firstReading)
{
    QTreeWidget* list = dialog.DownloadList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        list->setCurrentItem(list->topLevelItem(i));
        if (dialog.SelectedDownload() && dialog.SelectedDownload()->FirstReading.starts_with(firstReading))
            return;
    }
    ADD_FAILURE() << "no download from " << firstReading;
}

class ArchiveOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.filePath("settings"));
        archivePath_ = folder_.filePath("archive.sqlite3");
        option_ = archivePath_.toStdString();
        Add(kFreezerMarch, "KALMOR 03-02-2026.txt", 1'772'500'000);
        Add(kLab, "lab.txt", 1'777'700'000);
        Add(kFreezerApril, "KALMOR 04-06-2026.txt", 1'775'500'000);
        app_ = std::make_unique<CVantrelGraphApp>(prompter_, files_, [](const QUrl&) { return true; });
        command_ = std::make_unique<CArchiveOpenCommand>(*app_, prompter_, [this] {
            ArchiveChoice choice;
            choice.Option = option_;
            choice.Environment = [](const char*) { return std::optional<std::string>(); };
            return choice;
        });
        ASSERT_TRUE(app_->InitInstance(Write("Fridge.txt", kLab)));
        prompter_.shown.clear();
    }

    void Add(const std::string& bytes, const std::string& name, std::int64_t at)
    {
        std::string error;
        const std::unique_ptr<Archive> archive = OpenArchive(archivePath_.toStdString(), error);
        ASSERT_TRUE(archive) << error;
        std::vector<ArchiveDownload> downloads(1);
        const ArchiveOrigin origin{"lab-pc", "anna", at, "Vantrel USB 5.01", "download"};
        ASSERT_TRUE(PrepareArchiveDownload(bytes, name, origin, {}, downloads.front(), error)) << error;
        std::vector<ArchiveAddResult> results;
        ASSERT_TRUE(archive->Add(downloads, results, error)) << error;
    }

    QString Write(const QString& name, const std::string& bytes)
    {
        QFile file(folder_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return file.fileName();
    }

    // Runs the command with the dialog handled by look.
    void Run(std::function<bool(CArchiveOpenDialog&)> look)
    {
        command_->SetDialogRunner(std::move(look));
        command_->Action()->trigger();
    }

    std::string ReadCopy() const
    {
        QFile file(app_->CurrentDataFilePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    QTemporaryDir folder_;
    QString archivePath_;
    std::optional<std::string> option_;
    CScriptedPrompter prompter_;
    CScriptedFileDialogs files_;
    std::unique_ptr<CVantrelGraphApp> app_;
    std::unique_ptr<CArchiveOpenCommand> command_;
};

TEST_F(ArchiveOpen, TheFileMenuOffersItRightAfterOpen)
{
    const QList<QAction*> actions = app_->MainFrame().FileMenu()->actions();
    const qsizetype open = actions.indexOf(app_->MainFrame().OpenAction());
    ASSERT_GE(open, 0);
    ASSERT_LT(open + 1, actions.size());
    EXPECT_EQ(actions[open + 1], command_->Action());
    EXPECT_EQ(command_->Action()->text(), "Open from &Archive...");
}

TEST_F(ArchiveOpen, ListsTheLoggersAndTheSelectedLoggersDownloadsNewestFirst)
{
    bool looked = false;
    Run([&](CArchiveOpenDialog& dialog) {
        looked = true;
        EXPECT_EQ(Column(dialog.LoggerList(), 0), (QStringList{"000000007", "000000042"}));
        EXPECT_EQ(Column(dialog.LoggerList(), 1), (QStringList{"Lab", "Freezer"}));
        EXPECT_EQ(Column(dialog.LoggerList(), 3), (QStringList{"1", "2"}));
        SelectLogger(dialog, "000000042");
        const QTreeWidget* downloads = dialog.DownloadList();
        EXPECT_EQ(downloads->topLevelItemCount(), 2);
        // The newest download first, and chosen already.
        EXPECT_EQ(dialog.SelectedDownload()->FileName, "KALMOR 04-06-2026.txt");
        EXPECT_EQ(Column(downloads, 2), (QStringList{"2", "3"}));
        EXPECT_EQ(Column(downloads, 3), (QStringList{"0", "1"}));
        EXPECT_EQ(Column(downloads, 5), (QStringList{"anna@lab-pc", "anna@lab-pc"}));
        EXPECT_TRUE(dialog.OpenButton()->isEnabled());
        return false; // Cancel
    });
    EXPECT_TRUE(looked);
    EXPECT_TRUE(prompter_.shown.empty()) << testing::PrintToString(prompter_.Texts());
    // Cancel leaves the document as it was.
    EXPECT_EQ(app_->Doc().Title(), "Fridge.txt");
    EXPECT_TRUE(command_->CopyFolder().isEmpty());
}

TEST_F(ArchiveOpen, TheFilterNarrowsLoggersByTheirFieldsAndDownloadsByTheirs)
{
    Run([&](CArchiveOpenDialog& dialog) {
        dialog.FilterField()->setText("FREEZ");
        EXPECT_EQ(Column(dialog.LoggerList(), 1), QStringList{"Freezer"});
        EXPECT_EQ(dialog.DownloadList()->topLevelItemCount(), 2); // the logger matched: all its downloads
        dialog.FilterField()->setText("2026-03");
        EXPECT_EQ(Column(dialog.LoggerList(), 1), QStringList{"Freezer"});
        EXPECT_EQ(dialog.DownloadList()->topLevelItemCount(), 1); // only the download that matched
        EXPECT_EQ(dialog.SelectedDownload()->FileName, "KALMOR 03-02-2026.txt");
        dialog.FilterField()->setText("no such logger");
        EXPECT_EQ(dialog.LoggerList()->topLevelItemCount(), 0);
        EXPECT_EQ(dialog.DownloadList()->topLevelItemCount(), 0);
        EXPECT_FALSE(dialog.OpenButton()->isEnabled());
        dialog.FilterField()->clear();
        EXPECT_EQ(dialog.LoggerList()->topLevelItemCount(), 2);
        return false;
    });
}

TEST_F(ArchiveOpen, OpenShowsTheStoredBytesUnderTheLoggerAndRangeWithoutAFileOfTheUsers)
{
    const QStringList before = QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    Run([&](CArchiveOpenDialog& dialog) {
        SelectLogger(dialog, "000000042");
        SelectDownload(dialog, "2026-03-02");
        dialog.OpenButton()->click();
        return dialog.result() == QDialog::Accepted;
    });
    EXPECT_TRUE(prompter_.shown.empty()) << testing::PrintToString(prompter_.Texts());
    EXPECT_EQ(app_->Doc().Title(), "Freezer (000000042) 2026-03-02 08:00 to 2026-03-02 08:20");
    EXPECT_TRUE(app_->MainFrame().windowTitle().startsWith("Freezer (000000042) 2026-03-02 08:00 to 2026-03-02 08:20"));
    EXPECT_EQ(app_->Doc().Data().ReadingCount, 3);
    EXPECT_EQ(ReadCopy(), kFreezerMarch);

    // The copy lives in the program's own temporary folder, named as the file was.
    const QString copy = app_->CurrentDataFilePath();
    EXPECT_EQ(QFileInfo(copy).fileName(), "KALMOR 03-02-2026.txt");
    EXPECT_EQ(QFileInfo(copy).absolutePath(), command_->CopyFolder());
    EXPECT_FALSE(copy.startsWith(folder_.path()));
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // Neither the recent files nor the dialogs' folder learn of it.
    EXPECT_EQ(app_->RecentFiles().Files(), QStringList{folder_.filePath("Fridge.txt")});
    EXPECT_NE(app_->DialogFolder(), command_->CopyFolder());
}

TEST_F(ArchiveOpen, TheOtherCommandsWorkOnTheOpenedDownloadAsOnAFile)
{
    CRecordingOpener opener;
    const QString cache = folder_.filePath("cache");
    CSpreadsheetExportCommand exportToExcel(*app_, prompter_, files_, opener, cache);
    Run([](CArchiveOpenDialog& dialog) {
        SelectLogger(dialog, "000000042");
        SelectDownload(dialog, "2026-03-02");
        return true;
    });
    app_->MainFrame().ExportAction()->trigger();
    EXPECT_EQ(opener.opened, std::vector<QString>{QDir(cache).filePath("KALMOR 03-02-2026.xlsx")});

    const QString pdf = folder_.filePath("freezer.pdf");
    files_.answers.push_back(pdf);
    app_->MainFrame().ExportPdfAction()->trigger();
    ASSERT_FALSE(files_.asked.empty());
    EXPECT_EQ(files_.asked.back().Request.InitialName, "Freezer (000000042) 2026-03-02 08:00 to 2026-03-02 08:20.pdf");
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_TRUE(prompter_.shown.empty()) << testing::PrintToString(prompter_.Texts());
}

TEST_F(ArchiveOpen, SavingTheWorkbookElsewhereNeverStartsInTheTemporaryCopysFolder)
{
    CRecordingOpener opener;
    opener.applicationPresent = false; // so the user is asked where to save the workbook
    CSpreadsheetExportCommand exportToExcel(*app_, prompter_, files_, opener, folder_.filePath("cache"));
    Run([](CArchiveOpenDialog& dialog) {
        SelectLogger(dialog, "000000042");
        return true;
    });
    app_->MainFrame().ExportAction()->trigger();
    ASSERT_FALSE(files_.asked.empty());
    EXPECT_TRUE(files_.asked.back().Save);
    EXPECT_NE(files_.asked.back().Request.Folder, command_->CopyFolder());
    EXPECT_EQ(files_.asked.back().Request.InitialName, "KALMOR 04-06-2026.xlsx");
}

TEST_F(ArchiveOpen, TheReportOfAnOpenedDownloadIsNeverOfferedTheTemporaryCopysFolder)
{
    const CFixedClock clock(CalendarTime{2026, 4, 7, 9, 0, 0});
    CReportCommand report(*app_, prompter_, files_, clock);
    Run([](CArchiveOpenDialog& dialog) {
        SelectLogger(dialog, "000000042");
        SelectDownload(dialog, "2026-03-02");
        return true;
    });
    const QString pdf = folder_.filePath("freezer report.pdf");
    files_.answers.push_back(pdf);
    report.Action()->trigger();
    ASSERT_FALSE(files_.asked.empty());
    EXPECT_TRUE(files_.asked.back().Save);
    EXPECT_NE(files_.asked.back().Request.Folder, command_->CopyFolder());
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_TRUE(prompter_.shown.empty()) << testing::PrintToString(prompter_.Texts());
}

TEST_F(ArchiveOpen, WhatAUserSavedBesideTheCopyOutlivesIt)
{
    Run([](CArchiveOpenDialog& dialog) {
        SelectLogger(dialog, "000000042");
        return true;
    });
    const QString folder = command_->CopyFolder();
    const QString copy = app_->CurrentDataFilePath();
    QFile mine(QDir(folder).filePath("freezer report.pdf"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("%PDF");
    mine.close();
    command_.reset();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(mine.fileName()));
    QDir(folder).removeRecursively();
}

TEST_F(ArchiveOpen, TheCopyGoesWithTheNextDownloadOpenedAndWithTheProgram)
{
    auto open = [this](const char* from) {
        Run([from](CArchiveOpenDialog& dialog) {
            SelectLogger(dialog, "000000042");
            SelectDownload(dialog, from);
            return true;
        });
    };
    open("2026-03-02");
    const QString first = command_->CopyFolder();
    ASSERT_TRUE(QFileInfo(first).isDir());
    open("2026-04-06");
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(ReadCopy(), kFreezerApril);
    const QString second = command_->CopyFolder();
    command_.reset();
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST_F(ArchiveOpen, TheProgramsTakeTheArchiveFromTheEnvironmentElseTheCompanysSetting)
{
    // Set once for both programs, in the company's settings file.
    QSettings company(QSettings::IniFormat, QSettings::UserScope, "Quillon Devices");
    company.setValue("Archive", archivePath_);
    company.sync();
    CArchiveOpenCommand fromSettings(*app_, prompter_);
    bool shown = false;
    fromSettings.SetDialogRunner([&](CArchiveOpenDialog& dialog) {
        shown = dialog.LoggerList()->topLevelItemCount() == 2;
        return false;
    });
    const QByteArray before = qgetenv("VANTREL_ARCHIVE");
    qunsetenv("VANTREL_ARCHIVE");
    fromSettings.OnOpenFromArchive();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompter_.shown.empty()) << testing::PrintToString(prompter_.Texts());

    qputenv("VANTREL_ARCHIVE", "off"); // the environment wins
    shown = false;
    fromSettings.OnOpenFromArchive();
    if (before.isNull())
        qunsetenv("VANTREL_ARCHIVE");
    else
        qputenv("VANTREL_ARCHIVE", before);
    EXPECT_FALSE(shown);
    EXPECT_EQ(prompter_.Texts(),
              std::vector<std::string>{"The archive is off: VANTREL_ARCHIVE or the \"Archive\" setting says \"off\"."});
}

// The rows show the name and model of a logger's latest download: one found
// through something it does not show (an older download's name, a file name)
// says what in its "Found In" column, and so does each download found so. A
// logger's downloads come in the order of their readings, whenever added.
TEST_F(ArchiveOpen, TheFilterSaysWhereItFoundARowThatDoesNotShowIt)
{
    // Renamed before its latest download, added last, of readings older than the others.
    Add("Chest,Time,Celsius(\xB0" "C),Serial Number\r\n1,02/01/2026 08:00:00,-18.5,000000042\r\n",
        "chest.txt", 1'779'000'000);
    enum { kName = 1, kLoggerFound = 5, kDownloadFound = 6 };
    Run([&](CArchiveOpenDialog& dialog) {
        QTreeWidget* loggers = dialog.LoggerList();
        QTreeWidget* downloads = dialog.DownloadList();
        SelectLogger(dialog, "000000042");
        EXPECT_TRUE(loggers->isColumnHidden(kLoggerFound));
        EXPECT_TRUE(downloads->isColumnHidden(kDownloadFound));
        EXPECT_EQ(Column(downloads, 2), (QStringList{"2", "3", "1"})); // April, March, February

        dialog.FilterField()->setText("freezer");
        EXPECT_EQ(Column(loggers, kName), QStringList{"Chest"});
        EXPECT_FALSE(loggers->isColumnHidden(kLoggerFound));
        EXPECT_EQ(Column(loggers, kLoggerFound), QStringList{"a download's logger name: Freezer"});
        EXPECT_EQ(Column(downloads, kDownloadFound),
                  (QStringList{"logger name: Freezer", "logger name: Freezer"}));

        dialog.FilterField()->setText("KALMOR 03");
        EXPECT_EQ(Column(loggers, kLoggerFound), QStringList{"a download's file name: KALMOR 03-02-2026.txt"});
        EXPECT_EQ(Column(downloads, kDownloadFound), QStringList{"file name: KALMOR 03-02-2026.txt"});

        // Found in what the row shows: nothing to say.
        dialog.FilterField()->setText("chest");
        EXPECT_EQ(Column(loggers, kName), QStringList{"Chest"});
        EXPECT_TRUE(loggers->isColumnHidden(kLoggerFound));
        EXPECT_EQ(downloads->topLevelItemCount(), 3);
        EXPECT_TRUE(downloads->isColumnHidden(kDownloadFound));
        return false;
    });
}

// A download whose bytes the archive refuses is told, and the dialog comes
// back as the user left it, that download marked and not offered, so another
// can be chosen.
TEST_F(ArchiveOpen, ADamagedDownloadIsMarkedAndTheDialogStaysOpen)
{
    {
        std::string error;
        const std::unique_ptr<SqlConnection> db = OpenSqliteConnection(archivePath_.toStdString(), error);
        ASSERT_TRUE(db) << error;
        // The March download, added first.
        ASSERT_TRUE(db->Execute("UPDATE download_files SET content = x'00112233' WHERE download_id = 1", {}, nullptr,
                                error))
            << error;
    }
    int shown = 0;
    Run([&](CArchiveOpenDialog& dialog) {
        ++shown;
        if (shown == 1) {
            dialog.FilterField()->setText("Freezer");
            SelectDownload(dialog, "2026-03-02");
            return true;
        }
        EXPECT_EQ(dialog.FilterField()->text(), "Freezer");
        EXPECT_EQ(prompter_.shown.size(), 1u);
        SelectDownload(dialog, "2026-03-02");
        const QTreeWidgetItem* marked = dialog.DownloadList()->currentItem();
        EXPECT_EQ(marked->text(6), "damaged");
        EXPECT_TRUE(marked->toolTip(0).startsWith("This download cannot be opened: entry 1 is damaged"))
            << marked->toolTip(0).toStdString();
        EXPECT_FALSE(dialog.OpenButton()->isEnabled());
        dialog.OpenButton()->click();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        SelectDownload(dialog, "2026-04-06");
        EXPECT_TRUE(dialog.OpenButton()->isEnabled());
        return true;
    });
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].Text.rfind("The download cannot be taken from the archive: entry 1 is damaged", 0), 0u)
        << prompter_.shown[0].Text;
    EXPECT_EQ(ReadCopy(), kFreezerApril);
}

struct RefusalCase {
    const char* Name;
    std::optional<std::string> Option;
    std::string Expected; // the start of the one message
    MessageIcon Icon;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.Name; }

class ArchiveOpenRefusal : public ArchiveOpen, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ArchiveOpenRefusal, SaysWhyAndLeavesTheDocumentAsItWas)
{
    const RefusalCase& c = GetParam();
    option_ = c.Option;
    if (option_ && option_->find("%F") != std::string::npos)
        option_->replace(option_->find("%F"), 2, folder_.path().toStdString());
    bool shown = false;
    Run([&](CArchiveOpenDialog&) { return shown = true; });
    EXPECT_FALSE(shown);
    ASSERT_EQ(prompter_.shown.size(), 1u);
    std::string expected = c.Expected;
    if (expected.find("%F") != std::string::npos)
        expected.replace(expected.find("%F"), 2, folder_.path().toStdString());
    EXPECT_EQ(prompter_.shown.front().Text.substr(0, expected.size()), expected) << prompter_.shown.front().Text;
    EXPECT_EQ(prompter_.shown.front().Icon, c.Icon);
    EXPECT_EQ(prompter_.shown.front().Text.find("s3cret"), std::string::npos);
    EXPECT_EQ(app_->Doc().Title(), "Fridge.txt");
    // Looking made no archive where there was none.
    EXPECT_FALSE(QFileInfo::exists(folder_.filePath("none.sqlite3")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveOpenRefusal,
    ::testing::Values(
        RefusalCase{"Off", "off", "The archive is off: VANTREL_ARCHIVE or the \"Archive\" setting says \"off\".",
                    MessageIcon::Warning},
        RefusalCase{"NoArchiveFileYet", "%F/none.sqlite3", "The archive %F/none.sqlite3 holds no downloads yet",
                    MessageIcon::Information},
        RefusalCase{"ServerOutOfReach", "postgresql://clerk:s3cret@127.0.0.1:1/archive?connect_timeout=2",
                    "Cannot open the archive postgresql://clerk:***@127.0.0.1:1/archive", MessageIcon::Warning},
        RefusalCase{"NoHome", std::nullopt, "No archive: neither XDG_DATA_HOME nor HOME is set",
                    MessageIcon::Warning}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.Name); });

} // namespace
