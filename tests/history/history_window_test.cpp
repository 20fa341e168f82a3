// The graph program's window on a logger's history: File > "Open Logger
// History..." driven offscreen over a small archive of hand-made downloads.

#include "history_fixtures.h"

#include "archive/reviews.h"
#include "chart/chart_2d.h"
#include "chart/english_time.h"
#include "chart/vantrel_graph_view.h"
#include "graph_app/archive_open_command.h"
#include "graph_app/history_open_command.h"
#include "graph_app/history_open_dialog.h"
#include "graph_app/main_frame.h"
#include "graph_app/report_command.h"
#include "graph_app/review_command.h"
#include "graph_app/review_dialog.h"
#include "graph_app/spreadsheet_export_command.h"
#include "graph_app/statistics_dialog.h"
#include "graph_app/vantrel_graph_app.h"
#include "graph_app/workbook_opener.h"
#include "history/history_chart.h"
#include "spreadsheet_export/workbook_dump.h"
#include "support/desktop_fakes.h"
#include "support/pdf_text.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

namespace {

// A time on the given day of June 2026, to the minute.
CalendarTime At(int day, int hour, int minute) { return CalendarTime{2026, 6, day, hour, minute, 0}; }

// Builds the whole application offscreen, with scripted prompts and file dialogs, over an archive
// of three logs of logger 42 and one of logger 7. Every command shares one archive choice.
class HistoryWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings_.isValid());
        setenv("TZ", "UTC", 1);
        // Settings go to an INI file inside the temporary folder, so tests neither read nor change
        // the user's settings.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.filePath("settings"));
        // A log of 12 readings every 10 minutes; at once a new log every 5
        // minutes with a lower high alarm (a join); two days later a third log
        // (a gap).
        LogShape first;
        first.Name = "Fridge One";
        first.Count = 12;
        first.Value = [](long i) { return i >= 10 ? std::string("9.0") : std::string("5.0"); };
        // 12 readings every 10 minutes, 09:00 to 10:50; the last two, 9.0, are above the 8.0 high
        // alarm.
        archive.AddFile("week1.txt", MakeLog(first));
        LogShape second = first;
        // Starts at 11:05 with 5-minute steps and a lower high alarm, 6.0: a join straight after
        // the first log.
        second.Start = At(1, 11, 5);
        second.Interval = 300;
        second.Count = 6;
        second.High = "6.0";
        second.Value = [](long i) { return i < 2 ? std::string("9.5") : std::string("5.0"); };
        archive.AddFile("week2.txt", MakeLog(second));
        LogShape third = first;
        // Starts on June 3 at 08:00, four readings to 08:30, values 4.0 to 4.3: a gap after the
        // second log.
        third.Start = At(3, 8, 0);
        third.Count = 4;
        third.Value = DefaultValue;
        archive.AddFile("week3.txt", MakeLog(third));
        // A second logger, serial 7, so the dialog lists two loggers.
        LogShape other;
        other.Name = "Lab";
        other.Serial = 7;
        archive.AddFile("lab.txt", MakeLog(other));

        app = std::make_unique<CVantrelGraphApp>(prompter, files, [](const QUrl&) { return true; });
        // The lambda reads address each time it is called, so a test that changes address later
        // changes the archive every command opens. The environment lookup always gives nothing, so
        // no variable can override the choice.
        const auto choice = [this] {
            ArchiveChoice c;
            c.Option = address;
            c.Environment = [](const char*) { return std::optional<std::string>(); };
            return c;
        };
        // The commands are built from *app and declared after it, so they are destroyed before it.
        fromArchive = std::make_unique<CArchiveOpenCommand>(*app, prompter, choice);
        command = std::make_unique<CHistoryOpenCommand>(*app, prompter, choice);
        report = std::make_unique<CReportCommand>(*app, prompter, files, clock, choice);
        review = std::make_unique<CReviewCommand>(*app, prompter, report->Action(), choice);
        workbook = std::make_unique<CSpreadsheetExportCommand>(*app, prompter, files, opener,
                                                               settings_.filePath("cache"));
        ASSERT_TRUE(app->InitInstance(QString()));
        // Drops whatever start-up showed, so each test sees only its own messages.
        prompter.shown.clear();
        // Set after the commands exist; this works only because the choice lambda reads it later.
        address = archive.Address();
    }

    // Runs the command, the dialog choosing serial and the period (empty: none).
    void Open(const QString& serial, const QString& from = {}, const QString& to = {})
    {
        // Selects the row whose first column equals serial (padded, as in 000000042), fills both
        // period fields and records how many loggers were listed.
        command->SetDialogRunner([&](CHistoryOpenDialog& dialog) {
            QTreeWidget* list = dialog.LoggerList();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == serial)
                    list->setCurrentItem(list->topLevelItem(i));
            dialog.FromField()->setText(from);
            dialog.ToField()->setText(to);
            listed = list->topLevelItemCount();
            return true;
        });
        // The command runs within trigger, so its results can be checked at once.
        command->Action()->trigger();
    }

    QTemporaryDir settings_;
    CTestArchive archive;
    std::string address;
    CScriptedPrompter prompter;
    CScriptedFileDialogs files;
    std::unique_ptr<CVantrelGraphApp> app;
    std::unique_ptr<CArchiveOpenCommand> fromArchive;
    std::unique_ptr<CHistoryOpenCommand> command;
    CFixedClock clock{CalendarTime{2026, 7, 1, 12, 0, 0}};
    std::unique_ptr<CReportCommand> report;
    std::unique_ptr<CReviewCommand> review;
    CRecordingOpener opener;
    std::unique_ptr<CSpreadsheetExportCommand> workbook;
    // How many loggers the last dialog listed.
    int listed = 0;
};

