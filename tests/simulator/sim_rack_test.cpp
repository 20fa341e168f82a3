// Several simulated loggers at once: the rack of a folder, the identities read
// from it, the choice of one and the watch over arrivals and departures.

#include "simulator/sim_rack.h"

#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/messages.h"
#include "simulator/device_backends.h"
#include "simulator/sim_factory.h"
#include "simulator/sim_firmware.h"
#include "simulator/simulated_logger.h"
#include "support/scripted_prompter.h"
#include "usb/bus_driver.h"
#include "usb/logger_transactions.h"
#include "usb/logger_watcher.h"
#include "usb/pick_logger.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

const std::int64_t kT0 = ToWallSeconds(CalendarTime{2026, 6, 15, 12, 0, 0});

class RackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("vantrel-rack-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A logger in the rack whose clock stands at kT0; logging since an hour when asked.
    fs::path Add(const std::string& file, int type, std::uint32_t serial, const std::string& name, bool logging)
    {
        SimulatedLoggerState state;
        state.ClockFrozen = true;
        state.ClockValue = kT0;
        state.Settings = FactorySettings(type, serial, FromWallSeconds(kT0));
        state.Settings.SetLoggerName(name);
        if (logging)
            StartLogSince(state, kT0, 3600);
        const fs::path path = dir / file;
        std::string error;
        EXPECT_TRUE(CSimulatedLoggerFile(path).Create(state, true, error)) << error;
        return path;
    }
    void Damage(const std::string& file)
    {
        std::ofstream(dir / file) << "not a logger\n";
    }
    std::vector<AttachedLogger> List()
    {
        CSimulatedRack rack(dir, NoWait);
        std::vector<AttachedLogger> loggers;
        std::string error;
        EXPECT_TRUE(ListAttachedLoggers(rack, loggers, error)) << error;
        return loggers;
    }
    static void NoWait(std::chrono::milliseconds) {}

    fs::path dir;
};

TEST_F(RackTest, EverySimFileInNameOrderIsAnAttachedLoggerAndADamagedOneIsListedAsUnusable)
{
    Add("b.sim", 13, 222, "Fridge B", false);
    Add("a.sim", 1, 111, "Fridge A", true);
    Damage("c.sim");
    std::ofstream(dir / "notes.txt") << "not a logger either\n";
    fs::create_directory(dir / "d.sim"); // a folder is no logger

    const std::vector<AttachedLogger> loggers = List();
    ASSERT_EQ(loggers.size(), 3u);
    EXPECT_EQ(loggers[0].Index, 0u);
    EXPECT_TRUE(loggers[0].Usable);
    EXPECT_EQ(loggers[0].SerialNumber(), 111u);
    EXPECT_EQ(loggers[0].Name(), "Fridge A");
    EXPECT_EQ(loggers[0].Model(), ModelName(1));
    EXPECT_EQ(loggers[0].State(), "Logging");
    EXPECT_EQ(loggers[1].SerialNumber(), 222u);
    EXPECT_EQ(loggers[1].State(), "Stopped");
    EXPECT_EQ(loggers[2].Index, 2u);
    EXPECT_FALSE(loggers[2].Usable);
    EXPECT_EQ(loggers[2].Location, (dir / "c.sim").string());
    EXPECT_FALSE(loggers[2].Problem.empty());
}

TEST_F(RackTest, ReadingTheIdentitiesWritesNothingAndStopsNothing)
{
    const fs::path a = Add("a.sim", 5, 111, "Fridge A", true);
    Add("b.sim", 12, 222, "Fridge B", true);
    SimulatedLoggerState before;
    std::string error;
    ASSERT_TRUE(CSimulatedLoggerFile(a).Load(before, error));
    const std::vector<AttachedLogger> loggers = List();
    ASSERT_EQ(loggers.size(), 2u);
    SimulatedLoggerState after;
    ASSERT_TRUE(CSimulatedLoggerFile(a).Load(after, error));
    EXPECT_TRUE(after.Settings.IsLogging());
    EXPECT_TRUE(std::ranges::equal(before.Settings.Bytes(), after.Settings.Bytes()));
}

