// The graph program's window driven offscreen: start-up, opening files by every
// route, the recent-file list in the settings, menus, toolbar and help.

#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "support/desktop_fakes.h"
#include "graph_app/graph_test_files.h"
#include "graph_app/main_frame.h"
#include "graph_app/vantrel_graph_app.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>
#include <QWindow>
#include <QPrinter>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The message a rejected file is expected to produce; the rejection tests compare it against
// prompter_.Texts().
const std::string kInvalid = "The File contains invaild data.";

// A header row and three reading rows, so a test expects ReadingCount 3. Only the first reading
// row carries the trailing serial field. Its "Lab" label becomes the chart header. Its columns
// give the seven traces the tests expect, with dew point listed before Humidity in the menu.
const std::string kHumidityFile =
    "Lab,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Humidity(%rh),High Alarm rh,Low Alarm rh,dew point(\xB0" "C),"
    "Serial Number\r\n"
    "1,06/25/2009 10:00:00,21.5,30.0,10.0,50.0,80.0,20.0,10.8,000000042\r\n"
    "2,06/25/2009 11:00:00,22.0,30.0,10.0,55.0,80.0,20.0,12.6\r\n"
    "3,06/25/2009 12:00:00,22.5,30.0,10.0,60.0,80.0,20.0,14.4\r\n";
// Two readings and a single temperature column. After it replaces the humidity file, the traces
// submenu holds only "Celsius" and Secondary.Present is false.
const std::string kTemperatureFile = "Fridge,Time,Celsius(\xB0" "C),Serial Number\r\n"
                                     "1,06/25/2009 10:00:00,4.5,000000042\r\n"
                                     "2,06/25/2009 10:10:00,4.0\r\n";

// Turns a list of actions into strings a test can compare. Hidden actions are dropped, separators
// become "|", and the rest keep their text with the & markers, so the File menu starts "&Open...",
// "|".
QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* a : actions)
        if (a->isVisible())
            texts.append(a->isSeparator() ? QString("|") : a->text());
    return texts;
}

class GraphApp : public ::testing::Test {
protected:
    // The settings location is redirected before the application object is built. That way every
    // QSettings the program reads or writes, such as the recent-file list and the last folder,
    // lands in the temporary folder and starts empty for each test.
    void SetUp() override
    {
        // A fatal failure here stops gtest from running the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(folder_.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // With IniFormat as the default and this path for UserScope, a default-constructed
        // QSettings uses an ini file under folder_/settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.filePath("settings"));
        // The program names its settings itself.
        QApplication::setOrganizationName("Another Company");
        // These names are set first so that a test can see InitInstance replace them with the
        // program's own.
        QApplication::setApplicationName("Another Program");
        // The last argument stands in for opening a URL on the desktop. It records each URL in
        // opened_ and reports success, so the Help test can inspect what was opened without
        // anything being launched.
        app_ = std::make_unique<CVantrelGraphApp>(prompter_, files_, [this](const QUrl& url) {
            opened_.push_back(url);
            return true;
        });
    }

    // Writes the bytes under folder_ through WriteTestFile and returns the path the tests then
    // open or queue as a dialog answer.
    QString Write(const QString& name, const std::string& bytes) { return WriteTestFile(folder_, name, bytes); }

    CMainFrame& Frame() const { return app_->MainFrame(); }
    // The visible entries of the traces submenu, as Texts formats them.
    QStringList TraceItems() const { return Texts(Frame().TracesMenu()->actions()); }

    QTemporaryDir folder_;
    // Records every message shown; tests read shown and Texts() to check which prompts appeared
    // and how many.
    CScriptedPrompter prompter_;
    // Each file dialog takes the next queued path from answers and logs its request, with the Save
    // flag, in asked. With nothing queued the dialog acts as cancelled.
    CScriptedFileDialogs files_;
    std::vector<QUrl> opened_;
    // Declared last, so it is destroyed before the prompter, dialogs and folder it was constructed
    // with.
    std::unique_ptr<CVantrelGraphApp> app_;
};