TEST_F(HistoryWindow, TheMenuItemFollowsOpenFromArchiveAndNoTwoFileItemsShareAMnemonic)
{
    const QList<QAction*> actions = app->MainFrame().FileMenu()->actions();
    // The history item must come straight after the item that opens from the archive.
    const qsizetype archiveAt = actions.indexOf(fromArchive->Action());
    ASSERT_GE(archiveAt, 0);
    ASSERT_LT(archiveAt + 1, actions.size());
    EXPECT_EQ(actions[archiveAt + 1], command->Action());
    EXPECT_EQ(command->Action()->text(), "Open Logger &History...");
    // With every command of the program in the menu, a shared letter would make
    // Alt+F and the letter cycle between two items instead of choosing one.
    std::map<QChar, QString> taken;
    for (const QAction* a : actions) {
        // Takes the character after the first ampersand and skips items with none or with one at
        // the end.
        const qsizetype amp = a->text().indexOf('&');
        if (amp < 0 || amp + 1 >= a->text().size())
            continue;
        // Lower-cased so that H and h clash; emplace fails on a repeat, and at then names the item
        // that took the letter first.
        const auto [at, fresh] = taken.emplace(a->text()[amp + 1].toLower(), a->text());
        EXPECT_TRUE(fresh) << a->text().toStdString() << " shares its mnemonic with " << at->second.toStdString();
    }
}

TEST_F(HistoryWindow, DrawsTheLoggersPeriodAsOneChartNamedInTheTitle)
{
    Open("000000042", "2026-06-01 00:00", "2026-06-03 23:59");
    // Loggers 42 and 7.
    EXPECT_EQ(listed, 2);
    EXPECT_TRUE(prompter.shown.empty()) << prompter.Texts().front();
    const OpenedHistory* history = app->Doc().History();
    ASSERT_NE(history, nullptr);
    // The first log, the log joined on, and the log after the gap.
    EXPECT_EQ(history->History.Stretches.size(), 3u);
    EXPECT_EQ(history->Chart.JoinX.size(), 1u);
    EXPECT_EQ(history->Chart.GapX.size(), 1u);
    // Every reading and one valueless point at each break.
    EXPECT_EQ(app->Doc().Data().ReadingCount, 12 + 6 + 4 + 2);
    EXPECT_EQ(app->MainFrame().windowTitle(),
              "Fridge One (000000042) 2026-06-01 00:00 to 2026-06-03 23:59 - Vantrel USB Graph");
    // The recent-file list opens files; a history is none.
    EXPECT_TRUE(app->RecentFiles().Files().isEmpty());
    EXPECT_TRUE(app->CurrentDataFilePath().isEmpty());
}

