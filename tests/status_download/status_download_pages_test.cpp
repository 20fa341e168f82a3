#include "config_app/app_harness.h"
#include "logger/messages.h"
#include "status_download/saved_log_record.h"
#include "status_download/status_info_form.h"
#include "status_download/stop_info_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Numbers = std::vector<int>;
using Texts = std::vector<std::string>;

// ---- Status page --------------------------------------------------------------

struct RowText {
    int Row;
    QString Label; // null: not checked
    QString Text;
};

struct StatusCase {
    const char* Name;
    std::function<void(LoggerSettings&)> Set;
    std::vector<RowText> Expected;
};

class StatusPage : public testing::Test {
protected:
    CStatusInfoForm& Page() { return static_cast<CStatusInfoForm&>(*h.App().Page(6)); }
    void ShowStatus()
    {
        h.App().ShowPage(0);
        h.Frame().CurrentStatusAction()->trigger();
        ASSERT_EQ(h.App().CurrentPageIndex(), 6);
    }

    CAppHarness h;
};

TEST_F(StatusPage, ShowsTheTextsOfTheLoggerInTheirRows)
{
    const QString degree = QString::fromUtf8("\u00B0");
    const StatusCase cases[] = {
        {"stopped, no readings", [](LoggerSettings&) {},
         {{0, {}, "Current Status of the VT-USB-T Data Logger:-"},
          {1, "Measurement Mode :", "Cold Room 4"},
          {2, "Status :", "Stopped"},
          {3, "Start Time :", "--:--:--"},
          {4, "Start Date :", "--/--/--"},
          {5, "Readings :", "0"},
          {6, "Sample Rate :", "1 Minute"},
          {10, "Serial Number :", "000001234"}}},
        {"stopped with readings", [](LoggerSettings& s) { s.SetReadingCount(5); },
         {{2, {}, "Stopped"}, {3, {}, "23:55:00"}, {4, {}, "2009-06-15"}, {5, {}, "5"}}},
        {"push button waiting",
         [](LoggerSettings& s) {
             s.SetTypeCode(12);
             s.SetLogging(true);
             s.SetPushButtonStart(true);
         },
         {{0, {}, "Current Status of the VT-USB-THD Data Logger:-"},
          {2, {}, "Push Button To Start"},
          {3, {}, "--:--:--"},
          {4, {}, "--/--/--"}}},
        {"wrapped overwrite log",
         [](LoggerSettings& s) {
             s.SetTypeCode(13);
             s.SetOverwriteWhenFull(true);
             s.SetWrapCount(2);
             s.SetMemorySlots(1000);
             s.SetReadingCount(17);
         },
         {{5, {}, "999"}}},
        {"unknown interval", [](LoggerSettings& s) { s.SetSampleInterval(120); }, {{6, {}, "UnKnown"}}},
        {"thermocouple", [](LoggerSettings& s) {
             s.SetTypeCode(10);
             s.SetUnitOptions(0x21);
         },
         {{7, "Scale :", "Fahrenheit, K-Type"}}},
        {"humidity alarms disabled",
         [](LoggerSettings& s) {
             s.SetTypeCode(3);
             s.SetHighAlarmEnabled(true);
             s.SetHighAlarmHold(true);
             s.SetLowAlarmEnabled(true);
         },
         {{7, "Scale :", "Celsius, %rh"},
          {8, "High Alarm :", "30.0 " + degree + "C (Hold), Disabled"},
          {9, "Low Alarm :", "10.0 " + degree + "C, Disabled"}}},
        {"carbon monoxide warning level",
         [](LoggerSettings& s) {
             s.SetTypeCode(9);
             s.SetCalGain(1.0f);
             s.SetCalOffset(0.0f);
             s.SetLowAlarmRaw(50);
             s.SetLowAlarmEnabled(true);
             s.SetLowAlarmHold(true);
             s.SetSounderEnabled(true);
         },
         {{7, "Sensor Expiry Date :", "No Date Set"},
          {8, "Warning Level :", "50.0 ppm (Hold) (Sounder)"},
          {9, "", ""}}},
    };
    h.Start();
    for (const StatusCase& c : cases) {
        LoggerSettings s = TemperatureLogger(1);
        c.Set(s);
        h.Attach(s);
        ShowStatus();
        for (const RowText& r : c.Expected) {
            if (!r.Label.isNull()) {
                EXPECT_EQ(Page().RowLabel(r.Row)->text(), r.Label) << c.Name << ", row " << r.Row;
            }
            EXPECT_EQ(Page().RowText(r.Row)->text(), r.Text) << c.Name << ", row " << r.Row;
        }
    }
    EXPECT_TRUE(h.prompter.shown.empty());
}

