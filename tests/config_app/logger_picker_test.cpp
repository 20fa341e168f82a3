// The configuration program with a rack of simulated loggers attached: the
// chooser before each logger command, Cancel back to the menu, the command and
// the wizard's commit reaching the chosen logger alone.

#include "config_app/app_harness.h"
#include "config_app/attached_monitor.h"
#include "config_app/logger_chooser_dialog.h"
#include "config_app/logger_picker.h"
#include "config_app/vantrel_usb_view.h"
#include "logger/logger_types.h"
#include "logger/messages.h"
#include "setup_wizard/start_pages.h"
#include "simulator/sim_rack.h"
#include "status_download/saved_log_record.h"
#include "status_download/stop_info_form.h"
#include "usb/bus_driver.h"
#include "usb/chosen_driver.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>

namespace {

using Numbers = std::vector<int>;

class CScriptedChooserDialog final : public LoggerChooserDialog {
public:
    std::optional<std::size_t> Choose(const std::vector<AttachedLogger>& loggers) override
    {
        offered.push_back(loggers);
        if (beforeAnswer)
            beforeAnswer();
        if (answers.empty())
            return std::nullopt;
        const std::optional<std::size_t> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<std::vector<AttachedLogger>> offered;
    std::deque<std::optional<std::size_t>> answers; // Cancel when it runs out
    std::function<void()> beforeAnswer;
};

class LoggerRack : public testing::Test {
public:
    std::filesystem::path Dir() const { return std::filesystem::path(folder.path().toStdString()); }
    std::filesystem::path PathOf(const std::string& name) const { return Dir() / (name + ".sim"); }

    // A stopped logger, holding the readings of memory (marked as not
    // downloaded) when there are any.
    void Add(const std::string& file, std::uint32_t serial, const char* name, int typeCode = 1,
             const std::vector<std::uint8_t>& memory = {})
    {
        SimulatedLoggerState state;
        state.Settings = StoppedLogger(typeCode);
        state.Settings.SetSerialNumber(serial);
        state.Settings.SetLoggerName(name);
        if (!memory.empty()) {
            state.Settings.SetReadingCount(static_cast<std::uint16_t>(memory.size()));
            state.Settings.SetStatusFlags(state.Settings.StatusFlags() | status_flag::UndownloadedData);
            state.Memory = memory;
        }
        state.ClockFrozen = true;
        state.ClockValue = ToWallSeconds(CAppHarness::kNow);
        std::string error;
        ASSERT_TRUE(CSimulatedLoggerFile(PathOf(file)).Create(state, true, error)) << error;
    }
    LoggerSettings On(const std::string& file) const
    {
        SimulatedLoggerState state;
        std::string error;
        EXPECT_TRUE(CSimulatedLoggerFile(PathOf(file)).Load(state, error)) << error;
        return state.Settings;
    }
    void Plug(const std::string& file, bool plugged)
    {
        std::string error;
        ASSERT_TRUE(SetPlugged(PathOf(file), plugged, error)) << error;
    }

    void Start(LoggerSelector selector = {})
    {
        const auto wholeBus = [this] {
            return std::make_unique<CLoggerBusDriver>(std::make_unique<CSimulatedRack>(Dir()));
        };
        // A program starts on the whole bus, also when a case before kept to one logger.
        driver_.Choose(wholeBus());
        picker_ = std::make_unique<CLoggerPicker>(rack_, driver_, wholeBus, chooser, prompter, selector);
        app_ = std::make_unique<CVantrelUSBApp>(driver_, CDesktopServices{prompter, files, launcher, clock, dates},
                                                zone);
        app_->UseLoggerPicker(picker_.get());
        if (savedLogs != nullptr)
            app_->UseSavedLogRecord(savedLogs);
        app_->InitInstance();
    }
    CVantrelUSBApp& App() { return *app_; }
    CLoggerPicker& Picker() { return *picker_; }
    CVantrelUSBView& MainMenu() { return static_cast<CVantrelUSBView&>(*app_->Page(0)); }
    std::vector<int> MessageNumbers() const { return MessageNumbersShown(prompter); }
    // Goes through the set-up of the chosen logger to the start page's Finish.
    void SetUpAndFinish()
    {
        MainMenu().SetupButton()->click();
        ASSERT_EQ(App().CurrentPageIndex(), 1);
        App().Wizard().StartClockFlag = true;
        CSetupStartLogic start(App().Wizard());
        start.Refresh();
        start.Finish();
    }

