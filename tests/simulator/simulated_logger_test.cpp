#include "simulator/simulated_logger.h"

#include "logger/byte_layout.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/reading_buffer.h"
#include "simulator/sim_factory.h"
#include "simulator/sim_firmware.h"
#include "simulator/sim_signals.h"
#include "support/scripted_prompter.h"
#include "usb/logger_transactions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

const std::int64_t kT0 = ToWallSeconds(CalendarTime{2009, 6, 15, 12, 0, 0});

SimulatedLoggerState Logging(int type, std::uint16_t slots, bool overwrite)
{
    SimulatedLoggerState state;
    state.Settings = FactorySettings(type, 4242, FromWallSeconds(kT0));
    state.Settings.SetMemorySlots(slots);
    state.Settings.SetOverwriteWhenFull(overwrite);
    StartLogSince(state, kT0, 0);
    return state;
}

// A settings write as the program sends it: the type's length, with an action code.
std::vector<std::uint8_t> Write(const LoggerSettings& s, std::uint8_t action)
{
    LoggerSettings copy = s;
    copy.SetActionCode(action);
    const auto bytes = copy.Bytes().first(SettingsWriteLength(s.TypeCode()));
    return {bytes.begin(), bytes.end()};
}

TEST(SimulatedFirmware, TakesReadingsAtTheIntervalFromTheStart)
{
    SimulatedLoggerState state = Logging(2, 100, false);
    CatchUp(state, kT0 + 150);
    EXPECT_EQ(state.Settings.ReadingCount(), 3); // at 0, 60 and 120 s
    EXPECT_TRUE(state.Settings.HasUndownloadedData());
    EXPECT_EQ(ReadingMemory(state).size(), 3u);
    EXPECT_EQ(ReadingMemory(state)[2], SampleRaw(state.Settings, kT0 + 120, SignalChannel::Main));
}

TEST(SimulatedFirmware, StopsWhenAStopModeMemoryFills)
{
    SimulatedLoggerState state = Logging(12, 5, false);
    CatchUp(state, kT0 + 86400);
    EXPECT_FALSE(state.Settings.IsLogging());
    EXPECT_EQ(state.Settings.ReadingCount(), 4); // a full memory holds one slot less than its size
    EXPECT_EQ(state.Settings.WrapCount(), 0);
    EXPECT_EQ(ReadingMemory(state).size(), 8u); // two entries per reading
}

class OverwriteWrap : public ::testing::TestWithParam<int> {};