TEST_F(HistoryWindow, WithoutAPeriodTheWholeHistoryIsDrawn)
{
    // With no period, the title runs from the first reading, 09:00, to the last, 08:00 + 3 x 10
    // min = 08:30.
    Open("000000042");
    ASSERT_NE(app->Doc().History(), nullptr);
    EXPECT_EQ(app->MainFrame().windowTitle(),
              "Fridge One (000000042) 2026-06-01 09:00 to 2026-06-03 08:30 - Vantrel USB Graph");
}

TEST_F(HistoryWindow, APeriodWithoutReadingsIsSaidAndTheChartStays)
{
    Open("000000042");
    const QString before = app->MainFrame().windowTitle();
    // June 2 lies inside the gap; the title is expected to stay as it was, so the earlier history
    // is kept.
    Open("000000042", "2026-06-02 00:00", "2026-06-02 12:00");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].Text.find("No download of logger 000000042 has readings"), std::string::npos)
        << prompter.shown[0].Text;
    EXPECT_EQ(app->MainFrame().windowTitle(), before);
}

TEST_F(HistoryWindow, ADamagedOrUnreadableDownloadIsNamedAndTheRestDrawn)
{
    // The gap's log made damaged: its bytes no longer match its SHA-256.
    const std::int64_t third = 3;
    archive.Damage(third, 1);
    // Filed under logger 42, so it is also one of the downloads the history tries to read.
    archive.AddUndecodable("garbled.txt", "000000042", "not a download\r\n");
    Open("000000042");
    ASSERT_EQ(prompter.shown.size(), 1u) << prompter.Texts().back();
    const std::string& said = prompter.shown[0].Text;
    EXPECT_NE(said.find("Entry 3 (week3.txt) left out"), std::string::npos) << said;
    EXPECT_NE(said.find("(garbled.txt) left out"), std::string::npos) << said;
    EXPECT_NE(said.find("The history is drawn from the other downloads."), std::string::npos) << said;
    ASSERT_NE(app->Doc().History(), nullptr);
    // The damaged third log is left out, so only the first log and the log joined on remain.
    EXPECT_EQ(app->Doc().History()->History.Stretches.size(), 2u);
}

TEST_F(HistoryWindow, AnArchiveThatIsOffOrNotThereIsSaidWithoutMakingOne)
{
    const QString nowhere = settings_.filePath("none.sqlite3");
    struct Case {
        std::string Address;
        const char* Says;
    };
    // Changing address is enough because the choice lambda reads it on each trigger.
    for (const Case& c : {Case{"off", "The archive is off"}, Case{nowhere.toStdString(), "There is no archive at"}}) {
        address = c.Address;
        prompter.shown.clear();
        bool shown = false;
        // The runner marks that it was called; both cases expect the archive to be refused before
        // any dialog appears.
        command->SetDialogRunner([&](CHistoryOpenDialog&) { return shown = true; });
        command->Action()->trigger();
        EXPECT_FALSE(shown);
        ASSERT_EQ(prompter.shown.size(), 1u) << c.Address;
        EXPECT_NE(prompter.shown[0].Text.find(c.Says), std::string::npos) << prompter.shown[0].Text;
    }
    // Neither case may create an archive file, and no history is opened.
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(app->Doc().History(), nullptr);
}

TEST_F(HistoryWindow, APeriodThatIsNoneKeepsTheDialogOpenSayingWhy)
{
    std::string error;
    std::vector<ArchiveLogger> loggers;
    ASSERT_TRUE(archive.Get().ListLoggers(loggers, error)) << error;
    struct Case {
        const char* From;
        const char* To;
        const char* Says;
    };
    for (const Case& c : {Case{"June", "", "From must be a date and time"},
                          Case{"2026-06-03 00:00", "2026-06-02 00:00", "From must not be later than To."}}) {
        // Built directly over the archive's logger list, so its checks can be driven without the
        // command.
        CHistoryOpenDialog dialog("archive", loggers);
        dialog.FromField()->setText(c.From);
        dialog.ToField()->setText(c.To);
        // Accepting with bad fields is expected to leave the dialog unaccepted, with the reason in
        // Problem and no request.
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.Problem().contains(c.Says)) << dialog.Problem().toStdString();
        EXPECT_FALSE(dialog.Request());
    }
}