TEST_F(StatusPage, RefreshReadsTheLoggerAgainAndKeepsTheTextsWhenItIsGone)
{
    h.Attach(TemperatureLogger(1));
    h.Start();
    ShowStatus();
    h.Modify([](SimulatedLoggerState& state) {
        state.Settings.SetReadingCount(7);
        state.Memory = std::vector<std::uint8_t>(7, 120);
    });
    EXPECT_EQ(Page().RowText(5)->text(), "0");
    Page().RefreshButton()->click();
    EXPECT_EQ(Page().RowText(5)->text(), "7");
    EXPECT_EQ(Page().RowText(3)->text(), "23:55:00");

    h.Detach();
    Page().RefreshButton()->click();
    EXPECT_EQ(h.MessageNumbers(), Numbers{134});
    EXPECT_EQ(Page().RowText(5)->text(), "7");
    EXPECT_EQ(h.App().CurrentPageIndex(), 6);
}

TEST_F(StatusPage, FactoryButtonsExistHiddenAndOkLeadsBack)
{
    h.Attach(TemperatureLogger(1));
    h.Start();
    ShowStatus();
    for (QPushButton* b : {Page().FactoryCalButton(), Page().StatsButton()}) {
        EXPECT_TRUE(b->isHidden());
        EXPECT_TRUE(b->isEnabled());
    }
    EXPECT_EQ(Page().FactoryCalButton()->text(), "Factory Cal...");
    EXPECT_EQ(Page().StatsButton()->text(), "Stats");
    // Return presses the default button, wherever the focus is on the page.
    EXPECT_TRUE(Page().OkButton()->isDefault());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Page().RefreshButton(), &enter);
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
}

// ---- Stop and download ------------------------------------------------------

// A stopped type 1 logger with three readings: 20.0, exactly the high alarm
// level, and just above it.
LoggerSettings ThreeReadings()
{
    LoggerSettings s = TemperatureLogger(1);
    s.SetHighAlarmEnabled(true);
    s.SetLowAlarmEnabled(true);
    s.SetSampleInterval(600);
    s.SetReadingCount(3);
    return s;
}
const std::vector<std::uint8_t> kThreeReadings{120, 140, 141};
const std::string kThreeReadingsFile = "Cold Room 4,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n"
                                       "1,06/15/2009 23:55:00,20.0,30.0,10.0,000001234\r\n"
                                       "2,06/16/2009 00:05:00,30.0,30.0,10.0\r\n"
                                       "3,06/16/2009 00:15:00,30.5,30.0,10.0\r\n";

class StopAndDownload : public testing::Test {
protected:
    CStopInfoForm& Page() { return static_cast<CStopInfoForm&>(*h.App().Page(5)); }
    void ShowStopPage(const LoggerSettings& s, std::vector<std::uint8_t> memory)
    {
        h.Attach(s, std::move(memory));
        h.Start();
        h.Frame().StopAndDownloadAction()->trigger();
        ASSERT_EQ(h.App().CurrentPageIndex(), 5);
    }
    static std::string Contents(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "(no file)";
        return f.readAll().toStdString();
    }
    // The files beside the simulated logger's own: no temporary file may be left behind.
    QStringList FilesInFolder() const
    {
        QStringList files = QDir(h.folder.path()).entryList(QDir::Files | QDir::Hidden);
        files.removeIf([](const QString& name) { return name.startsWith("logger.sim"); });
        return files;
    }

    CAppHarness h;
};