    QTemporaryDir folder;
    CScriptedChooserDialog chooser;
    CScriptedPrompter prompter;
    CScriptedFileDialogs files;
    CRecordingLauncher launcher;
    CFixedClock clock{CAppHarness::kNow};
    CIsoDateFormatter dates;
    CNoDaylightSaving zone;
    // The record of saved logs the program is given at start; none by default.
    SavedLogRecord* savedLogs = nullptr;

private:
    CSimulatedRack rack_{Dir(), [](std::chrono::milliseconds) {}};
    CChosenLoggerDriver driver_{std::make_unique<CLoggerBusDriver>(std::make_unique<CSimulatedRack>(Dir()))};
    std::unique_ptr<CLoggerPicker> picker_;
    std::unique_ptr<CVantrelUSBApp> app_;
};

TEST_F(LoggerRack, OneLoggerAttachedRunsEveryCommandWithoutAsking)
{
    Add("a", 1111, "Fridge 1");
    Start();
    MainMenu().SetupButton()->click();
    EXPECT_EQ(App().CurrentPageIndex(), 1);
    App().ShowPage(0);
    App().MainFrame().CurrentStatusAction()->trigger();
    EXPECT_EQ(App().CurrentPageIndex(), 6);
    EXPECT_EQ(App().Logger().Settings.SerialNumber(), 1111u);
    EXPECT_TRUE(chooser.offered.empty());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(LoggerRack, NoLoggerAttachedShowsTheCommandsOwnMessage)
{
    Add("a", 1111, "Fridge 1");
    Plug("a", false);
    Start();
    MainMenu().SetupButton()->click();
    EXPECT_EQ(MessageNumbers(), Numbers{134});
    EXPECT_EQ(App().CurrentPageIndex(), 0);
    EXPECT_TRUE(chooser.offered.empty());
}

TEST_F(LoggerRack, SeveralAttachedEveryLoggerCommandAsksAndCancelGoesBackToTheMenu)
{
    Add("a", 1111, "Fridge 1");
    Add("b", 2222, "Fridge 2");
    Add("c", 3333, "Freezer");
    Start();
    const std::vector<std::function<void()>> commands{
        [&] { MainMenu().SetupButton()->click(); },
        [&] { MainMenu().StopAndDownloadButton()->click(); },
        [&] { App().MainFrame().CurrentStatusAction()->trigger(); },
        [&] { App().MainFrame().SetupAction()->trigger(); },
        [&] { App().MainFrame().StopAndDownloadAction()->trigger(); },
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        chooser.offered.clear();
        commands[i]();
        EXPECT_EQ(App().CurrentPageIndex(), 0) << i;
        ASSERT_EQ(chooser.offered.size(), 1u) << i;
        const std::vector<AttachedLogger>& listed = chooser.offered.front();
        ASSERT_EQ(listed.size(), 3u);
        EXPECT_EQ(listed[0].SerialNumber(), 1111u);
        EXPECT_EQ(listed[1].Name(), "Fridge 2");
        EXPECT_EQ(listed[2].State(), "Stopped");
    }
    EXPECT_TRUE(prompter.shown.empty());
    // Nothing was read into the program, nor written to any logger.
    EXPECT_EQ(App().Logger().Settings.SerialNumber(), 0u);
    for (const char* f : {"a", "b", "c"})
        EXPECT_FALSE(On(f).IsLogging()) << f;
    // View Previous Graph does not talk to a logger.
    chooser.offered.clear();
    MainMenu().ViewPreviousGraphButton()->click();
    EXPECT_TRUE(chooser.offered.empty());
}

TEST_F(LoggerRack, TheSetUpIsCommittedToTheChosenLoggerAlone)
{
    Add("a", 1111, "Fridge 1");
    Add("b", 2222, "Fridge 2");
    Add("c", 3333, "Freezer");
    Start();
    chooser.answers = {1};
    SetUpAndFinish();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(App().Logger().Settings.SerialNumber(), 2222u);
    EXPECT_TRUE(On("b").IsLogging());
    EXPECT_FALSE(On("a").IsLogging());
    EXPECT_FALSE(On("c").IsLogging());

    // The next command asks again, and status reads the one chosen then.
    App().ShowPage(0);
    chooser.answers = {2};
    App().MainFrame().CurrentStatusAction()->trigger();
    EXPECT_EQ(App().CurrentPageIndex(), 6);
    EXPECT_EQ(App().Logger().Settings.SerialNumber(), 3333u);
}

TEST_F(LoggerRack, TheCommitNeverWritesAnotherLoggerThanTheChosenOne)
{
    struct Case {
        const char* Name;
        std::function<void(LoggerRack&)> Change; // between reading and committing
        Numbers Messages;
    };
    const Case cases[] = {
        // Only another logger is left: the whole bus would reach it.
        {"the chosen logger unplugged", [](LoggerRack& t) { t.Plug("b", false); }, {134}},
        {"another logger in its place",
         [](LoggerRack& t) {
             t.Add("b", 4444, "Fridge 2");
         },
         {144}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Add("a", 1111, "Fridge 1");
        Add("b", 2222, "Fridge 2");
        Start();
        prompter.shown.clear();
        chooser.answers = {1};
        MainMenu().SetupButton()->click();
        ASSERT_EQ(App().CurrentPageIndex(), 1);
        c.Change(*this);
        App().Wizard().StartClockFlag = true;
        CSetupStartLogic start(App().Wizard());
        start.Refresh();
        start.Finish();
        EXPECT_EQ(MessageNumbers(), c.Messages);
        EXPECT_FALSE(On("a").IsLogging());
        Plug("b", true);
        EXPECT_FALSE(On("b").IsLogging());
    }
}

// Stop and download with one logger attached: the readings come from the
// logger whose settings head the file, however long the save dialog stays open
// and whatever is plugged in meanwhile; another logger is never read, so its
// readings keep their mark and the record never says that they were saved.
TEST_F(LoggerRack, TheDownloadReadsTheLoggerItsSettingsCameFromOrNothing)
{
    const std::vector<std::uint8_t> fridge{120, 140, 141};
    const std::vector<std::uint8_t> other{100, 101};
    struct Case {
        const char* Name;
        std::function<void(LoggerRack&)> WhileSaving;
        const char* Other; // the state file of the logger plugged in meanwhile
        Numbers Messages;
        bool Saved;
    };
    const Case cases[] = {
        // The rack lists it before the logger being downloaded.
        {"another logger plugged in", [&](LoggerRack& t) { t.Add("a", 1111, "Fridge 1", 1, other); }, "a", {},
         true},
        {"another logger in its place", [&](LoggerRack& t) { t.Add("b", 4444, "Fridge 9", 1, other); }, "b",
         {144}, false},
        {"unplugged and another plugged in",
         [&](LoggerRack& t) {
             t.Plug("b", false);
             t.Add("a", 1111, "Fridge 1", 1, other);
         },
         "a", {134}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Dir() / "state");
        for (const char* f : {"a", "b"}) {
            std::filesystem::remove(PathOf(f));
            Plug(f, true);
        }
        CSavedLogFile record(Dir() / "state" / "saved-logs");
        savedLogs = &record;
        Add("b", 2222, "Fridge 2", 1, fridge);
        Start();
        prompter.shown.clear();
        launcher.launches.clear();
        MainMenu().StopAndDownloadButton()->click();
        ASSERT_EQ(App().CurrentPageIndex(), 5);
        const std::filesystem::path saved = Dir() / (std::string(c.Name) + ".txt");
        files.answers = {QString::fromStdString(saved.string())};
        files.whileOpen = [&] { c.WhileSaving(*this); };
        static_cast<CStopInfoForm&>(*App().Page(5)).OkButton()->click();
        files.whileOpen = nullptr;

        EXPECT_EQ(MessageNumbers(), c.Messages);
        EXPECT_EQ(App().CurrentPageIndex(), 0);
        EXPECT_TRUE(On(c.Other).HasUndownloadedData()) << "the other logger was not read";
        EXPECT_FALSE(record.LastSaved(1111));
        EXPECT_FALSE(record.LastSaved(4444));
        EXPECT_EQ(launcher.launches.size(), c.Saved ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(saved), c.Saved);
        if (!c.Saved)
            continue;
        std::ifstream in(saved, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.rfind("Fridge 2,", 0), 0u) << text;
        // Its own three readings, not the other logger's two.
        EXPECT_NE(text.find(",000002222\r\n2,"), std::string::npos) << text;
        EXPECT_NE(text.find("\r\n3,"), std::string::npos) << text;
        EXPECT_EQ(text.find("\r\n4,"), std::string::npos) << text;
        EXPECT_FALSE(On("b").HasUndownloadedData());
        EXPECT_TRUE(record.LastSaved(2222));
    }
    savedLogs = nullptr;
}

TEST_F(LoggerRack, ALoggerUnpluggedBetweenListingAndChoosingGivesTheCommandsMessage)
{
    Add("a", 1111, "Fridge 1");
    Add("b", 2222, "Fridge 2");
    Start();
    chooser.answers = {1};
    chooser.beforeAnswer = [this] { Plug("b", false); };
    MainMenu().SetupButton()->click();
    EXPECT_EQ(MessageNumbers(), Numbers{134});
    EXPECT_EQ(App().CurrentPageIndex(), 0);
    EXPECT_FALSE(On("a").IsLogging());
}

TEST_F(LoggerRack, ABrokenStateFileIsListedAsUnusableAndCannotBeChosen)
{
    Add("a", 1111, "Fridge 1");
    std::ofstream(PathOf("b")) << "not a logger\n";
    Add("c", 3333, "Freezer");
    Start();
    chooser.answers = {1};
    MainMenu().SetupButton()->click();
    ASSERT_EQ(chooser.offered.size(), 1u);
    const std::vector<AttachedLogger>& listed = chooser.offered.front();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_TRUE(listed[0].Usable);
    EXPECT_FALSE(listed[1].Usable);
    EXPECT_FALSE(listed[1].Problem.empty());
    EXPECT_TRUE(listed[2].Usable);
    EXPECT_EQ(App().CurrentPageIndex(), 0);

    chooser.answers = {2};
    MainMenu().SetupButton()->click();
    EXPECT_EQ(App().CurrentPageIndex(), 1);
    EXPECT_EQ(App().Logger().Settings.SerialNumber(), 3333u);
}

TEST_F(LoggerRack, TheCommandLinesSerialNumberChoosesWithoutAsking)
{
    struct Case {
        const char* Name;
        std::uint32_t Serial;
        bool Refused;
        std::string Says;
    };
    const Case cases[] = {
        {"attached once", 2222, false, ""},
        {"not attached", 5555, true, "No logger with serial number 000005555 is attached."},
        {"carried twice", 1111, true, "2 attached loggers have the serial number 000001111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Add("a", 1111, "Fridge 1");
        Add("b", 2222, "Fridge 2");
        Add("c", 1111, "Fridge 3");
        prompter.shown.clear();
        LoggerSelector selector;
        selector.Serial = c.Serial;
        Start(selector);
        MainMenu().SetupButton()->click();
        EXPECT_TRUE(chooser.offered.empty());
        if (c.Refused) {
            EXPECT_EQ(App().CurrentPageIndex(), 0);
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].Text.rfind(c.Says, 0), 0u) << prompter.shown[0].Text;
        } else {
            EXPECT_EQ(App().CurrentPageIndex(), 1);
            EXPECT_EQ(App().Logger().Settings.SerialNumber(), c.Serial);
        }
    }
}

// The dialog itself, answered as a user would.
TEST(LoggerChooserDialog, ListsEveryLoggerAndOffersOnlyTheUsableOnes)
{
    std::vector<AttachedLogger> loggers(3);
    loggers[0].Problem = "the state file is damaged";
    for (std::size_t i : {1u, 2u}) {
        loggers[i].Usable = true;
        loggers[i].Settings = StoppedLogger(1);
        loggers[i].Settings.SetSerialNumber(static_cast<std::uint32_t>(i * 1111));
    }
    loggers[2].Settings.SetLoggerName("K\xfchlraum");

    CQtLoggerChooserDialog chooser;
    struct Seen {
        int Rows = 0;
        QString Serial, Name, State;
        bool FirstEnabled = true;
    } seen;
    const auto answer = [&seen](bool accept, int row) {
        QTimer::singleShot(0, [&seen, accept, row] {
            auto* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QTreeWidget*>();
            seen.Rows = list->topLevelItemCount();
            seen.FirstEnabled = (list->topLevelItem(0)->flags() & Qt::ItemIsEnabled) != 0;
            seen.Serial = list->topLevelItem(2)->text(0);
            seen.Name = list->topLevelItem(2)->text(1);
            seen.State = list->topLevelItem(0)->text(3);
            if (row >= 0)
                list->setCurrentItem(list->topLevelItem(row));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    };
    answer(true, 2);
    EXPECT_EQ(chooser.Choose(loggers), std::optional<std::size_t>(2));
    EXPECT_EQ(seen.Rows, 3);
    EXPECT_FALSE(seen.FirstEnabled);
    EXPECT_EQ(seen.Serial, "000002222");
    EXPECT_EQ(seen.Name, QString::fromUtf8("K\xc3\xbchlraum"));
    EXPECT_EQ(seen.State, "Unusable: the state file is damaged");

    // Nothing could be read from an unusable logger: its row says where it is
    // attached, and leaves no column blank.
    loggers[0].Location = "/racks/cold room/b.sim";
    QStringList unusableRow;
    QTimer::singleShot(0, [&unusableRow] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        const QTreeWidgetItem* row = dialog->findChild<QTreeWidget*>()->topLevelItem(0);
        for (int column = 0; column < row->columnCount(); ++column)
            unusableRow << row->text(column);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(chooser.Choose(loggers), std::nullopt);
    EXPECT_EQ(unusableRow, (QStringList{"-", "-", "-",
                                        "Unusable: the state file is damaged (/racks/cold room/b.sim)"}));
    // The first usable logger is offered; OK takes it.
    answer(true, -1);
    EXPECT_EQ(chooser.Choose(loggers), std::optional<std::size_t>(1));
    answer(false, 2);
    EXPECT_EQ(chooser.Choose(loggers), std::nullopt);
}

} // namespace

namespace {

// ---- The main menu's list of attached loggers --------------------------------

TEST_F(LoggerRack, TheMainMenuListsTheLoggersAsTheyArriveAndLeave)
{
    Start();
    QLabel* line = MainMenu().AttachedLabel();
    CAttachedMonitor& monitor = *App().AttachedMonitor();
    const QString model = QString::fromLatin1(ModelName(1).data(), static_cast<qsizetype>(ModelName(1).size()));
    monitor.Step();
    EXPECT_TRUE(line->isVisibleTo(&MainMenu()));
    EXPECT_EQ(line->text(), "No logger attached");

    Add("a", 1111, "Fridge 1");
    monitor.Step();
    EXPECT_EQ(line->text(), model + "  000001111  Fridge 1");

    Add("b", 2222, "Fridge 2");
    Plug("a", false);
    monitor.Step();
    EXPECT_EQ(line->text(), model + "  000002222  Fridge 2");

    std::ofstream(PathOf("c")) << "not a logger\n";
    monitor.Step();
    EXPECT_EQ(line->text(), model + "  000002222  Fridge 2, and 1 more logger");
    ASSERT_EQ(line->toolTip().split('\n').size(), 2);
    EXPECT_TRUE(line->toolTip().split('\n')[1].startsWith("Unusable logger: ")) << line->toolTip().toStdString();

    // A rack is counted on the page, on a line of its own, and listed whole in the tip.
    Plug("a", true);
    monitor.Step();
    EXPECT_EQ(line->text(), model + "  000001111  Fridge 1, and 2 more loggers");
    EXPECT_EQ(line->toolTip().split('\n').size(), 3);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(LoggerRack, TheListIsReadOnlyOnTheMainMenuAndAfreshAfterACommand)
{
    Add("a", 1111, "Fridge 1");
    Start();
    QLabel* line = MainMenu().AttachedLabel();
    CAttachedMonitor& monitor = *App().AttachedMonitor();
    monitor.Step();
    const QString before = line->text();

    MainMenu().SetupButton()->click();
    ASSERT_EQ(App().CurrentPageIndex(), 1);
    Plug("a", false);
    monitor.Step();
    EXPECT_EQ(line->text(), before);

    // Renamed while away (as a set-up does): the menu shows the new name.
    Plug("a", true);
    Add("a", 1111, "Fridge 9");
    App().ShowPage(0);
    monitor.Step();
    EXPECT_TRUE(line->text().endsWith("000001111  Fridge 9")) << line->text().toStdString();
}

} // namespace

namespace {

// ---- Which logger a task works on ---------------------------------------------

// Gives a logger of the rack readings that are not downloaded yet.
void HoldReadings(const std::filesystem::path& state, const std::vector<std::uint8_t>& memory)
{
    std::string error;
    ASSERT_TRUE(CSimulatedLoggerFile(state).Modify(
        [&memory](SimulatedLoggerState& s) {
            s.Settings.SetReadingCount(static_cast<std::uint16_t>(memory.size()));
            s.Settings.SetStatusFlags(s.Settings.StatusFlags() | status_flag::UndownloadedData);
            s.Memory = memory;
            return true;
        },
        error))
        << error;
}

// With several loggers attached, the window names the chosen one for the whole
// task (also while a message of the task is shown), and the save dialog
// proposes a name of its own for its download; with one attached nothing
// changes. Back on the menu, the window names no logger.
TEST_F(LoggerRack, TheWindowAndTheSaveDialogNameTheLoggerChosenFromSeveral)
{
    struct Case {
        const char* Name;
        std::vector<const char*> Files; // of "a" 1111, "b" 2222 (with readings), "c" 3333
        std::optional<std::uint32_t> Serial;
        QString Title;
        QString FileName;
    };
    const Case cases[] = {
        {"chosen from three", {"a", "b", "c"}, std::nullopt, "Vantrel USB - Fridge 2 (000002222)",
         "Fridge 2 000002222 06-20-2009"},
        {"--serial among three", {"a", "b", "c"}, 2222, "Vantrel USB - Fridge 2 (000002222)",
         "Fridge 2 000002222 06-20-2009"},
        {"one attached", {"b"}, std::nullopt, "Vantrel USB", "KALMOR 06-20-2009"},
        {"--serial, one attached", {"b"}, 2222, "Vantrel USB", "KALMOR 06-20-2009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const char* f : {"a", "b", "c"})
            std::filesystem::remove(PathOf(f));
        for (const std::string f : c.Files)
            Add(f, f == "a" ? 1111 : f == "b" ? 2222 : 3333, f == "a" ? "Fridge 1" : f == "b" ? "Fridge 2" : "Freezer");
        HoldReadings(PathOf("b"), {120, 140});
        LoggerSelector selector;
        selector.Serial = c.Serial;
        Start(selector);
        prompter.shown.clear();
        files.asked.clear();
        chooser.answers = {1};
        EXPECT_EQ(App().MainFrame().windowTitle(), "Vantrel USB");

        MainMenu().StopAndDownloadButton()->click();
        ASSERT_EQ(App().CurrentPageIndex(), 5);
        EXPECT_EQ(App().MainFrame().windowTitle(), c.Title);
        // Cancel in the save dialog: the message that follows is captioned so too.
        QString titleOfTheMessage;
        prompter.whileShown = [&](const CScriptedPrompter::Shown&) {
            titleOfTheMessage = App().MainFrame().windowTitle();
        };
        static_cast<CStopInfoForm&>(*App().Page(5)).OkButton()->click();
        prompter.whileShown = nullptr;
        ASSERT_EQ(files.asked.size(), 1u);
        EXPECT_EQ(files.asked[0].Request.InitialName, c.FileName);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{std::string(msg::DownloadNotSaved.Text)});
        EXPECT_EQ(titleOfTheMessage, c.Title);
        EXPECT_EQ(App().CurrentPageIndex(), 0);
        EXPECT_EQ(App().MainFrame().windowTitle(), "Vantrel USB");

        // Through the set-up's pages, and not beyond its Cancel.
        chooser.answers = {1};
        MainMenu().SetupButton()->click();
        ASSERT_EQ(App().CurrentPageIndex(), 1);
        EXPECT_EQ(App().MainFrame().windowTitle(), c.Title);
        App().ShowPage(0);
        EXPECT_EQ(App().MainFrame().windowTitle(), "Vantrel USB");
    }
}

// A command that ends on the menu (here a running log the user keeps) does
// not leave the logger named there.
TEST_F(LoggerRack, ACommandEndingOnTheMenuLeavesNoLoggerNamed)
{
    Add("a", 1111, "Fridge 1");
    Add("b", 2222, "Fridge 2");
    Start();
    chooser.answers = {1};
    SetUpAndFinish();
    ASSERT_TRUE(On("b").IsLogging());
    App().ShowPage(0);
    prompter.shown.clear();
    prompter.answers = {MessageAnswer::No};
    chooser.answers = {1};
    MainMenu().StopAndDownloadButton()->click();
    EXPECT_EQ(MessageNumbers(), Numbers{msg::ConfirmStop.Number});
    EXPECT_EQ(App().CurrentPageIndex(), 0);
    EXPECT_EQ(App().MainFrame().windowTitle(), "Vantrel USB");
    EXPECT_TRUE(On("b").IsLogging());
}

// A logger unplugged while the stop question waits is not found, as at every
// other step: neither a failed exchange nor another logger stopped.
TEST_F(LoggerRack, ALoggerUnpluggedWhileTheStopQuestionWaitsIsNotFound)
{
    struct Case {
        const char* Name;
        std::vector<const char*> Files;
    };
    const Case cases[] = {{"one of a rack", {"a", "b"}}, {"the only one", {"b"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const char* f : {"a", "b"}) {
            std::filesystem::remove(PathOf(f));
            Plug(f, true);
        }
        for (const std::string f : c.Files)
            Add(f, f == "a" ? 1111 : 2222, f == "a" ? "Fridge 1" : "Fridge 2");
        Start();
        chooser.answers = {c.Files.size() - 1};
        SetUpAndFinish();
        ASSERT_TRUE(On("b").IsLogging());
        App().ShowPage(0);

        prompter.shown.clear();
        chooser.answers = {c.Files.size() - 1};
        // Pulled out while the question waits for its answer (Yes).
        prompter.whileShown = [this](const CScriptedPrompter::Shown& shown) {
            if (shown.Buttons == MessageButtons::YesNo)
                Plug("b", false);
        };
        MainMenu().StopAndDownloadButton()->click();
        prompter.whileShown = nullptr;
        EXPECT_EQ(MessageNumbers(), (Numbers{msg::ConfirmStop.Number, msg::NoLoggerFound.Number}));
        EXPECT_EQ(App().CurrentPageIndex(), 0);
        Plug("b", true);
        EXPECT_TRUE(On("b").IsLogging());
        if (c.Files.size() > 1) {
            EXPECT_FALSE(On("a").IsLogging());
        }
    }
}

// Started for one logger of a rack, the program says so on the menu: that
// logger, or that it is not attached, and not the rest of the rack, which the
// tip still lists.
TEST_F(LoggerRack, TheMainMenuShowsTheOneLoggerTheCommandLineChose)
{
    Add("a", 1111, "Fridge 1");
    Add("b", 2222, "Fridge 2");
    Add("c", 3333, "Freezer");
    LoggerSelector selector;
    selector.Serial = 2222;
    Start(selector);
    QLabel* line = MainMenu().AttachedLabel();
    CAttachedMonitor& monitor = *App().AttachedMonitor();
    monitor.Step();
    EXPECT_EQ(line->text(), "Working with Fridge 2 (000002222) alone");
    EXPECT_EQ(line->toolTip().split('\n').size(), 3);
    Plug("b", false);
    monitor.Step();
    EXPECT_EQ(line->text(), "Working with 000002222 alone: not attached");
}

// --index is the logger at that place when the program starts: a logger
// plugged in later that the bus lists before it never takes its place. A
// serial number carried twice keeps the program to where the logger was.
TEST_F(LoggerRack, TheCommandLinesIndexMeansTheLoggerAtThatPlaceAtTheStart)
{
    struct Case {
        const char* Name;
        std::uint32_t Serial; // of "c", beside "b" 2222
        std::uint32_t Index;
        std::string Error; // empty: resolved, and "c" is set up
    };
    const Case cases[] = {
        {"a serial number of its own", 3333, 1, ""},
        {"a serial number carried twice", 2222, 1, ""},
        {"no logger there", 3333, 5, "no logger at index 5 (2 are attached)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const char* f : {"a", "b", "c"})
            std::filesystem::remove(PathOf(f));
        Add("b", 2222, "Fridge 2");
        Add("c", c.Serial, "Freezer");
        LoggerSelector selector;
        selector.Index = c.Index;
        Start(selector);
        std::string error;
        EXPECT_EQ(Picker().ResolveIndex(error), c.Error.empty());
        EXPECT_EQ(error, c.Error);
        if (!c.Error.empty())
            continue;
        EXPECT_FALSE(Picker().Selector().Index);
        EXPECT_EQ(Picker().Selector().Serial.has_value(), c.Serial != 2222);
        // Listed first from now on.
        Add("a", 1111, "Fridge 1");
        prompter.shown.clear();
        SetUpAndFinish();
        EXPECT_TRUE(chooser.offered.empty());
        EXPECT_TRUE(prompter.shown.empty());
        EXPECT_TRUE(On("c").IsLogging());
        EXPECT_FALSE(On("a").IsLogging());
        EXPECT_FALSE(On("b").IsLogging());
    }
    // An unusable logger at that place is refused with its reason.
    std::ofstream(PathOf("a")) << "not a logger\n";
    LoggerSelector selector;
    selector.Index = 0;
    Start(selector);
    std::string error;
    EXPECT_FALSE(Picker().ResolveIndex(error));
    EXPECT_EQ(error.rfind("the logger at index 0 cannot be used: ", 0), 0u) << error;
}

} // namespace