TEST_F(RackTest, UnpluggedAndNoDeviceLoggersAreNotAttached)
{
    const fs::path a = Add("a.sim", 1, 111, "A", false);
    const fs::path b = Add("b.sim", 1, 222, "B", false);
    Add("c.sim", 1, 333, "C", false);
    std::string error;
    ASSERT_TRUE(SetPlugged(a, false, error)) << error;
    ASSERT_TRUE(CSimulatedLoggerFile(b).Modify(
        [](SimulatedLoggerState& s) {
            s.Faults.NoDevice = true;
            return true;
        },
        error));
    std::vector<AttachedLogger> loggers = List();
    ASSERT_EQ(loggers.size(), 1u);
    EXPECT_EQ(loggers[0].SerialNumber(), 333u);
    // An unplugged logger alone on its own answers nothing, as when it is pulled out.
    CSimulatedLogger alone(a);
    std::uint32_t count = 9;
    EXPECT_EQ(alone.GetNumDevices(count), 0);
    EXPECT_EQ(count, 0u);

    ASSERT_TRUE(SetPlugged(a, true, error)) << error;
    loggers = List();
    ASSERT_EQ(loggers.size(), 2u);
    EXPECT_EQ(loggers[0].SerialNumber(), 111u);
}

TEST(LoggerStateText, NamesWhatTheLoggerIsDoing)
{
    const auto settings = [](int type, bool logging, std::uint32_t delay, bool button, int count) {
        LoggerSettings s = FactorySettings(type, 1, FromWallSeconds(kT0));
        s.SetLogging(logging);
        s.SetStartDelay(delay);
        s.SetPushButtonStart(button);
        s.SetReadingCount(static_cast<std::uint16_t>(count));
        return s;
    };
    EXPECT_EQ(LoggerStateText(StateOf(settings(1, false, 0, false, 10))), "Stopped");
    EXPECT_EQ(LoggerStateText(StateOf(settings(1, true, 0, false, 10))), "Logging");
    EXPECT_EQ(LoggerStateText(StateOf(settings(1, true, 600, false, 0))), "Delayed start");
    EXPECT_EQ(LoggerStateText(StateOf(settings(12, true, 0, true, 0))), "Waiting for the button");
    EXPECT_EQ(LoggerStateText(StateOf(settings(12, true, 0, true, 3))), "Logging");
}

struct PickCase {
    std::string Name;
    std::vector<std::uint32_t> Serials; // one logger each, in file order
    LoggerSelector Selector;
    PickOutcome Outcome;
    int ChosenFile = -1; // index into Serials
};

class Pick : public RackTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Pick, ChoosesOneLoggerOrSaysWhyNot)
{
    const PickCase& c = GetParam();
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < c.Serials.size(); ++i)
        files.push_back(Add("logger" + std::to_string(i) + ".sim", 1, c.Serials[i], "L", false));
    CSimulatedRack rack(dir, NoWait);
    const PickedLogger pick = PickLogger(rack, c.Selector);
    EXPECT_EQ(pick.Outcome, c.Outcome) << pick.Error;
    if (c.ChosenFile >= 0) {
        EXPECT_EQ(pick.Location, files[static_cast<std::size_t>(c.ChosenFile)].string());
    }
    if (c.Outcome != PickOutcome::Chosen && c.Outcome != PickOutcome::NoneAttached) {
        EXPECT_FALSE(pick.Error.empty());
    }
    // Several loggers are listed for the refusal; a single one is taken without reading it.
    if (c.Outcome == PickOutcome::ChoiceNeeded || c.Outcome == PickOutcome::Ambiguous) {
        EXPECT_EQ(pick.Attached.size(), c.Serials.size());
    }
    if (c.Serials.size() == 1 && !c.Selector.Given()) {
        EXPECT_TRUE(pick.Attached.empty());
    }
}

LoggerSelector BySerial(std::uint32_t s) { return {s, std::nullopt, {}}; }
LoggerSelector ByIndex(std::uint32_t i) { return {std::nullopt, i, {}}; }

INSTANTIATE_TEST_SUITE_P(
    Rack, Pick,
    ::testing::Values(PickCase{"NoneAttached", {}, {}, PickOutcome::NoneAttached},
                      PickCase{"OneAttachedIsTaken", {111}, {}, PickOutcome::Chosen, 0},
                      PickCase{"SeveralNeedAChoice", {111, 222}, {}, PickOutcome::ChoiceNeeded},
                      PickCase{"SerialChooses", {111, 222, 333}, BySerial(222), PickOutcome::Chosen, 1},
                      PickCase{"SerialOfTheOnlyOneIsChecked", {111}, BySerial(222), PickOutcome::NotAttached},
                      PickCase{"SerialNotAttached", {111, 222}, BySerial(999), PickOutcome::NotAttached},
                      PickCase{"SerialWithNothingAttached", {}, BySerial(999), PickOutcome::NoneAttached},
                      PickCase{"SameSerialTwiceIsAmbiguous", {111, 222, 111}, BySerial(111), PickOutcome::Ambiguous},
                      PickCase{"IndexChooses", {111, 222}, ByIndex(1), PickOutcome::Chosen, 1},
                      PickCase{"IndexPastTheList", {111, 222}, ByIndex(2), PickOutcome::NotAttached}),
    [](const auto& test) { return test.param.Name; });