TEST_F(StopAndDownload, PageShowsTheReadingsAndOffersOkOnlyWhenThereAreSome)
{
    LoggerSettings s = ThreeReadings();
    s.SetReadingCount(0);
    ShowStopPage(s, {});
    EXPECT_EQ(Page().ReadingsText()->text(), "0");
    EXPECT_FALSE(Page().OkButton()->isEnabled());
    EXPECT_TRUE(Page().CancelButton()->isEnabled());

    s = ThreeReadings();
    s.SetTypeCode(13);
    s.SetOverwriteWhenFull(true);
    s.SetWrapCount(1);
    s.SetMemorySlots(1000);
    h.Attach(s, {});
    h.App().ShowPage(0);
    h.Frame().StopAndDownloadAction()->trigger();
    EXPECT_EQ(Page().ReadingsText()->text(), "999");
    EXPECT_TRUE(Page().OkButton()->isEnabled());

    // Wrapped with the next reading going to the first slot: still a full memory.
    s.SetReadingCount(0);
    h.Attach(s, {});
    h.App().ShowPage(0);
    h.Frame().StopAndDownloadAction()->trigger();
    EXPECT_EQ(Page().ReadingsText()->text(), "999");
    EXPECT_TRUE(Page().OkButton()->isEnabled());
}

TEST_F(StopAndDownload, CancelReturnsToTheMainMenuWithoutTouchingTheLogger)
{
    ShowStopPage(ThreeReadings(), kThreeReadings);
    const int calls = h.DriverCalls();
    Page().CancelButton()->click();
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
    EXPECT_EQ(h.DriverCalls(), calls);
    EXPECT_TRUE(h.files.asked.empty());
}

TEST_F(StopAndDownload, SavesTheDownloadFileAndOpensItInTheGraphProgram)
{
    ShowStopPage(ThreeReadings(), kThreeReadings);
    const QString path = h.folder.filePath("cold room, june.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older download that is replaced\r\n");
    }
    h.files.answers = {path};
    Page().OkButton()->click();

    EXPECT_TRUE(h.prompter.shown.empty()) << h.prompter.Texts()[0];
    ASSERT_EQ(h.files.asked.size(), 1u);
    const CScriptedFileDialogs::Asked& asked = h.files.asked[0];
    EXPECT_TRUE(asked.Save);
    EXPECT_TRUE(asked.Request.ConfirmOverwrite);
    EXPECT_EQ(asked.Request.InitialName, "KALMOR 06-20-2009");
    EXPECT_EQ(asked.Request.DefaultSuffix, "txt");
    EXPECT_EQ(QtFilterText(asked.Request.Filters), "Vantrel USB Download File (*.txt);;All Files (*)");

    EXPECT_EQ(Contents(path), kThreeReadingsFile);
    EXPECT_EQ(FilesInFolder(), QStringList{"cold room, june.txt"});
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
    ASSERT_EQ(h.launcher.launches.size(), 1u);
    EXPECT_EQ(h.launcher.launches[0].Program, "VantrelGraph");
    EXPECT_EQ(h.launcher.launches[0].Arguments, QStringList{path});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Page().Progress()->isHidden());
}

TEST_F(StopAndDownload, ShowsTheBlocksAsTheyComeIn)
{
    LoggerSettings s = ThreeReadings();
    s.SetReadingCount(1000); // 16 blocks of 64 readings
    ShowStopPage(s, std::vector<std::uint8_t>(1000, 120));
    std::vector<std::pair<int, int>> progress;
    QObject::connect(Page().Progress(), &QProgressBar::valueChanged,
                     [&](int value) { progress.emplace_back(value, Page().Progress()->maximum()); });
    h.files.answers = {h.folder.filePath("big.txt")};
    Page().OkButton()->click();

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(16, 16));
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_EQ(progress[i].first, progress[i - 1].first + 1);
    EXPECT_TRUE(Page().Progress()->isHidden());
    EXPECT_EQ(h.launcher.launches.size(), 1u);
}