TEST_F(GraphApp, StartedWithoutAFileAsksForOneAtOnce)
{
    // An empty path makes InitInstance show the frame and ask for a file at once. No answer is
    // queued, so the dialog is cancelled.
    ASSERT_TRUE(app_->InitInstance({}));
    EXPECT_TRUE(Frame().isVisible());
    ASSERT_EQ(files_.asked.size(), 1u);
    const FileDialogRequest& request = files_.asked.front().Request;
    EXPECT_FALSE(files_.asked.front().Save);
    ASSERT_EQ(request.Filters.size(), 2u);
    // The two filters joined in Qt's ";;" form.
    EXPECT_EQ(QtFilterText(request.Filters), "VantrelGraph Files (*.txt);;All Files (*)");
    // Cancelled: an empty chart whose traces submenu is empty, placeholder gone.
    EXPECT_EQ(Frame().windowTitle(), "Untitled - Vantrel USB Graph");
    EXPECT_TRUE(TraceItems().isEmpty());
    EXPECT_TRUE(app_->CurrentDataFilePath().isEmpty());
    // The footer holds a single space, not an empty string, when no file is loaded.
    EXPECT_EQ(Frame().View().Chart().Footer(), " ");
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(GraphApp, SettingsUnderTheCompanyKeyAndNoSuffixOnAnyTitle)
{
    ASSERT_TRUE(app_->InitInstance(Write("Fridge.txt", kTemperatureFile)));
    // Constructed after InitInstance, so it sees the names the program set rather than those SetUp
    // wrote.
    const QSettings settings;
    EXPECT_EQ(settings.organizationName(), "Quillon Devices");
    EXPECT_EQ(settings.applicationName(), "VantrelGraph");
    // A display name would be appended to the message boxes' "VantrelGraph" and
    // to "About Vantrel USB" by the desktop; without one it follows the name.
    QApplication::setApplicationName("probe");
    EXPECT_EQ(QApplication::applicationDisplayName(), "probe");
}

TEST_F(GraphApp, FileChosenAtStartIsOpened)
{
    const QString path = Write("Lab.txt", kHumidityFile);
    // Queued before InitInstance, so the start-up dialog returns this path instead of cancelling.
    files_.answers.push_back(path);
    ASSERT_TRUE(app_->InitInstance({}));
    EXPECT_EQ(Frame().windowTitle(), "Lab.txt - Vantrel USB Graph");
    EXPECT_EQ(app_->Doc().Data().ReadingCount, 3);
}

TEST_F(GraphApp, FileNamedOnTheCommandLineOpensWithoutTheDialog)
{
    const QString path = Write("Lab.txt", kHumidityFile);
    ASSERT_TRUE(app_->InitInstance(path));
    EXPECT_TRUE(files_.asked.empty());
    EXPECT_EQ(Frame().windowTitle(), "Lab.txt - Vantrel USB Graph");
    EXPECT_EQ(app_->CurrentDataFilePath(), path);
    // The menu order is not the column order: the temperature traces come first, then dew point,
    // then the humidity traces.
    EXPECT_EQ(TraceItems(), QStringList({"Celsius", "High Alarm", "Low Alarm", "dew point", "Humidity",
                                         "High Alarm rh", "Low Alarm rh"}));
    EXPECT_EQ(Frame().View().Chart().Header(), "Lab");
    EXPECT_EQ(app_->RecentFiles().Files(), QStringList{path});
    // Entries are stored under "Recent File List" as File1, File2 and so on, newest first.
    EXPECT_EQ(QSettings().value("Recent File List/File1").toString(), path);
}

TEST_F(GraphApp, TitleNamesAnyFileAsWritten)
{
    // QWidget treats "[*]" in a window title as the modified-state marker. The native window's
    // title is checked so the file name is shown exactly as written.
    ASSERT_TRUE(app_->InitInstance(Write("run[*]2.txt", kTemperatureFile)));
    ASSERT_NE(Frame().windowHandle(), nullptr);
    EXPECT_EQ(Frame().windowHandle()->title(), "run[*]2.txt - Vantrel USB Graph");
}

TEST_F(GraphApp, RejectedFileLeavesAnEmptyChartUnderItsName)
{
    // A header with no reading rows is rejected by the reader. The window still names the file,
    // but the data path stays empty and no traces are listed.
    const QString path = Write("Broken.txt", "Lab,Time,Celsius(\xB0" "C)\r\n");
    ASSERT_TRUE(app_->InitInstance(path));
    EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{kInvalid});
    EXPECT_EQ(Frame().windowTitle(), "Broken.txt - Vantrel USB Graph");
    EXPECT_EQ(app_->Doc().Data().ReadingCount, 0);
    EXPECT_TRUE(app_->CurrentDataFilePath().isEmpty());
    EXPECT_TRUE(TraceItems().isEmpty());
}