TEST_F(HistoryWindow, ReportOnAHistoryIsTheReportOfItsPeriod)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    Open("000000042", "2026-06-01 00:00", "2026-06-03 23:59");
    ASSERT_NE(app->Doc().History(), nullptr);
    const QString pdf = settings_.filePath("june.pdf");
    // The answer the scripted Save Report dialog gives.
    files.answers.push_back(pdf);
    report->Action()->trigger();
    ASSERT_FALSE(files.asked.empty());
    EXPECT_EQ(files.asked.back().Request.Title, "Save Report");
    EXPECT_TRUE(prompter.shown.empty()) << prompter.Texts().front();
    EXPECT_EQ(app->MainFrame().statusBar()->currentMessage(), "Report saved as " + pdf);
    const QString text = PdfWords(pdf);
    // The report takes the history's period as given, not just the span of its readings.
    for (const char* words : {"Period reported: 2026-06-01 00:00 to 2026-06-03 23:59", "week1.txt", "week2.txt",
                              "week3.txt", "No readings from 2026-06-01 11:35 to 2026-06-03 08:00.",
                              // The chart's mark of the join.
                              "New log"})
        EXPECT_TRUE(text.contains(words)) << words << "\n" << text.toStdString();
}

TEST_F(HistoryWindow, StatisticsCountTheReadingsOfEachStretchNeverTheBreaks)
{
    Open("000000042");
    QString table;
    app->SetStatisticsRunner([&](CStatisticsDialog& dialog) { table = dialog.TableText(); });
    app->MainFrame().StatisticsAction()->trigger();
    // 12 + 6 + 4 readings; the two points that break the lines are no missing readings.
    EXPECT_TRUE(table.contains("Readings\t22\n")) << table.toStdString();
    EXPECT_TRUE(table.contains("Missing readings\t0\n")) << table.toStdString();
    // Each high alarm held against its own log's readings.
    EXPECT_TRUE(table.contains("High Alarm (8.0)")) << table.toStdString();
    EXPECT_TRUE(table.contains("High Alarm (6.0)")) << table.toStdString();
}

TEST_F(HistoryWindow, ExportToPdfDrawsTheJoinsMark)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    Open("000000042");
    const QString pdf = settings_.filePath("chart.pdf");
    files.answers.push_back(pdf);
    app->MainFrame().ExportPdfAction()->trigger();
    EXPECT_TRUE(prompter.shown.empty()) << prompter.Texts().front();
    // The chart's page drawing carries the join's label.
    EXPECT_TRUE(PdfWords(pdf).contains("New log")) << PdfWords(pdf).toStdString();
}

TEST_F(HistoryWindow, JoinsCloserThanTheirLabelKeepTheirLinesAndLabelOnlyWhereThereIsRoom)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    // Thirty short logs one after another: thirty joins a few points apart.
    LogShape log;
    log.Name = "Freezer";
    log.Serial = 43;
    log.Count = 6;
    for (int i = 0; i < 30; ++i) {
        archive.AddFile("freezer" + std::to_string(i) + ".txt", MakeLog(log));
        // Each log's readings end 3000 s after its start, and the next log starts 3900 s after,
        // off its 600-second step; the test expects 29 joins for 30 logs.
        log.Start = AddSeconds(log.Start, 6 * 600 + 300);
    }
    Open("000000043");
    const QString pdf = settings_.filePath("joins.pdf");
    files.answers.push_back(pdf);
    app->MainFrame().ExportPdfAction()->trigger();
    ASSERT_TRUE(prompter.shown.empty()) << prompter.Texts().front();

    // Each word's box on the page: the labels drawn must not run into each other.
    QProcess process;
    // The -bbox output gives each word's box on the page, as XML written to standard output.
    process.start("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString boxes = QString::fromUtf8(process.readAllStandardOutput());
    // Captures xMin and xMax of every word New, the first word of each join label.
    const QRegularExpression word(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">New</word>)re");
    std::vector<std::pair<double, double>> labels;
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        labels.emplace_back(found.captured(1).toDouble(), found.captured(2).toDouble());
    }
    ASSERT_FALSE(labels.empty()) << "no join labelled";
    // If each of the 29 joins got a label, neighbouring labels would overlap.
    EXPECT_LT(labels.size(), 29u) << "every join labelled, so the labels overlap";
    // Sorted by left edge, each label must end before the next one starts.
    std::sort(labels.begin(), labels.end());
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_LT(labels[i - 1].second, labels[i].first) << "labels " << i - 1 << " and " << i << " overlap";
    EXPECT_EQ(app->Doc().History()->Chart.JoinX.size(), 29u) << "every join still has its line";
}