// A logger chosen from several gives its download its name and serial number
// with the date; what a file name cannot hold is left out.
TEST(DefaultFileName, NamesALoggerChosenFromSeveral)
{
    const CalendarTime today{2026, 12, 17, 9, 30, 0};
    EXPECT_EQ(CStopInfoForm::DefaultFileName(today), "KALMOR 12-17-2026");
    struct Case {
        const char* Name;
        std::string LoggerName; // code page 1252
        QString Expected;
    };
    const Case cases[] = {
        {"plain", "Fridge One", "Fridge One 000011101 12-17-2026"},
        {"a path's characters", "Cold/Room: 4 \"A\" 10%", "ColdRoom 4 A 10 000011101 12-17-2026"},
        {"code page 1252", "K\xFChlraum", QString::fromUtf8("K\u00FChlraum 000011101 12-17-2026")},
        {"a line end", "Lab\r\nTwo", "Lab Two 000011101 12-17-2026"},
        {"no name", "", "000011101 12-17-2026"},
        {"nothing a file name holds", " ../.. ", "000011101 12-17-2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStopInfoForm::DefaultFileName(today, c.LoggerName, 11101), c.Expected) << c.Name;
}

// Said with "Failed opening file:": the file is made before anything is read.
const std::string kStillInLogger = "The readings are still in the logger: nothing was read from it.";

struct AbandonedCase {
    const char* Name;
    std::function<void(CAppHarness&)> Arrange;
    Texts Messages;
    bool DialogShown;
    // Whether the logger still marks its readings as not downloaded; not known
    // where the logger has gone.
    std::optional<bool> MarkKept;
};

TEST_F(StopAndDownload, EveryFailureEndsOnTheMainMenuWithoutAFileOrTheGraphProgram)
{
    const std::string missingFolder = h.folder.filePath("no such folder/readings.txt").toStdString();
    const std::string isFolder = h.folder.filePath("a folder").toStdString();
    ASSERT_TRUE(QDir(h.folder.path()).mkdir("a folder"));
    const AbandonedCase cases[] = {
        // The file is chosen and made before anything is read: none of these
        // costs the logger its mark.
        {"dialog cancelled", [](CAppHarness&) {}, {std::string(msg::DownloadNotSaved.Text)}, true, true},
        {"empty path", [](CAppHarness& a) { a.files.answers = {QString()}; }, {std::string(msg::NoFileSelected.Text)},
         true, true},
        // The message says why, and that the readings are where they were.
        {"folder missing", [&](CAppHarness& a) { a.files.answers = {QString::fromStdString(missingFolder)}; },
         {FillMessage(msg::FailedOpeningFile, missingFolder) + "\nCannot create a file in " +
          h.folder.filePath("no such folder").toStdString() + ": No such file or directory\n" + kStillInLogger},
         true, true},
        {"a folder of that name", [&](CAppHarness& a) { a.files.answers = {QString::fromStdString(isFolder)}; },
         {FillMessage(msg::FailedOpeningFile, isFolder) + "\nCannot replace " + isFolder + ": Is a directory\n" +
          kStillInLogger},
         true, true},
        {"logger gone", [](CAppHarness& a) { a.Detach(); }, {std::string(msg::NoLoggerFound.Text)}, false,
         std::nullopt},
        {"readings cannot be read",
         [](CAppHarness& a) {
             // Settings exchanges need two reads; the readings' second block is the third.
             a.files.answers = {a.folder.filePath("readings.txt")};
             a.Modify([](SimulatedLoggerState& state) {
                 state.Faults.TimeoutOnRead = 3;
                 state.Settings.SetReadingCount(100);
                 state.Memory = std::vector<std::uint8_t>(100, 120);
             });
         },
         {std::string(msg::CommunicationError.Text)}, true, std::nullopt},
    };
    for (const AbandonedCase& c : cases) {
        CAppHarness a;
        LoggerSettings s = ThreeReadings();
        s.SetStatusFlags(s.StatusFlags() | status_flag::UndownloadedData);
        a.Attach(s, kThreeReadings);
        a.Start();
        a.Frame().StopAndDownloadAction()->trigger();
        ASSERT_EQ(a.App().CurrentPageIndex(), 5) << c.Name;
        c.Arrange(a);
        a.prompter.shown.clear();
        static_cast<CStopInfoForm*>(a.App().Page(5))->OkButton()->click();
        EXPECT_EQ(a.prompter.Texts(), c.Messages) << c.Name;
        EXPECT_EQ(a.files.asked.size(), c.DialogShown ? 1u : 0u) << c.Name;
        EXPECT_EQ(a.App().CurrentPageIndex(), 0) << c.Name;
        EXPECT_TRUE(a.launcher.launches.empty()) << c.Name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.Name;
        if (c.MarkKept) {
            EXPECT_EQ(a.State().Settings.HasUndownloadedData(), *c.MarkKept) << c.Name;
        }
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missingFolder)));
    EXPECT_TRUE(QDir(QString::fromStdString(isFolder)).isEmpty());
}