TEST_F(GraphApp, MissingFileOnTheCommandLineEndsTheProgram)
{
    // A missing file named at start-up makes InitInstance return false after the message, and the
    // frame is left hidden.
    EXPECT_FALSE(app_->InitInstance(folder_.filePath("gone.txt")));
    EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{"Failed to open document."});
    EXPECT_FALSE(Frame().isVisible());
}

TEST_F(GraphApp, SecondFileReplacesTheFirstCompletely)
{
    ASSERT_TRUE(app_->InitInstance(Write("Lab.txt", kHumidityFile)));
    const QString fridge = Write("Fridge.txt", kTemperatureFile);
    ASSERT_TRUE(app_->OpenDocumentFile(fridge));
    EXPECT_EQ(Frame().windowTitle(), "Fridge.txt - Vantrel USB Graph");
    // Nothing of the humidity file's second series survives the replacement.
    EXPECT_FALSE(app_->Doc().Data().Secondary.Present);
    EXPECT_EQ(TraceItems(), QStringList{"Celsius"});
    EXPECT_EQ(app_->RecentFiles().Files().front(), fridge);
}

TEST_F(GraphApp, RecentFilesKeepTheFourNewestAndOpenFromTheMenu)
{
    ASSERT_TRUE(app_->InitInstance(Write("0.txt", kTemperatureFile)));
    QStringList paths;
    for (int i = 1; i <= 5; ++i) {
        paths.prepend(Write(QString("%1.txt").arg(i), kTemperatureFile));
        ASSERT_TRUE(app_->OpenDocumentFile(paths.front()));
    }
    ASSERT_TRUE(app_->OpenDocumentFile(paths[2])); // moves up, not added twice
    // Trace: paths is [5,4,3,2,1] after the loop, and the list kept [5,4,3,2] because 1 and 0 fell
    // off. Reopening 3 moves it to the front, giving [3,5,4,2].
    const QStringList expected{paths[2], paths[0], paths[1], paths[3]};
    EXPECT_EQ(app_->RecentFiles().Files(), expected);

    const QList<QAction*> entries = Frame().RecentFileActions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_TRUE(entries[1]->text().startsWith("&2 "));
    EXPECT_TRUE(entries[1]->text().endsWith("5.txt"));
    // Entry two is 5.txt. Opening it moves it first, so the list becomes [5,3,4,2].
    entries[1]->trigger();
    EXPECT_EQ(app_->CurrentDataFilePath(), paths[0]);

    // The list survives the program.
    CVantrelGraphApp again(prompter_, files_, [](const QUrl&) { return true; });
    ASSERT_TRUE(again.InitInstance(paths[3]));
    // The second application reads the same settings file. Opening 2.txt moves it to the front:
    // [2,5,3,4].
    EXPECT_EQ(again.RecentFiles().Files(), (QStringList{paths[3], paths[0], paths[2], paths[1]}));
}

TEST_F(GraphApp, RecentFileThatHasGoneLeavesTheList)
{
    const QString gone = Write("gone.txt", kTemperatureFile);
    ASSERT_TRUE(app_->InitInstance(gone));
    ASSERT_TRUE(app_->OpenDocumentFile(Write("Fridge.txt", kTemperatureFile)));
    // Removed only after both were listed. The list is [Fridge, gone], so entry index 1 is the
    // vanished file.
    QFile::remove(gone);
    Frame().RecentFileActions()[1]->trigger();
    EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{"Failed to open document."});
    // The failed open drops the entry from both the stored list and the menu.
    EXPECT_EQ(app_->RecentFiles().Files().size(), 1);
    EXPECT_EQ(Frame().RecentFileActions().size(), 1);
    // The document that was open stays.
    EXPECT_EQ(Frame().windowTitle(), "Fridge.txt - Vantrel USB Graph");
}