TEST_F(HistoryWindow, ExportToExcelWritesTheHistoryUnderItsNameAndOpensIt)
{
    Open("000000042", "2026-06-01 00:00", "2026-06-03 23:59");
    app->MainFrame().ExportAction()->trigger();
    EXPECT_TRUE(prompter.shown.empty()) << prompter.Texts().front();
    // The window's name, with the colons a file name elsewhere cannot hold replaced.
    const QString name = "Fridge One (000000042) 2026-06-01 00_00 to 2026-06-03 23_59.xlsx";
    const QString written = QDir(settings_.filePath("cache")).filePath(name);
    ASSERT_EQ(opener.opened, std::vector<QString>{written});

    // The 12, 6 and 4 readings of the three logs, an empty row at the join
    // and at the gap.
    const WorkbookDump book = ReadWorkbook(written.toStdString());
    EXPECT_EQ(book.At("A1").Value, "Time");
    EXPECT_EQ(book.At("B1").Value, "Celsius (\xC2\xB0" "C)");
    // Row 2 is the first reading, row 13 the first log's last (10:50) and row 15 the joined log's
    // first. Row 20 is that log's last (11:30), row 22 the first after the gap and row 25 the last
    // (08:30). Rows 14 and 21 are the breaks.
    for (const auto& [row, time, reading] : {std::tuple{2, "2026-06-01T09:00:00", "5.0"},
                                             std::tuple{13, "2026-06-01T10:50:00", "9.0"},
                                             std::tuple{15, "2026-06-01T11:05:00", "9.5"},
                                             std::tuple{20, "2026-06-01T11:30:00", "5.0"},
                                             std::tuple{22, "2026-06-03T08:00:00", "4.0"},
                                             std::tuple{25, "2026-06-03T08:30:00", "4.3"}}) {
        const std::string at = std::to_string(row);
        EXPECT_EQ(book.At("A" + at).Type, "d") << at;
        EXPECT_EQ(book.At("A" + at).Value, time) << at;
        EXPECT_EQ(book.At("B" + at).Type, "n") << at;
        EXPECT_DOUBLE_EQ(std::stod(book.At("B" + at).Value), std::stod(reading)) << at;
    }
    // Counts date cells in column A; the break rows hold none, so 22.
    long times = 0;
    for (const auto& [at, cell] : book.Cells)
        times += at[0] == 'A' && cell.Type == "d" ? 1 : 0;
    EXPECT_EQ(times, 12 + 6 + 4);
    // The rows of the join and the gap are empty, and nothing follows the last reading.
    EXPECT_FALSE(book.Has("A14"));
    EXPECT_FALSE(book.Has("A21"));
    EXPECT_FALSE(book.Has("A26"));
    const WorkbookDump::Chart& chart = book.Charts.at("Chart1");
    EXPECT_EQ(chart.Title, "text:Fridge One (000000042) 2026-06-01 00:00 to 2026-06-03 23:59");
    ASSERT_FALSE(chart.Series.empty());
    // The series spans the break rows too, from row 2 to row 25.
    EXPECT_EQ(chart.Series[0].Y, "Data!$B$2:$B$25");

    // Without a spreadsheet program, a second export is offered for saving
    // under the history's name, not the cache folder's numbered one.
    opener.applicationPresent = false;
    files.asked.clear();
    app->MainFrame().ExportAction()->trigger();
    // The cache already holds the first workbook, so the second is written as (2); the save dialog
    // still offers the name without the number.
    EXPECT_EQ(opener.opened.back(), QDir(settings_.filePath("cache")).filePath(
                                        "Fridge One (000000042) 2026-06-01 00_00 to 2026-06-03 23_59 (2).xlsx"));
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_TRUE(files.asked[0].Save);
    EXPECT_EQ(files.asked[0].Request.InitialName, name);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].Text, "Excel is not installed on the system.");
    EXPECT_EQ(prompter.shown[1].Text.rfind("The workbook is kept in the cache folder as:", 0), 0u);
}

