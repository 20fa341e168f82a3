// "Export to Excel" in the graph program's window, driven offscreen: messages,
// the workbook under the cache folder, the hand-over to the desktop's
// spreadsheet program, and the save offered when there is none.

#include "graph_app/main_frame.h"
#include "graph_app/spreadsheet_export_command.h"
#include "graph_app/vantrel_graph_app.h"
#include "graph_app/workbook_opener.h"
#include "logger/calendar.h"
#include "support/desktop_fakes.h"
#include "support/scripted_prompter.h"
#include "workbook_dump.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kLabFile = "Lab,Time,Celsius(\xB0" "C),High Alarm,Humidity(%rh),dew point(\xB0" "C),Serial Number\r\n"
                             "1,06/25/2009 10:00:00,21.5,30.0,50.0,10.8,000000042\r\n"
                             "2,06/25/2009 11:00:00,22.0,30.0,0.0,Error\r\n";

class SpreadsheetExportCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.filePath("settings"));
        app_ = std::make_unique<CVantrelGraphApp>(prompter_, files_, [](const QUrl&) { return true; });
        command_ = std::make_unique<CSpreadsheetExportCommand>(*app_, prompter_, files_, opener_, Cache());
    }

    QString Cache() const { return folder_.filePath("cache"); }

    QString Write(const QString& name, const std::string& bytes) const
    {
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    // Opens the file in the window, then chooses "Export to Excel".
    void OpenAndExport(const QString& path)
    {
        ASSERT_TRUE(app_->InitInstance(path));
        prompter_.shown.clear();
        app_->MainFrame().ExportAction()->trigger();
    }

    QStringList CacheFiles() const { return QDir(Cache()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder_;
    CScriptedPrompter prompter_;
    CScriptedFileDialogs files_;
    CRecordingOpener opener_;
    std::unique_ptr<CVantrelGraphApp> app_;
    std::unique_ptr<CSpreadsheetExportCommand> command_;
};

TEST_F(SpreadsheetExportCommandTest, MenuItemAndToolbarButtonAreAvailable)
{
    ASSERT_TRUE(app_->InitInstance(Write("Lab.txt", kLabFile)));
    QAction* action = app_->MainFrame().ExportAction();
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->text(), "Export to Excel");
    EXPECT_TRUE(app_->MainFrame().ToolBar()->actions().contains(action));
    const QList<QAction*> menus = app_->MainFrame().menuBar()->actions();
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_TRUE(menus.front()->menu()->actions().contains(action));
}

TEST_F(SpreadsheetExportCommandTest, WithoutAnOpenFileTheUserIsAskedToOpenOne)
{
    ASSERT_TRUE(app_->InitInstance({})); // the open dialog is cancelled
    prompter_.shown.clear();
    app_->MainFrame().ExportAction()->trigger();
    EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{"Open the data file before exporting data to Excel."});
    EXPECT_TRUE(opener_.opened.empty());
    EXPECT_TRUE(CacheFiles().isEmpty());
}

TEST_F(SpreadsheetExportCommandTest, WorkbookUnderTheCacheFolderIsOpenedByTheDesktop)
{
    OpenAndExport(Write("Lab.txt", kLabFile));
    EXPECT_TRUE(prompter_.shown.empty()) << testing::PrintToString(prompter_.Texts());
    const QString workbook = QDir(Cache()).filePath("Lab.xlsx");
    ASSERT_EQ(opener_.opened, std::vector<QString>{workbook});
    EXPECT_TRUE(files_.asked.empty());

    const WorkbookDump book = ReadWorkbook(workbook.toStdString());
    EXPECT_EQ(book.At("A1").Value, "Lab");
    EXPECT_EQ(book.At("F2").Value, "10.8");
    EXPECT_FALSE(book.Has("F3")); // the dew point's "Error"

    // A second export keeps the first workbook, which may still be open.
    app_->MainFrame().ExportAction()->trigger();
    ASSERT_EQ(opener_.opened.size(), 2u);
    EXPECT_EQ(opener_.opened.back(), QDir(Cache()).filePath("Lab (2).xlsx"));
    EXPECT_EQ(CacheFiles(), QStringList({"Lab (2).xlsx", "Lab.xlsx"}));
}

