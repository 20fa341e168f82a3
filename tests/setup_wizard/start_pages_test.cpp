// The display, storage and start pages, the delay of a start time and the
// commit to the logger.

#include "logger/messages.h"
#include "setup_wizard/start_pages.h"
#include "wizard_fixture.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

using namespace wizard_page;

CalendarTime At(int y, int mo, int d, int h, int mi, int s = 0) { return {y, mo, d, h, mi, s}; }

// Start delays on a wall clock with daylight saving ---------------------------

// The local time zone of the C library, set for a while and put back after.
class CScopedTimeZone {
public:
    explicit CScopedTimeZone(const char* zone)
    {
        if (const char* tz = std::getenv("TZ"))
            saved_ = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~CScopedTimeZone()
    {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    CScopedTimeZone(const CScopedTimeZone&) = delete;
    CScopedTimeZone& operator=(const CScopedTimeZone&) = delete;

private:
    std::optional<std::string> saved_;
};

class DaylightSavingTest : public ::testing::Test {
private:
    CScopedTimeZone zone_{"Europe/Berlin"};
};

// The computer's zone, at a moment in one or the other pass of a repeated hour.
class CZoneAtPass final : public LocalTimeZone {
public:
    explicit CZoneAtPass(int offsetNow) : offsetNow_(offsetNow) {}
    int OffsetAt(std::int64_t instant) const override { return system_.OffsetAt(instant); }
    int OffsetNow() const override { return offsetNow_; }

private:
    CSystemTimeZone system_;
    int offsetNow_;
};

struct DelayCase {
    const char* Name;
    CalendarTime Now, Start;
    std::int64_t Seconds;
    CalendarTime WallStart;
};

TEST_F(DaylightSavingTest, TheDelayCountsTheSecondsThatReallyPass)
{
    // Clocks go forward at 02:00 on 28 March 2027 and back at 03:00 on 31 October 2027.
    const DelayCase cases[] = {
        {"an ordinary day ahead", At(2027, 6, 15, 10, 0), At(2027, 6, 16, 10, 0), 86400, At(2027, 6, 16, 10, 0)},
        {"two minutes ago", At(2027, 6, 15, 10, 0), At(2027, 6, 15, 9, 58), -120, At(2027, 6, 15, 9, 58)},
        {"across the spring change", At(2027, 3, 28, 1, 0), At(2027, 3, 28, 3, 30), 5400, At(2027, 3, 28, 3, 30)},
        {"a day across spring", At(2027, 3, 27, 12, 0), At(2027, 3, 28, 12, 0), 82800, At(2027, 3, 28, 12, 0)},
        // A time the clock skips starts as far after the change as it lies
        // after 02:00, and the logger's start fields show the clock then.
        {"in the spring gap", At(2027, 3, 28, 1, 0), At(2027, 3, 28, 2, 30), 5400, At(2027, 3, 28, 3, 30)},
        {"across the autumn change", At(2027, 10, 31, 1, 30), At(2027, 10, 31, 3, 30), 10800,
         At(2027, 10, 31, 3, 30)},
        {"a day across autumn", At(2027, 10, 30, 12, 0), At(2027, 10, 31, 12, 0), 90000, At(2027, 10, 31, 12, 0)},
        {"the repeated hour's first pass", At(2027, 10, 31, 1, 30), At(2027, 10, 31, 2, 30), 3600,
         At(2027, 10, 31, 2, 30)},
    };
    const CSystemTimeZone zone;
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const StartDelay d = ComputeStartDelay(c.Start, c.Now, zone);
        EXPECT_EQ(d.Seconds, c.Seconds);
        EXPECT_EQ(d.WallStart, c.WallStart);
    }
}

TEST_F(DaylightSavingTest, InTheRepeatedHourNowIsTheComputersPassAndTheStartTheNextOneToCome)
{
    const CalendarTime now = At(2027, 10, 31, 2, 10);
    const CZoneAtPass secondPass(3600);
    EXPECT_EQ(ComputeStartDelay(At(2027, 10, 31, 2, 30), now, secondPass).Seconds, 1200);
    EXPECT_EQ(ComputeStartDelay(At(2027, 10, 31, 3, 0), now, secondPass).Seconds, 3000);
    EXPECT_EQ(ComputeStartDelay(At(2027, 10, 31, 2, 5), now, secondPass).Seconds, -300);
    EXPECT_EQ(ComputeStartDelay(At(2027, 10, 31, 12, 0), now, secondPass).Seconds, 35400);

    const CZoneAtPass firstPass(7200);
    EXPECT_EQ(ComputeStartDelay(At(2027, 10, 31, 2, 30), now, firstPass).Seconds, 1200);
    EXPECT_EQ(ComputeStartDelay(At(2027, 10, 31, 12, 0), now, firstPass).Seconds, 39000);
    // 02:05 comes round again once the clocks have gone back.
    EXPECT_EQ(ComputeStartDelay(At(2027, 10, 31, 2, 5), now, firstPass).Seconds, 3300);
}

TEST_F(DaylightSavingTest, AClockWithoutDaylightSavingCountsWallSeconds)
{
    const CNoDaylightSaving zone;
    EXPECT_EQ(ComputeStartDelay(At(2027, 3, 28, 3, 30), At(2027, 3, 28, 1, 0), zone).Seconds, 9000);
    EXPECT_EQ(ComputeStartDelay(At(2027, 10, 31, 3, 30), At(2027, 10, 31, 1, 30), zone).Seconds, 7200);
}

struct AfterCase {
    const char* Name;
    CalendarTime Now;
    std::int64_t Seconds;
    std::optional<CalendarTime> Start; // none: the second pass of the repeated hour
};

TEST_F(DaylightSavingTest, AStartSecondsFromNowIsTheWallTimeTheClockThenShows)
{
    const AfterCase cases[] = {
        {"an ordinary day", At(2027, 6, 15, 10, 0), 86400, At(2027, 6, 16, 10, 0)},
        {"before the spring change", At(2027, 3, 28, 1, 0), 1800, At(2027, 3, 28, 1, 30)},
        {"onto the spring change", At(2027, 3, 28, 1, 30), 1800, At(2027, 3, 28, 3, 0)},
        {"two hours across spring", At(2027, 3, 28, 1, 0), 7200, At(2027, 3, 28, 4, 0)},
        {"a day across spring", At(2027, 3, 27, 12, 0), 86400, At(2027, 3, 28, 13, 0)},
        {"into the repeated hour's first pass", At(2027, 10, 31, 1, 30), 3600, At(2027, 10, 31, 2, 30)},
        {"into the repeated hour's second pass", At(2027, 10, 31, 1, 30), 7200, std::nullopt},
        {"three hours across autumn", At(2027, 10, 31, 1, 30), 10800, At(2027, 10, 31, 3, 30)},
        {"a day across autumn", At(2027, 10, 30, 12, 0), 86400, At(2027, 10, 31, 11, 0)},
    };
    const CSystemTimeZone zone;
    for (const AfterCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(StartTimeAfter(c.Now, c.Seconds, zone), c.Start);
    }
}

TEST_F(DaylightSavingTest, AStartInTheSecondPassIsNamedWhenTheFirstIsPast)
{
    // Now is 02:10 after the clocks went back: 02:30 comes only once more.
    const CZoneAtPass secondPass(3600);
    EXPECT_EQ(StartTimeAfter(At(2027, 10, 31, 2, 10), 1200, secondPass), At(2027, 10, 31, 2, 30));
    const CZoneAtPass firstPass(7200);
    EXPECT_EQ(StartTimeAfter(At(2027, 10, 31, 2, 10), 1200, firstPass), At(2027, 10, 31, 2, 30));
    EXPECT_EQ(StartTimeAfter(At(2027, 10, 31, 2, 10), 3600, firstPass), std::nullopt);

    const CNoDaylightSaving plain;
    EXPECT_EQ(StartTimeAfter(At(2027, 3, 28, 1, 0), 7200, plain), At(2027, 3, 28, 3, 0));
}

// The start page ---------------------------------------------------------------

TEST_F(WizardTest, FinishWithUntouchedPickersStartsAtOnce)
{
    Attach(1);
    session.StartClockFlag = true;
    CSetupStartLogic page(session);
    page.Refresh();
    EXPECT_TRUE(page.ClockRunning);
    EXPECT_EQ(page.Pickers.Start(), kWizardNow);
    EXPECT_EQ(page.Pickers.EarliestDate, At(2027, 6, 15, 0, 0));
    // The pickers showed the clock a moment ago.
    clock.Set(At(2027, 6, 15, 10, 0, 1));
    EXPECT_EQ(page.Finish(), StepResult::Show(Summary));
    EXPECT_FALSE(page.ClockRunning);
    EXPECT_FALSE(session.StartClockFlag);
    EXPECT_TRUE(prompter.shown.empty());

    const LoggerSettings s = OnLogger();
    EXPECT_TRUE(s.IsLogging());
    EXPECT_EQ(s.StartDelay(), 0u);
    EXPECT_EQ((CalendarTime{2000 + s.StartYear(), s.StartMonth(), s.StartDay(), s.StartHour(), s.StartMinute(),
                            s.StartSecond()}),
              kWizardNow);
}

TEST_F(WizardTest, AStartTimeIsCheckedAndBecomesTheDelay)
{
    struct Case {
        const char* Name;
        CalendarTime Start;
        bool Refused;
        std::uint32_t Delay;
    };
    const Case cases[] = {
        {"two minutes ago", At(2027, 6, 15, 9, 58), true, 0},
        {"two seconds ago", At(2027, 6, 15, 9, 59, 58), true, 0},
        {"two minutes ahead", At(2027, 6, 15, 10, 2), false, 120},
        {"a day ahead", At(2027, 6, 16, 10, 0), false, 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Attach(3);
        prompter.shown.clear();
        CSetupStartLogic page(session);
        page.Refresh();
        page.Pickers.Date = c.Start;
        page.Pickers.Time = c.Start;
        page.OnPickerChanged();
        const StepResult r = page.Finish();
        const LoggerSettings s = OnLogger();
        if (c.Refused) {
            EXPECT_EQ(r, StepResult::Stay());
            EXPECT_EQ(prompter.Texts(), std::vector<std::string>{std::string(msg::StartTimeInPast.Text)});
            EXPECT_TRUE(recorder.SettingsWrites().empty());
            EXPECT_FALSE(s.IsLogging());
        } else {
            EXPECT_EQ(r, StepResult::Show(Summary));
            EXPECT_TRUE(s.IsLogging());
            EXPECT_EQ(s.StartDelay(), c.Delay);
            EXPECT_EQ(s.StartHour(), c.Start.Hour);
            EXPECT_EQ(s.StartMinute(), c.Start.Minute);
            EXPECT_EQ(s.StartDay(), c.Start.Day);
        }
    }
}

// The logger keeps the start year in two digits, read back as 1970 to 2069: a
// later start would come back a century early, so neither start page takes it.
TEST_F(WizardTest, AStartAfterTheLastYearTheLoggerReadsBackIsRefused)
{
    struct Case {
        const char* Name;
        int Type;
        CalendarTime Start;
        bool Refused;
    };
    const Case cases[] = {
        {"start page, last second of 2069", 3, At(2069, 12, 31, 23, 59, 59), false},
        {"start page, first second of 2070", 3, At(2070, 1, 1, 0, 0, 0), true},
        {"push-button page, first second of 2070", 12, At(2070, 1, 1, 0, 0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Attach(c.Type);
        prompter.shown.clear();
        StepResult r;
        if (c.Type == 12) {
            CSetupPushToStartLogic page(session);
            page.Refresh();
            page.Pickers.Date = c.Start;
            page.Pickers.Time = c.Start;
            page.OnPickerChanged();
            r = page.Finish();
        } else {
            CSetupStartLogic page(session);
            page.Refresh();
            page.Pickers.Date = c.Start;
            page.Pickers.Time = c.Start;
            page.OnPickerChanged();
            r = page.Finish();
        }
        const LoggerSettings s = OnLogger();
        if (c.Refused) {
            EXPECT_EQ(r, StepResult::Stay());
            EXPECT_EQ(prompter.Texts(), std::vector<std::string>{std::string(msg::StartYearBeyondLogger.Text)});
            EXPECT_TRUE(recorder.SettingsWrites().empty());
            EXPECT_FALSE(s.IsLogging());
        } else {
            EXPECT_EQ(r, StepResult::Show(Summary));
            EXPECT_TRUE(prompter.Texts().empty());
            EXPECT_EQ(s.StartYear(), 69);
            EXPECT_EQ(logger.StartTime().Year, 2069);
        }
    }
}

TEST_F(WizardTest, AStartAcrossTheSpringChangeIsNotAnHourLate)
{
    // The computer's clock and zone: 01:00 on the morning the clocks go forward.
    const CScopedTimeZone europe("Europe/Berlin");
    Attach(1);
    CFixedClock computer(At(2027, 3, 28, 1, 0));
    CSystemTimeZone berlin;
    CWizardSession local(logger, link, prompter, computer, berlin);
    CSetupStartLogic page(local);
    page.Refresh();
    page.Pickers.Time = At(2027, 3, 28, 2, 30);
    page.OnPickerChanged();
    EXPECT_EQ(page.Finish(), StepResult::Show(Summary));
    const LoggerSettings s = OnLogger();
    EXPECT_EQ(s.StartDelay(), 5400u);
    EXPECT_EQ(s.StartHour(), 3);
    EXPECT_EQ(s.StartMinute(), 30);
}

TEST_F(WizardTest, ThePickersFollowTheClockUntilTheUserChangesOne)
{
    Attach(1);
    CSetupStartLogic page(session);
    page.Refresh();
    EXPECT_FALSE(page.ClockRunning);
    page.OnClockTick();
    clock.Set(At(2027, 6, 15, 23, 59, 59));
    page.OnClockTick();
    EXPECT_EQ(page.Pickers.Start(), kWizardNow) << "the clock was not running";

    session.StartClockFlag = true;
    page.Refresh();
    clock.Set(At(2027, 6, 16, 0, 0, 4));
    page.OnClockTick();
    EXPECT_EQ(page.Pickers.Start(), At(2027, 6, 16, 0, 0, 4));
    EXPECT_EQ(page.Pickers.EarliestDate, At(2027, 6, 16, 0, 0));
    page.OnPickerChanged();
    EXPECT_FALSE(page.ClockRunning);
    EXPECT_FALSE(session.StartClockFlag);
    clock.Set(At(2027, 6, 16, 0, 0, 9));
    page.OnClockTick();
    EXPECT_EQ(page.Pickers.Start(), At(2027, 6, 16, 0, 0, 4));
}

TEST_F(WizardTest, RefreshKeepsALaterDateButLiftsAnEarlierOne)
{
    Attach(1);
    CSetupStartLogic page(session);
    page.Pickers.Date = At(2027, 7, 1, 0, 0);
    page.Refresh();
    EXPECT_EQ(page.Pickers.Date, At(2027, 7, 1, 0, 0));
    page.Pickers.Date = At(2027, 6, 1, 0, 0);
    page.Refresh();
    EXPECT_EQ(page.Pickers.Date, At(2027, 6, 15, 0, 0));
}

TEST_F(WizardTest, BackAndCancelStopTheClock)
{
    for (const auto& [type, back] : {std::pair{1, Alarms}, {3, RhAlarms}, {8, LiteAlarms}, {9, CoAlarms},
                                     {10, VoltageAlarms}, {13, RhAlarms}}) {
        Attach(type);
        session.StartClockFlag = true;
        CSetupStartLogic page(session);
        page.Refresh();
        EXPECT_EQ(page.Back(), StepResult::Show(back)) << type;
        EXPECT_FALSE(session.StartClockFlag);
        session.StartClockFlag = true;
        page.Refresh();
        EXPECT_EQ(page.Cancel(), StepResult::Show(MainMenu));
        EXPECT_FALSE(page.ClockRunning);
        EXPECT_FALSE(session.StartClockFlag);
    }
    EXPECT_TRUE(recorder.SettingsWrites().empty());
}

TEST_F(WizardTest, AnotherLoggerPluggedInIsRefusedAndNothingIsWritten)
{
    Attach(2);
    std::string error;
    ASSERT_TRUE(CSimulatedLoggerFile(path).Modify(
        [](SimulatedLoggerState& state) {
            state.Settings.SetSerialNumber(kWizardSerial + 1);
            return true;
        },
        error));
    CSetupStartLogic page(session);
    page.Refresh();
    EXPECT_EQ(page.Finish(), StepResult::Stay());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{std::string(msg::LoggerReplaced.Text)});
    EXPECT_TRUE(recorder.SettingsWrites().empty());
    EXPECT_FALSE(OnLogger().IsLogging());
}

// The push-button start page ----------------------------------------------------

TEST_F(WizardTest, APushButtonStartIsStoredAndOfferedAgain)
{
    Attach(12);
    session.StartModeClockFlag = true;
    CSetupPushToStartLogic page(session);
    page.Refresh();
    EXPECT_EQ(page.StartChoice, CSetupPushToStartLogic::kImmediate);
    EXPECT_TRUE(page.PickersEnabled);
    EXPECT_TRUE(page.ClockRunning);

    page.OnStartChoice(CSetupPushToStartLogic::kPushButton);
    EXPECT_FALSE(page.PickersEnabled);
    EXPECT_FALSE(page.ClockRunning);
    EXPECT_FALSE(session.StartModeClockFlag);
    clock.Set(At(2027, 6, 15, 10, 5));
    EXPECT_EQ(page.Finish(), StepResult::Show(Summary));
    const LoggerSettings s = OnLogger();
    EXPECT_TRUE(s.HasMode(mode_flag::PushButtonStart));
    EXPECT_EQ(s.StartDelay(), 0u);
    EXPECT_EQ(s.StartMinute(), 5);

    // The next visit preselects the button, with the pickers disabled.
    session.StartModeClockFlag = true;
    page.Refresh();
    EXPECT_EQ(page.StartChoice, CSetupPushToStartLogic::kPushButton);
    EXPECT_FALSE(page.PickersEnabled);
    EXPECT_FALSE(page.ClockRunning);
    EXPECT_FALSE(session.StartModeClockFlag);
}

TEST_F(WizardTest, ALoggerWaitingForItsButtonShowsNowOnItsDisabledPickers)
{
    Attach(12, [](LoggerSettings& s) { s.SetPushButtonStart(true); });
    session.StartModeClockFlag = true;
    CSetupPushToStartLogic page(session);
    page.Refresh();
    EXPECT_EQ(page.StartChoice, CSetupPushToStartLogic::kPushButton);
    EXPECT_FALSE(page.PickersEnabled);
    EXPECT_EQ(page.Pickers.Start(), kWizardNow);
    EXPECT_EQ(page.Pickers.EarliestDate, At(2027, 6, 15, 0, 0));
    // Shown, not followed: the pickers stay where they are.
    EXPECT_FALSE(page.ClockRunning);
    EXPECT_FALSE(session.StartModeClockFlag);
    clock.Set(At(2027, 6, 15, 10, 0, 30));
    page.OnClockTick();
    EXPECT_EQ(page.Pickers.Start(), kWizardNow);
}

TEST_F(WizardTest, ThePushButtonPagesChoicesMoveTheClock)
{
    Attach(12);
    CSetupPushToStartLogic page(session);
    page.Refresh();
    EXPECT_FALSE(page.ClockRunning);
    page.OnStartChoice(CSetupPushToStartLogic::kImmediate);
    EXPECT_TRUE(page.ClockRunning);
    EXPECT_TRUE(session.StartModeClockFlag);

    page.OnPickerChanged();
    EXPECT_EQ(page.StartChoice, CSetupPushToStartLogic::kDelayed);
    EXPECT_FALSE(page.ClockRunning);
    page.Pickers.Time = At(2027, 6, 15, 11, 0);
    EXPECT_EQ(page.Finish(), StepResult::Show(Summary));
    const LoggerSettings s = OnLogger();
    EXPECT_EQ(s.StartDelay(), 3600u);
    EXPECT_EQ(s.StartHour(), 11);
    EXPECT_FALSE(s.HasMode(mode_flag::PushButtonStart));

    page.OnStartChoice(CSetupPushToStartLogic::kDelayed);
    EXPECT_TRUE(page.PickersEnabled);
    EXPECT_FALSE(page.ClockRunning);
    EXPECT_EQ(page.Pickers.Start(), kWizardNow);
    EXPECT_EQ(page.Back(), StepResult::Show(RhAlarms));
}

TEST_F(WizardTest, AnImmediateStartOnThePushButtonPageIsNow)
{
    Attach(12);
    CSetupPushToStartLogic page(session);
    page.Refresh();
    page.Pickers.Time = At(2027, 6, 15, 8, 0); // ignored unless delayed
    EXPECT_EQ(page.Finish(), StepResult::Show(Summary));
    EXPECT_EQ(OnLogger().StartDelay(), 0u);
    EXPECT_EQ(OnLogger().StartHour(), 10);
}

// Display and storage pages -----------------------------------------------------

TEST_F(WizardTest, TheDisplayPageReadsAndWritesItsModeBits)
{
    struct Case {
        std::uint8_t Stored;
        int Display;
    };
    for (const Case& c : {Case{0x00, 0}, Case{0x40, 0}, Case{0x60, 1}, Case{0x20, 2}}) {
        Attach(12, [&](LoggerSettings& s) { s.SetModeFlags(c.Stored); });
        CSetupLCDLogic page(session);
        page.Refresh();
        EXPECT_EQ(page.Display, c.Display) << int(c.Stored);
    }
    struct Write {
        int Display, Storage;
        std::uint8_t Expected;
    };
    for (const Write& w : {Write{0, 0, 0x81}, Write{1, 1, 0xF1}, Write{2, 0, 0xA1}}) {
        Attach(12, [](LoggerSettings& s) { s.SetModeFlags(0xC1); });
        CSetupLCDLogic page(session);
        page.Refresh();
        page.Display = w.Display;
        page.Storage = w.Storage;
        EXPECT_EQ(page.Next(), StepResult::Show(Alarms));
        EXPECT_EQ(logger.Settings.ModeFlags(), w.Expected) << w.Display;
        EXPECT_EQ(page.Back(), StepResult::Show(Name));
    }
}

TEST_F(WizardTest, TheStoragePageWritesTheOverwriteBit)
{
    Attach(13, [](LoggerSettings& s) { s.SetModeFlags(0x10); });
    CSetupStorageModeLogic page(session);
    page.Refresh();
    EXPECT_EQ(page.Storage, 1);
    page.Storage = 0;
    EXPECT_EQ(page.Next(), StepResult::Show(Alarms));
    EXPECT_EQ(logger.Settings.ModeFlags(), 0);
    page.Storage = 1;
    EXPECT_EQ(page.Back(), StepResult::Show(Name));
    EXPECT_EQ(logger.Settings.ModeFlags(), 0);
}

} // namespace