TEST_F(StopAndDownload, AFileThatCannotBeWrittenLeavesTheOldOneWhole)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    ShowStopPage(ThreeReadings(), kThreeReadings);
    QDir(h.folder.path()).mkdir("locked");
    const QString path = h.folder.filePath("locked/readings.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("a good older download\r\n");
    }
    QFile::setPermissions(h.folder.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
    h.files.answers = {path};
    Page().OkButton()->click();
    QFile::setPermissions(h.folder.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(h.prompter.Texts(), Texts{FillMessage(msg::FailedOpeningFile, path.toStdString()) +
                                        "\nCannot create a file in " + h.folder.filePath("locked").toStdString() +
                                        ": Permission denied\n" + kStillInLogger});
    EXPECT_EQ(Contents(path), "a good older download\r\n");
    EXPECT_TRUE(h.launcher.launches.empty());
}

// A save that fails once the readings were read (here a write error, as a full
// disk gives): the user is told that the logger no longer marks them, and the
// set-up, which no longer asks its own question, warns from this computer's
// record instead. A save that works is noted, and the set-up then asks nothing.
TEST_F(StopAndDownload, AFailedSaveAfterTheReadIsToldAndTheSetUpStillWarns)
{
    CSavedLogFile record(std::filesystem::path(h.folder.filePath("state/saved-logs").toStdString()));
    h.savedLogs = &record;
    LoggerSettings s = ThreeReadings();
    s.SetReadingCount(1000);
    s.SetStatusFlags(s.StatusFlags() | status_flag::UndownloadedData);
    ShowStopPage(s, std::vector<std::uint8_t>(1000, 120));
    const QString path = h.folder.filePath("readings.txt");
    h.files.answers = {path};
    {
        // Files beyond 16 KiB cannot be written: the logger's state file fits, the download does not.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction previousAction {};
        ::sigaction(SIGXFSZ, &ignore, &previousAction);
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit small = previous;
        small.rlim_cur = 16384;
        ::setrlimit(RLIMIT_FSIZE, &small);
        Page().OkButton()->click();
        ::setrlimit(RLIMIT_FSIZE, &previous);
        ::sigaction(SIGXFSZ, &previousAction, nullptr);
    }
    ASSERT_EQ(h.prompter.Texts().size(), 1u);
    const std::string told = h.prompter.Texts()[0];
    EXPECT_NE(told.find("Cannot write " + path.toStdString()), std::string::npos) << told;
    EXPECT_NE(told.find(kReadingsReadButNotSaved), std::string::npos) << told;
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(FilesInFolder(), QStringList{}) << "no temporary file is left behind";
    EXPECT_TRUE(h.launcher.launches.empty());
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
    EXPECT_FALSE(h.State().Settings.HasUndownloadedData());
    EXPECT_FALSE(record.LastSaved(s.SerialNumber()));

    h.prompter.shown.clear();
    h.prompter.answers = {MessageAnswer::Cancel};
    h.Frame().SetupAction()->trigger();
    EXPECT_EQ(h.prompter.Texts(), Texts{std::string(kReadingsNeverSaved)});
    EXPECT_EQ(h.prompter.shown[0].Buttons, MessageButtons::OkCancel);
    EXPECT_EQ(h.App().CurrentPageIndex(), 0) << "cancelled: the set-up is not entered";

    h.prompter.shown.clear();
    h.files.answers = {path};
    h.Frame().StopAndDownloadAction()->trigger();
    Page().OkButton()->click();
    EXPECT_TRUE(h.prompter.shown.empty()) << h.prompter.Texts()[0];
    ASSERT_TRUE(record.LastSaved(s.SerialNumber()));
    EXPECT_EQ(record.LastSaved(s.SerialNumber())->ReadingCount, 1000);
    h.Frame().SetupAction()->trigger();
    EXPECT_TRUE(h.prompter.shown.empty()) << h.prompter.Texts()[0];
    EXPECT_NE(h.App().CurrentPageIndex(), 0) << "the set-up begins";
}

// Something that takes the chosen name while the readings come in (here a
// folder, as a file is simply replaced) is kept, and the readings, which a
// second read could not bring back, are saved beside it: the user is told
// where, the record notes them and the graph program opens that file.
TEST_F(StopAndDownload, ANameTakenWhileReadingKeepsTheReadingsBesideIt)
{
    CSavedLogFile record(std::filesystem::path(h.folder.filePath("state/saved-logs").toStdString()));
    h.savedLogs = &record;
    ShowStopPage(ThreeReadings(), kThreeReadings);
    const QString path = h.folder.filePath("readings.txt");
    h.files.answers = {path};
    // Runs at the download's first progress, once the file's place is made.
    h.files.whileOpen = [&] { QTimer::singleShot(0, [&] { QDir().mkpath(path); }); };
    Page().OkButton()->click();

    const QString beside = h.folder.filePath("readings (2).txt");
    ASSERT_EQ(h.prompter.Texts().size(), 1u);
    const std::string told = h.prompter.Texts()[0];
    EXPECT_NE(told.find(path.toStdString()), std::string::npos) << told;
    EXPECT_NE(told.find(beside.toStdString()), std::string::npos) << told;
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(Contents(beside), kThreeReadingsFile);
    ASSERT_TRUE(record.LastSaved(ThreeReadings().SerialNumber()));
    ASSERT_EQ(h.launcher.launches.size(), 1u);
    EXPECT_EQ(h.launcher.launches[0].Arguments, QStringList{beside});
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
}

TEST_F(StopAndDownload, WithoutTheGraphProgramTheFileIsSavedAnd129Shown)
{
    ShowStopPage(ThreeReadings(), kThreeReadings);
    h.launcher.programPresent = false;
    const QString path = h.folder.filePath("readings.txt");
    h.files.answers = {path};
    Page().OkButton()->click();
    EXPECT_EQ(Contents(path), kThreeReadingsFile);
    EXPECT_EQ(h.MessageNumbers(), Numbers{129});
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
}

// Stored start fields that name no moment: the readings are saved, stamped from
// the substitute start that the warning names, and the graph program opens them.
TEST_F(StopAndDownload, AnInvalidStartIsStatedAndTheReadingsAreSaved)
{
    LoggerSettings s = ThreeReadings();
    s.SetStartDay(0);
    s.SetStartYear(200);
    ShowStopPage(s, kThreeReadings);
    const QString path = h.folder.filePath("readings.txt");
    h.files.answers = {path};
    Page().OkButton()->click();
    ASSERT_EQ(h.prompter.Texts().size(), 1u);
    EXPECT_NE(h.prompter.Texts()[0].find("no valid start time"), std::string::npos) << h.prompter.Texts()[0];
    EXPECT_NE(h.prompter.Texts()[0].find("01/01/2000 00:00:00"), std::string::npos);
    std::string expected = kThreeReadingsFile;
    for (const auto& [from, to] : {std::pair{"06/15/2009 23:55:00", "01/01/2000 00:00:00"},
                                   std::pair{"06/16/2009 00:05:00", "01/01/2000 00:10:00"},
                                   std::pair{"06/16/2009 00:15:00", "01/01/2000 00:20:00"}})
        expected.replace(expected.find(from), 19, to);
    EXPECT_EQ(Contents(path), expected);
    ASSERT_EQ(h.launcher.launches.size(), 1u);
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
}

TEST_F(StopAndDownload, AMemoryLargerThanADownloadIsReportedAndNothingIsSaved)
{
    // A wrapped overwrite log whose memory no download can bring whole: the
    // readings never arrive, so nothing may be written from stale entries.
    LoggerSettings s = ThreeReadings();
    s.SetTypeCode(13);
    s.SetOverwriteWhenFull(true);
    s.SetWrapCount(1);
    s.SetMemorySlots(40000);
    s.SetReadingCount(32767);
    ShowStopPage(s, std::vector<std::uint8_t>(64, 120));
    const QString path = h.folder.filePath("readings.txt");
    h.files.answers = {path};
    Page().OkButton()->click();
    EXPECT_EQ(h.prompter.Texts(), Texts{std::string(msg::CommunicationError.Text)});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(h.launcher.launches.empty());
}

} // namespace