TEST_F(RackTest, ASerialNeverChoosesADamagedLogger)
{
    Add("a.sim", 1, 111, "A", false);
    Damage("b.sim");
    CSimulatedRack rack(dir, NoWait);
    EXPECT_EQ(PickLogger(rack, BySerial(111)).Outcome, PickOutcome::Chosen);
    EXPECT_EQ(PickLogger(rack, BySerial(0)).Outcome, PickOutcome::NotAttached);
}

TEST_F(RackTest, TheChosenLoggersDriverReachesThatLoggerAloneAndNothingOnceItIsGone)
{
    Add("a.sim", 1, 111, "A", false);
    const fs::path b = Add("b.sim", 13, 222, "B", true);
    CSimulatedRack rack(dir, NoWait);
    const PickedLogger pick = PickLogger(rack, BySerial(222));
    ASSERT_EQ(pick.Outcome, PickOutcome::Chosen);
    const std::unique_ptr<UsbDriver> driver = rack.Driver(pick.Location);
    CUsbLink link(*driver, NoWait);
    CScriptedPrompter prompter;
    CLogger logger;
    ASSERT_TRUE(ReadLogger(logger, link, prompter));
    EXPECT_EQ(logger.Settings.SerialNumber(), 222u);
    EXPECT_EQ(link.PresentCount(), 1u);

    std::string error;
    ASSERT_TRUE(SetPlugged(b, false, error));
    EXPECT_FALSE(ReadLogger(logger, link, prompter));
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown.back().Text, msg::NoLoggerFound.Text);
}

TEST_F(RackTest, ARackWithoutAChoiceCountsEveryLoggerAndTalksToTheFirst)
{
    Add("b.sim", 13, 222, "B", false);
    Add("a.sim", 1, 111, "A", false);
    DeviceChoice choice;
    choice.Device = DeviceChoice::Kind::Simulated;
    choice.SimulatedPath = dir;
    const std::unique_ptr<UsbDriver> driver = MakeUsbDriver(choice);
    CUsbLink link(*driver, NoWait);
    CScriptedPrompter prompter;
    CLogger logger;
    ASSERT_TRUE(ReadLogger(logger, link, prompter));
    EXPECT_EQ(link.PresentCount(), 2u);
    EXPECT_EQ(logger.Settings.SerialNumber(), 111u);
}

TEST_F(RackTest, TheWatcherReportsArrivalsAndDeparturesStepByStep)
{
    const fs::path a = Add("a.sim", 1, 111, "A", false);
    Add("b.sim", 13, 222, "B", false);
    CSimulatedRack rack(dir, NoWait);
    CLoggerWatcher watcher(rack);
    EXPECT_EQ(watcher.Notice(), BusNotice::Polling);
    const auto kinds = [](const std::vector<LoggerChange>& changes) {
        std::string text;
        for (const LoggerChange& c : changes)
            text += (c.What == LoggerChange::Kind::Arrived ? "+" : "-") + SerialText(c.Logger.SerialNumber()) + ' ';
        return text;
    };
    EXPECT_EQ(kinds(watcher.Step()), "+000000111 +000000222 ");
    EXPECT_EQ(kinds(watcher.Step()), "");

    std::string error;
    ASSERT_TRUE(SetPlugged(a, false, error));
    EXPECT_EQ(kinds(watcher.Step()), "-000000111 ");
    ASSERT_EQ(watcher.Attached().size(), 1u);
    EXPECT_EQ(watcher.Attached()[0].Index, 0u);

    ASSERT_TRUE(SetPlugged(a, true, error));
    Add("c.sim", 1, 333, "C", false);
    EXPECT_EQ(kinds(watcher.Step()), "+000000111 +000000333 ");
    EXPECT_EQ(watcher.Attached().size(), 3u);

    // A state file damaged in place is the same place with a problem: it leaves and comes back unusable.
    Damage("c.sim");
    const std::vector<LoggerChange> damaged = watcher.Step();
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[0].What, LoggerChange::Kind::Left);
    EXPECT_EQ(damaged[0].Logger.SerialNumber(), 333u);
    EXPECT_EQ(damaged[1].What, LoggerChange::Kind::Arrived);
    EXPECT_FALSE(damaged[1].Logger.Usable);
}

} // namespace