// An entry of the list always opens a chart: a file the reader rejects opens
// as an empty chart but is not listed, and a listed file that the reader no
// longer takes leaves the list when chosen there.
TEST_F(GraphApp, OnlyFilesThatOpenedGoInTheRecentFileList)
{
    const QString fridge = Write("Fridge.txt", kTemperatureFile);
    ASSERT_TRUE(app_->InitInstance(fridge));
    for (const char* broken : {"Broken1.txt", "Broken2.txt", "Broken3.txt", "Broken4.txt"})
        ASSERT_TRUE(app_->OpenDocumentFile(Write(broken, "Lab,Time,Celsius(\xB0" "C)\r\n")));
    EXPECT_EQ(prompter_.Texts().size(), 4u);
    EXPECT_EQ(app_->RecentFiles().Files(), QStringList{fridge});
    EXPECT_EQ(Frame().RecentFileActions().size(), 1);
    EXPECT_EQ(QSettings().value("Recent File List/File1").toString(), fridge);
    // No second key is written for the rejected files.
    EXPECT_FALSE(QSettings().contains("Recent File List/File2"));

    const QString lab = Write("Lab.txt", kHumidityFile);
    ASSERT_TRUE(app_->OpenDocumentFile(lab));
    Write("Fridge.txt", "Fridge,Time\r\n"); // spoilt since it was listed
    // The list is [Lab, Fridge] here, so index 1 is the spoilt Fridge file.
    Frame().RecentFileActions()[1]->trigger();
    EXPECT_EQ(Frame().windowTitle(), "Fridge.txt - Vantrel USB Graph");
    EXPECT_EQ(app_->RecentFiles().Files(), QStringList{lab});
    EXPECT_EQ(Frame().RecentFileActions().size(), 1);
}

// Open and "Export to PDF..." start in the open file's folder; with none open,
// in the folder of the last file chosen, also in an earlier run; never in the
// process's working folder when either is known.
TEST_F(GraphApp, FileDialogsStartInTheOpenFilesFolderElseTheLastOneUsed)
{
    ASSERT_TRUE(QDir(folder_.path()).mkpath("runs"));
    ASSERT_TRUE(QDir(folder_.path()).mkpath("reports"));
    const QString runs = folder_.filePath("runs");
    const QString reports = folder_.filePath("reports");
    const QString lab = Write("runs/Lab.txt", kHumidityFile);

    files_.answers.push_back(lab);
    ASSERT_TRUE(app_->InitInstance({}));
    ASSERT_EQ(files_.asked.size(), 1u);
    // Neither an open file nor a remembered folder exists yet, so the request gives no folder.
    EXPECT_TRUE(files_.asked[0].Request.Folder.isEmpty()); // nothing known yet

    // Queued so the export dialog returns a path in another folder. That export becomes the last
    // folder a dialog gave.
    files_.answers.push_back(reports + "/Lab.pdf");
    Frame().ExportPdfAction()->trigger();
    ASSERT_EQ(files_.asked.size(), 2u);
    EXPECT_EQ(files_.asked[1].Request.Folder, runs);
    EXPECT_EQ(files_.asked[1].Request.Title, "Export to PDF");
    EXPECT_TRUE(QFile::exists(reports + "/Lab.pdf"));
    Frame().OpenAction()->trigger(); // cancelled
    ASSERT_EQ(files_.asked.size(), 3u);
    // A file is open, so Open starts in its folder even though the last folder chosen was reports.
    EXPECT_EQ(files_.asked[2].Request.Folder, runs);

    // The next run, started without a file: the last folder a dialog gave.
    CVantrelGraphApp again(prompter_, files_, [](const QUrl&) { return true; });
    ASSERT_TRUE(again.InitInstance({}));
    ASSERT_EQ(files_.asked.size(), 4u);
    EXPECT_EQ(files_.asked[3].Request.Folder, reports);
}

// At any scale the window opens inside the screen's free area, so that its
// legend, footer and status bar can be seen (the offscreen screen is smaller
// than the 1024 x 768 the window takes where there is room).
TEST_F(GraphApp, MainWindowFitsTheScreen)
{
    ASSERT_TRUE(app_->InitInstance(Write("Fridge.txt", kTemperatureFile)));
    const QRect available = Frame().screen()->availableGeometry();
    // frameGeometry includes the window decorations, so the whole window, not just its client
    // area, must fit.
    EXPECT_TRUE(available.contains(Frame().frameGeometry()))
        << Frame().frameGeometry().width() << " x " << Frame().frameGeometry().height() << " on "
        << available.width() << " x " << available.height();
    EXPECT_TRUE(Frame().View().isVisible());
    EXPECT_TRUE(Frame().statusBar()->isVisible());
}

