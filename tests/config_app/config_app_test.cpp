#include "desktop/about_dialog.h"
#include "config_app/app_harness.h"
#include "config_app/vantrel_usb_view.h"
#include "logger/messages.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using Pages = std::vector<int>;
using Numbers = std::vector<int>;

class ConfigApp : public testing::Test {
protected:
    CVantrelUSBView& MainMenu() { return static_cast<CVantrelUSBView&>(*h.App().Page(0)); }
    bool LoggerIsLogging() { return h.State().Settings.IsLogging(); }

    CAppHarness h;
};

// ---- Start-up and the page table -------------------------------------------

TEST_F(ConfigApp, StartsOnTheMainMenuWithoutTalkingToTheLogger)
{
    h.Start();
    EXPECT_EQ(h.Frame().windowTitle(), "Vantrel USB");
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
    EXPECT_EQ(h.VisiblePages(), Pages{0});
    for (int i = 0; i < CVantrelUSBApp::kPageCount; ++i)
        EXPECT_EQ(h.App().Page(i) == nullptr, i == 9) << "slot " << i;
    EXPECT_EQ(h.DriverCalls(), 0);
    EXPECT_TRUE(h.prompter.shown.empty());
}

TEST_F(ConfigApp, WindowHasFixedSizeTheTwoMenusAndNoBars)
{
    h.Start();
    CMainFrame& frame = h.Frame();
    EXPECT_EQ(frame.minimumSize(), frame.maximumSize());
    EXPECT_EQ(frame.ClientArea()->size(), h.App().Page(0)->PageSize());
    EXPECT_FALSE(frame.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(frame.SetupAction()->text(), "&Set up and Start...");
    EXPECT_EQ(frame.StopAndDownloadAction()->text(), "Stop and &Download...");
    EXPECT_EQ(frame.ViewPreviousGraphAction()->text(), "&View Previous Graph...");
    EXPECT_EQ(frame.CurrentStatusAction()->text(), "&Current Status...");
    EXPECT_EQ(frame.ExitAction()->text(), "E&xit");
    EXPECT_EQ(frame.AboutAction()->text(), "&About Vantrel USB...");
    EXPECT_EQ(frame.findChildren<QToolBar*>().size(), 0);
    EXPECT_EQ(frame.findChild<QStatusBar*>(), nullptr);
}

TEST_F(ConfigApp, ShowPageIgnoresIndicesThatNameNoPage)
{
    h.Start();
    int updates = 0;
    for (int i = 0; i < CVantrelUSBApp::kPageCount; ++i)
        if (CFormPage* p = h.App().Page(i))
            QObject::connect(p, &CFormPage::updated, [&updates] { ++updates; });
    for (int index : {20, 21, 1000, 9, -1}) {
        EXPECT_EQ(h.App().ShowPage(index), nullptr) << index;
        EXPECT_EQ(h.App().CurrentPageIndex(), 0);
        EXPECT_EQ(h.VisiblePages(), Pages{0});
    }
    // The visible page again: returned, but nothing is refreshed.
    EXPECT_EQ(h.App().ShowPage(0), h.App().Page(0));
    EXPECT_EQ(updates, 0);
}

TEST_F(ConfigApp, ShowPageSwitchesAndRefreshesEveryPageOnceInTableOrder)
{
    h.Start();
    const QSize frameSize = h.Frame().size();
    std::vector<int> order;
    for (int i = 0; i < CVantrelUSBApp::kPageCount; ++i)
        if (CFormPage* p = h.App().Page(i))
            QObject::connect(p, &CFormPage::updated, [&order, i] { order.push_back(i); });
    Pages expectedOrder;
    for (int i = 0; i < CVantrelUSBApp::kPageCount; ++i)
        if (i != 9)
            expectedOrder.push_back(i);

    int shown = 0;
    for (int k = 1; k < CVantrelUSBApp::kPageCount; ++k) {
        if (k == 9)
            continue;
        order.clear();
        EXPECT_EQ(h.App().ShowPage(k), h.App().Page(shown)) << k;
        EXPECT_EQ(h.App().CurrentPageIndex(), k);
        EXPECT_EQ(h.VisiblePages(), Pages{k});
        EXPECT_EQ(h.App().Page(k)->geometry(), h.Frame().ClientArea()->rect()) << k;
        EXPECT_EQ(h.Frame().size(), frameSize);
        EXPECT_EQ(order, expectedOrder) << k;
        // The logger commands belong to the main menu alone; Exit and About are always there.
        EXPECT_FALSE(h.Frame().SetupAction()->isEnabled());
        EXPECT_FALSE(h.Frame().CurrentStatusAction()->isEnabled());
        EXPECT_TRUE(h.Frame().ExitAction()->isEnabled());
        EXPECT_TRUE(h.Frame().AboutAction()->isEnabled());
        shown = k;
    }
    EXPECT_EQ(h.App().ShowPage(0), h.App().Page(19));
    for (QAction* a : {h.Frame().SetupAction(), h.Frame().StopAndDownloadAction(),
                       h.Frame().ViewPreviousGraphAction(), h.Frame().CurrentStatusAction()})
        EXPECT_TRUE(a->isEnabled());
}

TEST_F(ConfigApp, EverySetupPageWithCancelLeadsBackToTheMainMenuWithoutTheLogger)
{
    h.Start();
    for (int index = 1; index < CVantrelUSBApp::kPageCount; ++index) {
        if (index == 5 || index == 6 || index == CVantrelUSBApp::kUnusedPage)
            continue;
        ASSERT_NE(h.App().Page(index), nullptr) << index;
        h.App().ShowPage(index);
        QPushButton* cancel = nullptr;
        for (QPushButton* b : h.App().Page(index)->findChildren<QPushButton*>())
            if (b->text() == "&Cancel")
                cancel = b;
        if (index == 4) {
            EXPECT_EQ(cancel, nullptr); // the summary page has only "OK"
            continue;
        }
        ASSERT_NE(cancel, nullptr) << index;
        cancel->click();
        EXPECT_EQ(h.App().CurrentPageIndex(), 0) << index;
    }
    EXPECT_EQ(h.DriverCalls(), 0);
}

TEST(AboutBox, NamesTheProgramVersionNoticeAndContact)
{
    CAboutDialog about;
    EXPECT_EQ(about.windowTitle(), "About Vantrel USB");
    QStringList texts;
    for (const QLabel* l : about.findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("Vantrel USB Version 5.01"));
    EXPECT_TRUE(texts.filter("Copyright").size() == 1);
    EXPECT_TRUE(texts.filter("Telephone").size() == 1 && texts.filter("Fax").size() == 1);
}

// ---- The logger commands ----------------------------------------------------

TEST_F(ConfigApp, WithoutALoggerEveryLoggerCommandShows134AndStays)
{
    h.Start();
    const std::vector<std::function<void()>> commands{
        [&] { MainMenu().SetupButton()->click(); },
        [&] { MainMenu().StopAndDownloadButton()->click(); },
        [&] { h.Frame().CurrentStatusAction()->trigger(); },
        [&] { h.Frame().SetupAction()->trigger(); },
        [&] { h.Frame().StopAndDownloadAction()->trigger(); },
    };
    for (const auto& command : commands) {
        h.prompter.shown.clear();
        command();
        EXPECT_EQ(h.MessageNumbers(), Numbers{134});
        EXPECT_EQ(h.App().CurrentPageIndex(), 0);
    }
}

struct SetupRoute {
    int TypeCode;
    int Page;
};

TEST_F(ConfigApp, SetUpOpensTheFirstSetupPageOfTheLoggerType)
{
    h.Start();
    for (const SetupRoute r : {SetupRoute{1, 1}, {3, 1}, {4, 8}, {7, 8}, {130, 8}, {8, 11}, {11, 14}, {10, 16},
                               {13, 1}}) {
        h.Attach(StoppedLogger(r.TypeCode));
        h.App().ShowPage(0);
        MainMenu().SetupButton()->click();
        EXPECT_EQ(h.App().CurrentPageIndex(), r.Page) << "type " << r.TypeCode;
    }
    EXPECT_TRUE(h.prompter.shown.empty());
}

TEST_F(ConfigApp, BatteryWarningThenTheSetupGoesOn)
{
    LoggerSettings s = StoppedLogger(1);
    s.SetStatusFlags(status_flag::BatteryLow | status_flag::BatteryCritical);
    h.Attach(s);
    h.Start();
    MainMenu().SetupButton()->click();
    EXPECT_EQ(h.MessageNumbers(), Numbers{140});
    EXPECT_EQ(h.prompter.shown[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(h.App().CurrentPageIndex(), 1);
}

TEST_F(ConfigApp, SensorErrorIsReportedAndTheCommandGoesOn)
{
    LoggerSettings s = StoppedLogger(3);
    s.SetStatusFlags(status_flag::SensorError);
    h.Attach(s);
    h.Start();
    MainMenu().StopAndDownloadButton()->click();
    EXPECT_EQ(h.MessageNumbers(), Numbers{147});
    EXPECT_EQ(h.App().CurrentPageIndex(), 5);
}

TEST_F(ConfigApp, PushButtonLoggerAsks176AndStopsOnlyOnYes)
{
    LoggerSettings s = StoppedLogger(12);
    s.SetPushButtonStart(true);
    s.SetLogging(true);
    h.Attach(s);
    h.Start();

    h.prompter.answers = {MessageAnswer::No};
    MainMenu().SetupButton()->click();
    EXPECT_EQ(h.MessageNumbers(), Numbers{176});
    EXPECT_EQ(h.prompter.shown[0].Buttons, MessageButtons::YesNo);
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
    EXPECT_TRUE(LoggerIsLogging());

    h.prompter.answers = {MessageAnswer::Yes};
    MainMenu().SetupButton()->click();
    EXPECT_EQ(h.App().CurrentPageIndex(), 1);
    EXPECT_FALSE(LoggerIsLogging());
    EXPECT_FALSE(h.App().Logger().Settings.IsLogging()); // read back from the logger
}

TEST_F(ConfigApp, UndownloadedReadingsAsk133BeforeTheSetup)
{
    LoggerSettings s = StoppedLogger(1);
    s.SetStatusFlags(status_flag::UndownloadedData);
    s.SetReadingCount(10);
    h.Attach(s, std::vector<std::uint8_t>(10, 100));
    h.Start();

    h.prompter.answers = {MessageAnswer::Cancel};
    MainMenu().SetupButton()->click();
    EXPECT_EQ(h.MessageNumbers(), Numbers{133});
    EXPECT_EQ(h.prompter.shown[0].Buttons, MessageButtons::OkCancel);
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);

    h.prompter.answers = {MessageAnswer::Ok};
    MainMenu().SetupButton()->click();
    EXPECT_EQ(h.App().CurrentPageIndex(), 1);
}

struct RunningLogCase {
    const char* Name;
    bool DelayedStart;
    int SetupQuestion;
    int StopQuestion;
    MessageIcon StopIcon;
};

TEST_F(ConfigApp, RunningLogAsksTheRightQuestionForEachCommand)
{
    const RunningLogCase cases[] = {
        {"logging", false, 130, 138, MessageIcon::Question},
        {"delayed start", true, 131, 146, MessageIcon::Question},
    };
    h.Start();
    for (const RunningLogCase& c : cases) {
        LoggerSettings s = StoppedLogger(1);
        s.SetLogging(true);
        if (c.DelayedStart)
            s.SetStartDelay(3600);
        for (const bool setup : {true, false}) {
            h.Attach(s);
            h.App().ShowPage(0);
            h.prompter.shown.clear();
            h.prompter.answers = {MessageAnswer::No};
            QPushButton* button = setup ? MainMenu().SetupButton() : MainMenu().StopAndDownloadButton();
            button->click();
            ASSERT_EQ(h.MessageNumbers(), Numbers{setup ? c.SetupQuestion : c.StopQuestion}) << c.Name;
            EXPECT_EQ(h.prompter.shown[0].Icon, setup ? MessageIcon::Warning : c.StopIcon) << c.Name;
            EXPECT_EQ(h.App().CurrentPageIndex(), 0) << c.Name;
            EXPECT_TRUE(LoggerIsLogging()) << c.Name;

            h.prompter.answers = {MessageAnswer::Yes};
            button->click();
            EXPECT_EQ(h.App().CurrentPageIndex(), setup ? 1 : 5) << c.Name;
            EXPECT_FALSE(LoggerIsLogging()) << c.Name;
            EXPECT_EQ(h.State().Settings.StartDelay(), 0u) << c.Name;
        }
    }
}

TEST_F(ConfigApp, StoppedLoggerGoesStraightToTheStopPage)
{
    LoggerSettings s = StoppedLogger(1);
    s.SetReadingCount(3);
    h.Attach(s, {100, 101, 102});
    h.Start();
    MainMenu().StopAndDownloadButton()->click();
    EXPECT_TRUE(h.prompter.shown.empty());
    EXPECT_EQ(h.App().CurrentPageIndex(), 5);
}

TEST_F(ConfigApp, AStopThatFailsLeavesTheMainMenu)
{
    LoggerSettings s = StoppedLogger(1);
    s.SetLogging(true);
    // Reads of settings take two reads and pass; the write's acknowledgement,
    // after two stray bytes, needs a third and times out.
    SimulatedFaults faults;
    faults.StrayBytes = 2;
    faults.TimeoutOnRead = 3;
    h.Start();
    for (const bool setup : {true, false}) {
        h.Attach(s, {}, faults);
        h.prompter.shown.clear();
        h.prompter.answers = {MessageAnswer::Yes};
        (setup ? MainMenu().SetupButton() : MainMenu().StopAndDownloadButton())->click();
        EXPECT_EQ(h.MessageNumbers(), (Numbers{setup ? 130 : 138, 135}));
        EXPECT_EQ(h.App().CurrentPageIndex(), 0);
    }
}

TEST_F(ConfigApp, ExpiredCarbonMonoxideSensorShows171AndSkipsTheCalibrationCheck)
{
    LoggerSettings s = StoppedLogger(9);
    s.SetSensorLife(1, 1, 106, 24); // expired at the end of 2007
    s.SetCalDate(1, 1, 106, 12);    // overdue as well, but not looked at
    h.Attach(s);
    h.Start();
    MainMenu().SetupButton()->click();
    EXPECT_EQ(h.MessageNumbers(), Numbers{171});
    EXPECT_EQ(h.App().CurrentPageIndex(), 14);

    // With a sensor still in its life, the calibration date is checked.
    s.SetSensorLife(1, 1, 109, 24);
    h.Attach(s);
    h.App().ShowPage(0);
    h.prompter.shown.clear();
    MainMenu().SetupButton()->click();
    EXPECT_EQ(h.MessageNumbers(), Numbers{173});
}

TEST_F(ConfigApp, CurrentStatusShowsNoWarnings)
{
    LoggerSettings s = StoppedLogger(9);
    s.SetStatusFlags(status_flag::BatteryCritical | status_flag::SensorError);
    s.SetSensorLife(1, 1, 106, 24);
    h.Attach(s);
    h.Start();
    h.Frame().CurrentStatusAction()->trigger();
    EXPECT_TRUE(h.prompter.shown.empty());
    EXPECT_EQ(h.App().CurrentPageIndex(), 6);
}

// ---- View previous graph ----------------------------------------------------

TEST_F(ConfigApp, ViewPreviousGraphAsksForAnExistingDownloadFile)
{
    h.Start();
    MainMenu().ViewPreviousGraphButton()->click();
    ASSERT_EQ(h.files.asked.size(), 1u);
    const CScriptedFileDialogs::Asked& asked = h.files.asked[0];
    EXPECT_FALSE(asked.Save);
    EXPECT_TRUE(asked.Request.MustExist);
    EXPECT_EQ(asked.Request.DefaultSuffix, "txt");
    EXPECT_EQ(QtFilterText(asked.Request.Filters), "VantrelUSB Download File (*.txt);;All Files (*)");
    // Cancelled: nothing is started and nothing is said.
    EXPECT_TRUE(h.launcher.launches.empty());
    EXPECT_TRUE(h.prompter.shown.empty());
    EXPECT_EQ(h.DriverCalls(), 0);
}

TEST_F(ConfigApp, ViewPreviousGraphStartsTheGraphProgramWithThePathAsOneArgument)
{
    h.Start();
    const QString path = h.folder.filePath("june readings, cold room.txt");
    h.files.answers = {path};
    h.Frame().ViewPreviousGraphAction()->trigger();
    ASSERT_EQ(h.launcher.launches.size(), 1u);
    EXPECT_EQ(h.launcher.launches[0].Program, "VantrelGraph");
    EXPECT_EQ(h.launcher.launches[0].Arguments, QStringList{path});
    EXPECT_TRUE(h.prompter.shown.empty());
}

TEST_F(ConfigApp, ViewPreviousGraphWithoutTheGraphProgramShows129)
{
    h.Start();
    h.launcher.programPresent = false;
    h.files.answers = {h.folder.filePath("a.txt")};
    MainMenu().ViewPreviousGraphButton()->click();
    EXPECT_EQ(h.MessageNumbers(), Numbers{129});
    EXPECT_EQ(h.App().CurrentPageIndex(), 0);
}

} // namespace