TEST_F(SpreadsheetExportCommandTest, WithoutASpreadsheetProgramTheWorkbookCanBeSaved)
{
    opener_.applicationPresent = false;
    const QString saved = folder_.filePath("kept.xlsx");
    files_.answers.push_back(saved);
    OpenAndExport(Write("Lab.txt", kLabFile));

    EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{"Excel is not installed on the system."});
    ASSERT_EQ(files_.asked.size(), 1u);
    EXPECT_TRUE(files_.asked.front().Save);
    EXPECT_EQ(files_.asked.front().Request.InitialName, "Lab.xlsx");
    EXPECT_EQ(QtFilterText(files_.asked.front().Request.Filters), "Excel Workbook (*.xlsx)");
    // The dialog says what it saves and starts beside the download file.
    EXPECT_EQ(files_.asked.front().Request.Title, "Save the Exported Workbook As");
    EXPECT_EQ(QDir(files_.asked.front().Request.Folder), QDir(folder_.path()));

    QFile cached(QDir(Cache()).filePath("Lab.xlsx"));
    QFile copy(saved);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), cached.readAll());
}

// A workbook numbered in the cache folder is still proposed under the
// download file's own name; declining tells where the workbook is kept.
TEST_F(SpreadsheetExportCommandTest, DecliningTheSaveTellsWhereTheWorkbookIsKept)
{
    opener_.applicationPresent = false;
    QDir().mkpath(Cache());
    QFile taken(QDir(Cache()).filePath("Lab.xlsx"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    QDir().mkpath(folder_.filePath("readings"));
    OpenAndExport(Write("readings/Lab.txt", kLabFile));

    ASSERT_EQ(files_.asked.size(), 1u);
    EXPECT_EQ(files_.asked.front().Request.InitialName, "Lab.xlsx");
    EXPECT_EQ(QDir(files_.asked.front().Request.Folder), QDir(folder_.filePath("readings")));
    const QString kept = QDir(Cache()).filePath("Lab (2).xlsx");
    EXPECT_EQ(prompter_.Texts(),
              (std::vector<std::string>{"Excel is not installed on the system.",
                                        "The workbook is kept in the cache folder as:\n" +
                                            QDir::toNativeSeparators(kept).toStdString()}));
    EXPECT_EQ(prompter_.shown.back().Icon, MessageIcon::Information);
    EXPECT_EQ(ReadWorkbook(kept.toStdString()).At("A1").Value, "Lab");
    EXPECT_FALSE(QFileInfo::exists(folder_.filePath("readings/Lab.xlsx")));
}

TEST_F(SpreadsheetExportCommandTest, FileSpoiledSinceOpeningGetsTheReadersMessage)
{
    const QString path = Write("Lab.txt", kLabFile);
    ASSERT_TRUE(app_->InitInstance(path));
    prompter_.shown.clear();
    Write("Lab.txt", "Lab,Time,Celsius(\xB0" "C)\r\n");
    app_->MainFrame().ExportAction()->trigger();
    EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{"The File contains invaild data."});
    EXPECT_TRUE(opener_.opened.empty());
    EXPECT_TRUE(CacheFiles().isEmpty());
}

TEST_F(SpreadsheetExportCommandTest, LongFileWarnsOfTheChartsToCome)
{
    std::ostringstream text;
    text << "Long,Time,Celsius(\xB0" "C),Serial Number\r\n";
    CalendarTime t{2021, 3, 1, 0, 0, 0};
    for (long k = 1; k <= 31999; ++k) {
        text << k << ',' << FormatTimeStamp(t) << ",20.5" << (k == 1 ? ",000000001" : "") << "\r\n";
        t = AddSeconds(t, 60);
    }
    OpenAndExport(Write("Long.txt", text.str()));
    EXPECT_EQ(prompter_.Texts(),
              std::vector<std::string>{"Warning: The file contains more than 32000 readings.The maximum number of "
                                       "points in an Excel 2-D chart data series is 32000. Therefore 2 charts will "
                                       "be generated to show all the readings."});
    ASSERT_EQ(opener_.opened.size(), 1u);
    EXPECT_EQ(ReadWorkbook(opener_.opened.front().toStdString(), true).Charts.size(), 2u);
}

} // namespace