TEST_F(GraphApp, DroppedFileIsOpened)
{
    ASSERT_TRUE(app_->InitInstance(Write("Fridge.txt", kTemperatureFile)));
    const QString lab = Write("Lab.txt", kHumidityFile);
    QMimeData mime;
    // Two URLs are offered; only the first is expected to be opened.
    mime.setUrls({QUrl::fromLocalFile(lab), QUrl::fromLocalFile(folder_.filePath("Fridge.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // A QEvent is constructed accepted, so acceptance is cleared first. Otherwise the check could
    // not tell whether the frame accepted the drag.
    enter.setAccepted(false);
    QApplication::sendEvent(&Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &drop);
    EXPECT_EQ(app_->CurrentDataFilePath(), lab);
    EXPECT_EQ(app_->Doc().Data().ReadingCount, 3);

    QMimeData text;
    // Text-only data carries no URLs, so the frame must refuse the drag.
    text.setText("not a file");
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(&Frame(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(GraphApp, MenusToolbarAndPrompts)
{
    ASSERT_TRUE(app_->InitInstance(Write("Fridge.txt", kTemperatureFile)));
    CMainFrame& f = Frame();
    EXPECT_EQ(Texts(f.menuBar()->actions()), QStringList({"&File", "&View", "&Help"}));
    EXPECT_EQ(Texts(f.FileMenu()->actions()),
              QStringList({"&Open...", "|", "&Print...", "Print Pre&view", "P&rint Setup...", "|", "Export to Excel",
                           "Export to PDF...", "|", "&1 " + QDir::toNativeSeparators(folder_.filePath("Fridge.txt")), "|",
                           "&Close Graph"}));
    const QList<QAction*> view = f.ViewMenu()->actions();
    // Indexing uses the raw action list, separators included, so index 7 is "Show traces..."; the
    // size check guards that index.
    ASSERT_GE(view.size(), 9);
    EXPECT_EQ(view[7]->text(), "Show traces...");
    EXPECT_EQ(view[7]->menu(), f.TracesMenu());
    EXPECT_EQ(Texts(view), QStringList({"&Toolbar", "&Status Bar", "|", "Zoom In", "Zoom Out", "|", "Mark Points",
                                        "Show traces...", "Grid Lines...", "|", "Statistics..."}));
    EXPECT_EQ(Texts(f.GridMenu()->actions()), QStringList({"X Axis", "Y Axis"}));
    EXPECT_EQ(Texts(f.HelpMenu()->actions()), QStringList{"&About VantrelGraph..."});

    EXPECT_EQ(f.OpenAction()->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(f.PrintAction()->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(f.HelpAction()->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(f.ContextHelpAction()->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    EXPECT_EQ(f.ZoomOutAction()->statusTip(), "Zoom out one level");
    EXPECT_EQ(f.ZoomOutAction()->toolTip(), "Zoom out");
    EXPECT_EQ(f.ZoomInAction()->statusTip(), "Zoom In; Left click and drag box to select zoom area.");
    EXPECT_EQ(f.ZoomInAction()->toolTip(), "Zoom In");
    EXPECT_EQ(f.ExportAction()->statusTip(), "Export to Excel");

    QStringList buttons;
    // iconText is Qt's button text, which drops the & marker and a trailing "...", so "&Open..."
    // appears as "Open". Hidden actions are not filtered here.
    for (const QAction* a : f.ToolBar()->actions())
        buttons.append(a->isSeparator() ? QString("|") : a->iconText());
    EXPECT_EQ(buttons, QStringList({"Open", "|", "Zoom In", "Zoom Out", "|", "Export to Excel", "|", "Print", "|",
                                    "About", "|", "Close Graph"}));

    // Icon buttons, each named by its tool tip.
    for (const QAction* a : f.ToolBar()->actions()) {
        if (a->isSeparator())
            continue;
        EXPECT_FALSE(a->icon().isNull()) << a->iconText().toStdString();
        EXPECT_FALSE(a->toolTip().isEmpty()) << a->iconText().toStdString();
    }
    // Icon-only buttons show no text, which is why each must have an icon and a tool tip.
    EXPECT_EQ(f.ToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);

    for (QAction* live : {f.PrintAction(), f.PrintPreviewAction(), f.PrintSetupAction(), f.ExportPdfAction(),
                          f.ZoomInAction(), f.ZoomOutAction(), f.MarkPointsAction(), f.XGridAction(),
                          f.YGridAction(), f.StatisticsAction()})
        EXPECT_TRUE(live->isEnabled()) << live->text().toStdString();
    // The check marks show the chart's toggles and follow them.
    EXPECT_FALSE(f.MarkPointsAction()->isChecked());
    EXPECT_TRUE(f.XGridAction()->isChecked());
    EXPECT_TRUE(f.YGridAction()->isChecked());
    // Each trigger flips its checkable action. The checks after it confirm that the view's flags
    // and the chart's grid settings change along with the check marks.
    f.MarkPointsAction()->trigger();
    f.XGridAction()->trigger();
    f.YGridAction()->trigger();
    EXPECT_TRUE(f.MarkPointsAction()->isChecked());
    EXPECT_FALSE(f.XGridAction()->isChecked());
    EXPECT_FALSE(f.YGridAction()->isChecked());
    EXPECT_TRUE(f.View().Flags().MarkPoints);
    EXPECT_FALSE(f.View().Chart().XGrid());
    EXPECT_FALSE(f.View().Chart().YGrid(ChartAxis::Y));
    // A second file keeps them.
    ASSERT_TRUE(app_->OpenDocumentFile(Write("Lab.txt", kHumidityFile)));
    EXPECT_TRUE(f.MarkPointsAction()->isChecked());
    EXPECT_FALSE(f.XGridAction()->isChecked());
}

TEST_F(GraphApp, BarsHideAndShow)
{
    ASSERT_TRUE(app_->InitInstance(Write("Fridge.txt", kTemperatureFile)));
    CMainFrame& f = Frame();
    // The toolbar starts shown, so the first trigger hides it and the second shows it again.
    EXPECT_TRUE(f.ToolbarAction()->isChecked());
    f.ToolbarAction()->trigger();
    EXPECT_FALSE(f.ToolBar()->isVisible());
    f.StatusBarAction()->trigger();
    EXPECT_FALSE(f.statusBar()->isVisible());
    EXPECT_FALSE(f.StatusBarAction()->isChecked());
    f.ToolbarAction()->trigger();
    f.StatusBarAction()->trigger();
    EXPECT_TRUE(f.ToolBar()->isVisible());
    EXPECT_TRUE(f.statusBar()->isVisible());
}

TEST_F(GraphApp, HelpOpensTheUserManual)
{
    ASSERT_TRUE(app_->InitInstance(Write("Fridge.txt", kTemperatureFile)));
    // Help goes through the opener given to the application, so opened_ records the URL and
    // nothing is launched.
    Frame().HelpAction()->trigger();
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_TRUE(opened_.front().isLocalFile());
    EXPECT_TRUE(opened_.front().toLocalFile().endsWith("/manual.html"));
    EXPECT_TRUE(QFile::exists(opened_.front().toLocalFile()));
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(GraphApp, CloseGraphEndsTheProgramWithoutAQuestion)
{
    ASSERT_TRUE(app_->InitInstance(Write("Fridge.txt", kTemperatureFile)));
    // Closing hides the frame directly; an empty shown list proves no confirmation was asked.
    Frame().CloseGraphAction()->trigger();
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(GraphApp, PrintsInLandscapeAndReportsAPageThatCannotBeDrawn)
{
    ASSERT_TRUE(app_->InitInstance(Write("Lab.txt", kHumidityFile)));
    // The application's own printer is expected to start in landscape.
    EXPECT_EQ(app_->Printer().pageLayout().orientation(), QPageLayout::Landscape);

    // A PDF printer lets PrintTo be checked without a device: success leaves a file starting with
    // "%PDF" and shows no message.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString pdf = folder_.filePath("printed.pdf");
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(app_->PrintTo(printer));
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll().startsWith("%PDF"));
    EXPECT_TRUE(prompter_.shown.empty());

    // The folder does not exist, so PrintTo fails, returns false and reports it with one message.
    printer.setOutputFileName(folder_.filePath("no/such/folder/printed.pdf"));
    EXPECT_FALSE(app_->PrintTo(printer));
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown.front().Text, "Error: Failed to print graph.");
}

TEST_F(GraphApp, ExportToPdfSavesThePageAsShown)
{
    ASSERT_TRUE(app_->InitInstance(Write("Lab.txt", kHumidityFile)));
    const QString pdf = folder_.filePath("chart.pdf");
    files_.answers.push_back(pdf);
    Frame().ExportPdfAction()->trigger();
    ASSERT_EQ(files_.asked.size(), 1u);
    // Export uses a save dialog, and its suggested name comes from the data file, Lab.txt giving
    // Lab.pdf.
    EXPECT_TRUE(files_.asked.front().Save);
    EXPECT_EQ(files_.asked.front().Request.InitialName, "Lab.pdf");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));

    // A folder that is not there: the reason, and no file.
    files_.answers.push_back(folder_.filePath("gone/chart.pdf"));
    Frame().ExportPdfAction()->trigger();
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_FALSE(QFile::exists(folder_.filePath("gone/chart.pdf")));
    // Cancelled: nothing.
    Frame().ExportPdfAction()->trigger();
    // No answer is queued, so the dialog cancels and the message count stays at one.
    EXPECT_EQ(prompter_.shown.size(), 1u);
}

} // namespace