TEST_F(HistoryWindow, MarkAsReviewedReviewsThePeriodsDownloads)
{
    Open("000000042", "2026-06-01 00:00", "2026-06-03 23:59");
    // Emitting aboutToShow lets the menu update which items are enabled before the check.
    app->MainFrame().FileMenu()->aboutToShow();
    EXPECT_TRUE(review->Action()->isEnabled());
    review->SetDialogRunner([](CReviewDialog& dialog) {
        dialog.MeaningBox()->setCurrentText("Approved");
        return true;
    });
    review->Action()->trigger();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].Text.rfind("Marked as \"Approved\" by ", 0), 0u) << prompter.shown[0].Text;
    ArchiveFilter period;
    period.SerialNumber = "42";
    period.From = "2026-06-01 00:00:00";
    // To ends at 23:59:00 because the dialog's period is given to the minute.
    period.To = "2026-06-03 23:59:00";
    std::vector<ArchiveEntry> covered;
    std::string error;
    ASSERT_TRUE(archive.Get().List(period, covered, error)) << error;
    // Week 1, week 2 and week 3 of logger 42; the log of logger 7 is not counted.
    ASSERT_EQ(covered.size(), 3u);
    std::vector<ArchiveEvent> events;
    ASSERT_TRUE(archive.Get().ListEvents({}, events, error)) << error;
    const auto recorded = std::find_if(events.begin(), events.end(), [](const ArchiveEvent& e) { return e.Kind == "review"; });
    ASSERT_NE(recorded, events.end());
    // The review's digest must be that of exactly these three downloads.
    EXPECT_EQ(recorded->Sha256, PeriodReviewSha256(covered));
    EXPECT_EQ(recorded->Meaning, "Approved");
}

// The view on the history of the whole archive: readings every 10 minutes
// from 09:00 (X 0), a join to readings every 5 minutes from 11:05 (X 7500),
// a gap to readings every 10 minutes from June 3 08:00 (X 169200). Going by
// index x interval would put the reading after the join at 11:10.
class HistoryView : public HistoryWindow {
protected:
    // Loads and draws the whole history of logger 42 straight into a view, without the
    // application's commands.
    void SetUp() override
    {
        HistoryWindow::SetUp();
        std::string error;
        HistoryRequest request;
        request.SerialNumber = "42";
        ASSERT_EQ(LoadLoggerHistory(archive.Get(), request, history, error), HistoryFailure::None) << error;
        BuildHistoryChart(history, chart);
        ASSERT_EQ(chart.JoinX.size(), 1u);
        ASSERT_EQ(chart.GapX.size(), 1u);
        // The view is given a size and shown so that PlotRect has a real size; the beep is
        // silenced.
        view.resize(1000, 700);
        view.show();
        view.SetBeep([] {});
        view.OnInitialUpdate(chart.Data);
        view.SetBreaks(chart.JoinX, chart.GapX);
    }

    // Maps x linearly onto the plot's pixels: XMin goes to the left edge and XMax to left + width
    // - 1.
    int ColumnOf(double x) const
    {
        const QRect p = view.PlotRect();
        const CChart2D& c = view.Chart();
        return p.left() + static_cast<int>(std::lround((x - c.XMin()) / (c.XMax() - c.XMin()) * (p.width() - 1)));
    }
    int MiddleRow() const { return view.PlotRect().center().y(); }
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(p), view.mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
    std::string Footer() const { return view.Chart().Footer().toStdString(); }
    static std::string Time(const CalendarTime& t) { return FormatFooterTime(t); }

    LoggerHistory history;
    HistoryChart chart;
    CVantrelGraphView view;
};