// The download walks a wrapped memory from the slot after the reading count and
// times the first line from the wrap and reading counts: every line must meet
// the reading actually taken at that time.
TEST_P(OverwriteWrap, TheDownloadWalkMeetsEachReadingAtItsTime)
{
    const int taken = GetParam();
    SimulatedLoggerState state = Logging(13, 8, true);
    CatchUp(state, kT0 + (taken - 1) * 60);
    ASSERT_EQ(state.SamplesTaken, taken);
    const LoggerSettings& s = state.Settings;
    EXPECT_EQ(s.WrapCount(), taken / 7);
    EXPECT_EQ(s.ReadingCount(), taken % 7);
    EXPECT_TRUE(s.IsLogging());

    const std::vector<std::uint8_t> memory = ReadingMemory(state);
    ASSERT_EQ(memory.size(), 16u);
    CLogger logger;
    logger.Settings = s;
    const std::int64_t first = ToWallSeconds(logger.FirstReadingTime());
    EXPECT_EQ(first, kT0 + (taken - 7) * 60);
    std::size_t entry = 2 * static_cast<std::size_t>(s.ReadingCount()) + 2;
    for (int line = 0; line < 7; ++line) {
        if (entry >= memory.size())
            entry = 0;
        const std::int64_t t = first + line * 60;
        EXPECT_EQ(memory[entry], SampleRaw(s, t, SignalChannel::Main)) << "line " << line;
        EXPECT_EQ(memory[entry + 1], SampleRaw(s, t, SignalChannel::Humidity)) << "line " << line;
        entry += 2;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, OverwriteWrap, ::testing::Values(7, 12, 23));

TEST(SimulatedFirmware, DelayedStartBeginsLaterAndEndsItsDelay)
{
    SimulatedLoggerState state;
    state.Settings = FactorySettings(2, 1, FromWallSeconds(kT0));
    LoggerSettings block = state.Settings;
    block.SetStartDelay(600);
    block.SetLogging(true);
    EXPECT_EQ(AcceptSettings(state, Write(block, 0), kT0), std::vector<std::uint8_t>{0xFF});
    CatchUp(state, kT0 + 599);
    EXPECT_TRUE(state.Settings.IsDelayedStartPending());
    EXPECT_EQ(state.Settings.ReadingCount(), 0);
    CatchUp(state, kT0 + 600);
    EXPECT_EQ(state.Settings.ReadingCount(), 1);
    EXPECT_FALSE(state.Settings.IsDelayedStartPending());
}

TEST(SimulatedFirmware, PushButtonStartWaitsAndRecordsThePress)
{
    SimulatedLoggerState state;
    state.Settings = FactorySettings(12, 1, FromWallSeconds(kT0));
    LoggerSettings block = state.Settings;
    block.SetPushButtonStart(true);
    block.SetLogging(true);
    AcceptSettings(state, Write(block, 0), kT0);
    CatchUp(state, kT0 + 1000);
    EXPECT_TRUE(state.Settings.IsPushButtonPending());
    EXPECT_EQ(state.Settings.ReadingCount(), 0);

    EXPECT_TRUE(PressButton(state, kT0 + 1000));
    EXPECT_EQ(state.Settings.StartDelay(), 1000u);
    EXPECT_EQ(state.Settings.ReadingCount(), 1);
    EXPECT_FALSE(PressButton(state, kT0 + 1100)); // already logging
}

TEST(SimulatedFirmware, PlainWritesKeepWhatTheLoggerOwns)
{
    SimulatedLoggerState state = Logging(4, 100, false);
    CatchUp(state, kT0 + 120);
    LoggerSettings block = state.Settings;
    block.SetSerialNumber(1);
    block.SetTypeCode(5);
    block.SetReadingCount(999);
    block.SetLoggerName("Renamed");
    block.SetStatusFlags(static_cast<std::uint16_t>(block.StatusFlags() | status_flag::BatteryCritical));
    AcceptSettings(state, Write(block, 0), kT0 + 120);
    EXPECT_EQ(state.Settings.SerialNumber(), 4242u);
    EXPECT_EQ(state.Settings.TypeCode(), 4);
    EXPECT_EQ(state.Settings.ReadingCount(), 3);
    EXPECT_EQ(state.Settings.GetLoggerName(), "Renamed");
    EXPECT_FALSE(state.Settings.HasStatus(status_flag::BatteryCritical));
}

TEST(SimulatedFirmware, ActionCodes)
{
    SimulatedLoggerState state = Logging(9, 100, false);
    CatchUp(state, kT0 + 600);
    const LoggerSettings block = state.Settings;

    AcceptSettings(state, Write(block, 1), kT0 + 600);
    EXPECT_EQ(state.Settings.LiveRawReading(), SampleRaw(state.Settings, kT0 + 600, SignalChannel::Main));
    EXPECT_EQ(state.Settings.ActionCode(), 0);
    EXPECT_TRUE(state.Settings.IsLogging()); // only action 0 stops or starts

    AcceptSettings(state, Write(block, 2), kT0 + 600);
    EXPECT_NEAR(state.Settings.LiveRawReading(), 570, 4);

    std::vector<std::uint8_t> record(256, 0);
    record[0] = 11;
    record[1] = 4;
    byte_layout::WriteU16Be(record, 4, 560);
    byte_layout::WriteF32Be(record, 8, 0.005f);
    byte_layout::WriteU32Le(record, 52, 777);
    record[219] = 24;
    AcceptSettings(state, record, kT0 + 600);
    EXPECT_EQ(state.Settings.TypeCode(), 11);
    EXPECT_EQ(state.Settings.BatteryLowThreshold(), 560);
    EXPECT_EQ(state.Settings.CalGain(), 0.005f);
    EXPECT_EQ(state.Settings.SerialNumber(), 777u);
    EXPECT_EQ(state.Settings.SensorLifeMonths(), 24);

    AcceptSettings(state, Write(state.Settings, 7), kT0 + 600);
    EXPECT_EQ(state.Settings.ReadingCount(), 0);
    EXPECT_FALSE(state.Settings.IsLogging());
    EXPECT_TRUE(ReadingMemory(state).empty());
}

TEST(SimulatedFirmware, FaultsShapeTheReplies)
{
    SimulatedLoggerState state = Logging(2, 100, false);
    state.Faults.StrayBytes = 2;
    EXPECT_EQ(AcceptSettings(state, Write(state.Settings, 1), kT0).size(), 3u);
    EXPECT_EQ(SettingsReply(state, kT0).size(), 3u + 256);
    state.Faults.OversizedSettings = 10;
    EXPECT_EQ(SettingsReply(state, kT0).size(), 3u + 266);
    state.Faults = {};
    state.Faults.ShortReply = 5;
    EXPECT_EQ(ReadingsReply(state, kT0 + 60).size(), 3u + 512 - 5); // whole blocks, cut short
}

TEST(SimulatedLoggerState, SurvivesTheStateFile)
{
    SimulatedLoggerState state = Logging(13, 8, true);
    state.Memory = std::vector<std::uint8_t>{1, 2, 255};
    state.Faults.TimeoutOnRead = 3;
    state.Faults.ChaosSeed = 4000000000u;
    state.ClockFrozen = true;
    state.ClockValue = kT0;
    SimulatedLoggerState back;
    std::string error;
    ASSERT_TRUE(ParseState(SerializeState(state), back, error)) << error;
    EXPECT_EQ(back.Settings, state.Settings);
    EXPECT_EQ(back.Memory, state.Memory);
    EXPECT_EQ(back.Faults, state.Faults);
    EXPECT_EQ(back.BeginsAt, state.BeginsAt);
    EXPECT_TRUE(back.ClockFrozen);

    std::string damaged = SerializeState(state);
    damaged.replace(damaged.find("settings ") + 9, 2, "zz");
    EXPECT_FALSE(ParseState(damaged, back, error));
    EXPECT_NE(error.find("settings"), std::string::npos);
}

// Hand-edited state files whose numbers the firmware's arithmetic cannot take:
// each is refused, naming its line, instead of overflowing the clock, allocating
// gigabytes for stray bytes or generating readings for hours.
struct HostileLine {
    const char* Name;
    const char* Key;
    std::string Line;
};

class HostileStateLine : public ::testing::TestWithParam<HostileLine> {};

TEST_P(HostileStateLine, IsRefusedNamingTheLine)
{
    const HostileLine& c = GetParam();
    std::string text = SerializeState(Logging(1, 60, false));
    const std::size_t at = text.find(std::string(c.Key) + ' ');
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at, c.Line);
    SimulatedLoggerState back;
    std::string error;
    EXPECT_FALSE(ParseState(text, back, error));
    EXPECT_NE(error.find(std::string("\"") + c.Key + "\""), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Reproducers, HostileStateLine,
    ::testing::Values(HostileLine{"RunningClockAtTheEndOfAnInteger", "clock", "clock running 9223372036854775807"},
                      HostileLine{"FrozenClockBeforeAnyYear", "clock", "clock frozen -9223372036854775808"},
                      HostileLine{"StrayBytesOfTwoGigabytes", "faults", "faults 0 0 2147483647 0 0 0"},
                      HostileLine{"OversizedSettingsBeyondTheSimCommands", "faults", "faults 0 0 0 0 0 65536"},
                      HostileLine{"LogStartAtTheBottomOfAnInteger", "log", "log 0 -9223372036854775808 0 5"},
                      HostileLine{"ConfiguredAtTheTopOfAnInteger", "log", "log 9223372036854775807 0 0 5"},
                      HostileLine{"ATrillionSamples", "log", "log 0 0 0 999999999999"}),
    [](const ::testing::TestParamInfo<HostileLine>& param) { return param.param.Name; });

TEST(SimulatedLoggerState, TheLargestValuesTheSimCommandsMakeAreKept)
{
    SimulatedLoggerState state = Logging(1, 60, false);
    state.Faults.StrayBytes = 65535;
    state.Faults.OversizedSettings = 65535;
    state.ClockValue = ToWallSeconds(CalendarTime{9999, 12, 31, 0, 0, 0});
    SimulatedLoggerState back;
    std::string error;
    ASSERT_TRUE(ParseState(SerializeState(state), back, error)) << error;
    EXPECT_EQ(back.Faults, state.Faults);
    EXPECT_EQ(back.ClockValue, state.ClockValue);
}

// The extremes a state file may hold: the firmware answers every command on
// them without overflow (the sanitizer build checks) and shows a date.
TEST(SimulatedFirmware, TheLimitsOfTheStateFileAreWorkedOnSafely)
{
    const std::int64_t limit = ToWallSeconds(CalendarTime{9999, 12, 31, 23, 59, 59});
    for (const bool overwrite : {false, true}) {
        SimulatedLoggerState state = Logging(12, 60, overwrite);
        state.ClockValue = limit;
        state.BeginsAt = -limit;
        state.ConfiguredAt = -limit;
        state.SamplesTaken = 2 * limit;
        state.Faults.StrayBytes = 65535;
        SimulatedLoggerState back;
        std::string error;
        ASSERT_TRUE(ParseState(SerializeState(state), back, error)) << error;
        const std::int64_t now = VirtualNow(back, kT0);
        EXPECT_GT(FromWallSeconds(now).Year, 9999);
        EXPECT_FALSE(SettingsReply(back, now).empty());
        EXPECT_FALSE(ReadingsReply(back, now).empty());
    }
}

// A stopped logger whose sample count outruns its memory: the readings sent are
// those the memory holds, and making them does not walk every count.
TEST(SimulatedFirmware, ASampleCountBeyondTheMemoryGivesTheMemory)
{
    SimulatedLoggerState state = Logging(1, 60, false);
    state.Settings.SetLogging(false);
    state.SamplesTaken = 400'000'000'000;
    const std::vector<std::uint8_t> memory = ReadingMemory(state);
    EXPECT_FALSE(memory.empty());
    EXPECT_LE(memory.size(), 0xFFFFu); // one reply's worth
}

class SimulatedLoggerDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("vantrel-sim-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = dir / "logger.sim";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::filesystem::path path;
};

TEST_F(SimulatedLoggerDriver, StartStopAndDownloadThroughTheLink)
{
    SimulatedLoggerState state;
    state.Settings = FactorySettings(10, 99, FromWallSeconds(kT0));
    state.ClockFrozen = true;
    state.ClockValue = kT0;
    std::string error;
    ASSERT_TRUE(CSimulatedLoggerFile(path).Create(state, false, error)) << error;

    CSimulatedLogger driver(path);
    CUsbLink link(driver);
    CScriptedPrompter prompter;
    CLogger logger;
    ASSERT_TRUE(ReadLogger(logger, link, prompter));
    const CalendarTime start = FromWallSeconds(kT0);
    ASSERT_TRUE(StartLogger(logger, link, prompter, start.Year, start.Month, start.Day, start.Hour, start.Minute,
                            start.Second, 0, false));
    ASSERT_TRUE(CSimulatedLoggerFile(path).Modify(
        [](SimulatedLoggerState& s) {
            s.ClockValue += 1800;
            return true;
        },
        error));
    ASSERT_TRUE(StopLogger(logger, link, prompter));
    EXPECT_FALSE(logger.Settings.IsLogging());
    EXPECT_EQ(logger.Settings.ReadingCount(), 31);

    auto readings = std::make_unique<ReadingBuffer>();
    ASSERT_TRUE(DownloadReadings(logger, link, prompter, *readings));
    EXPECT_EQ((*readings)[30], SampleRaw(logger.Settings, kT0 + 1800, SignalChannel::Main));
    EXPECT_EQ((*readings)[31], 0.0f);
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_EQ(link.DeviceHandle(), kNoDeviceHandle);
}

TEST_F(SimulatedLoggerDriver, AMissingStateFileIsNoLoggerAttached)
{
    CSimulatedLogger driver(path);
    std::uint32_t count = 9;
    EXPECT_EQ(driver.GetNumDevices(count), usb_status::Success);
    EXPECT_EQ(count, 0u);
    UsbHandle handle = kNoDeviceHandle;
    EXPECT_NE(driver.Open(0, handle), usb_status::Success);
}

} // namespace