TEST_F(HistoryView, TheReadOutAfterAJoinShowsTheReadingsOwnTimeAndValue)
{
    struct Case {
        double X;
        CalendarTime Time;
        const char* Value;
    };
    // 7500 s after 09:00 is 11:05, and 8100 s is 11:15, the joined log's third reading at 5-minute
    // steps; 169200 s is 47 hours on, June 3 08:00.
    for (const Case& c : {Case{7500, At(1, 11, 5), "9.5"}, Case{8100, At(1, 11, 15), "5.0"},
                          Case{169200, At(3, 8, 0), "4.0"}}) {
        Mouse(QEvent::MouseMove, QPoint(ColumnOf(c.X), MiddleRow()), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(Footer().rfind(Time(c.Time), 0), 0u) << Footer();
        EXPECT_NE(Footer().find(std::string(" : ") + c.Value), std::string::npos) << Footer();
    }
    // The point that breaks the lines at the gap is no reading: the span is shown.
    Mouse(QEvent::MouseMove, QPoint(ColumnOf(chart.GapX[0]), MiddleRow()), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Footer().rfind("From:- ", 0), 0u) << Footer();
}

TEST_F(HistoryView, AZoomBoxAcrossAGapTakesTheReadingsAtItsEdges)
{
    const int row = MiddleRow();
    // A box from 8400 (11:20) to 169200 (June 3 08:00) spans the gap, and both edges fall on
    // readings.
    Mouse(QEvent::MouseButtonPress, QPoint(ColumnOf(8400), row - 50), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(ColumnOf(169200), row + 50), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(ColumnOf(169200), row + 50), Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(view.Chart().XMin(), 8400);
    EXPECT_DOUBLE_EQ(view.Chart().XMax(), 169200);
}

TEST_F(HistoryView, AScrollStepIsTheIntervalOfTheStretchScrolledThrough)
{
    // Readings every 5 minutes after the join: one step moves 5 minutes, not
    // the first log's 10.
    const int row = MiddleRow();
    // Zooms to 7500..8400, a span of 900 s; one step of 300 s (5 minutes) is then expected to give
    // 7800..8700.
    Mouse(QEvent::MouseButtonPress, QPoint(ColumnOf(7500), row - 50), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(ColumnOf(8400), row + 50), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(ColumnOf(8400), row + 50), Qt::LeftButton, Qt::NoButton);
    ASSERT_DOUBLE_EQ(view.Chart().XMin(), 7500);
    view.HorizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_DOUBLE_EQ(view.Chart().XMin(), 7800);
    EXPECT_DOUBLE_EQ(view.Chart().XMax(), 8700);
}

TEST_F(HistoryView, TheJoinIsMarkedOnTheChartAndThePageAndTheGapIsNot)
{
    // Counts pixels of the join colour in the three columns around x, over the plot's full height.
    const auto markedRows = [&](const QImage& image, double x) {
        const QRect p = view.PlotRect();
        int marked = 0;
        for (int column = -1; column <= 1; ++column)
            for (int y = p.top(); y <= p.bottom(); ++y)
                if (image.pixelColor(ColumnOf(x) + column, y) == CChart2D::JoinMarkColor())
                    ++marked;
        return marked;
    };
    const QImage image = view.Chart().RenderImage(view.Chart().size());
    // The join's line covers more than a quarter of the plot's height, and the gap gets none.
    EXPECT_GT(markedRows(image, chart.JoinX[0]), view.PlotRect().height() / 4);
    EXPECT_EQ(markedRows(image, chart.GapX[0]), 0);
    // The printout, the PDF export and the report draw the page chart.
    CChart2D page;
    view.PreparePageChart(page);
    EXPECT_EQ(page.JoinMarks(), chart.JoinX);
}

TEST_F(HistoryView, TheFooterEndsAtTheLastReadingNotTheAxisEnd)
{
    // As a report of a period that runs on after the last reading draws it.
    view.Chart().SetXRange(0, chart.Data.LastX() + 86400);
    CChart2D page;
    view.PreparePageChart(page);
    // The footer still ends at 08:30, the time of the last reading.
    EXPECT_EQ(page.Footer().toStdString(), "From:- " + Time(At(1, 9, 0)) + "     To:- " + Time(At(3, 8, 30)));
}

} // namespace
