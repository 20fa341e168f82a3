/*
 * Drives the factory calibration dialog on a simulated logger and checks two things: the update
 * record the dialog builds, and the settings block the logger holds afterwards, read back raw
 * through the command-line tool. Parameterised suites put each type group through a full
 * calibration, and through a refused "Set Cal" followed by a second take. Single tests cover
 * serial checking, battery-only and defaults-only updates, wait lengths, what the calibration
 * memory carries between loggers of one run, and Clear & Record. Every test builds its own
 * CFactoryBench, calls Attach before Open, and calls Input before taking each level so the logger
 * reads that reference.
 */
#include "factory/factory_calibration.h"

#include "cli/vantrel_tool.h"
#include "factory_bench.h"
#include "logger/byte_layout.h"
#include "logger/logger_types.h"
#include "logger/number_format.h"
#include "simulator/sim_signals.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using enum FactoryControl;

namespace {

// Record and block bytes 52 to 55 that the tests expect once "1234" has been entered as the
// serial.
constexpr std::string_view kSerial1234 = "D2 04 00 00";

// The block the logger holds, read back with the command-line tool.
std::vector<std::uint8_t> RawBlock(const CFactoryBench& bench)
{
    // The file lives in the bench folder, so the bench's destructor removes it with the rest.
    const std::filesystem::path file = bench.Folder() / "block.bin";
    std::ostringstream out;
    std::ostringstream err;
    ToolContext context{out, err};
    // Every environment lookup answers nothing, so no variable set outside the test can change
    // what the tool does.
    context.Environment = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_EQ(RunVantrel({"--device", "sim:" + bench.StatePath().string(), "settings", "--raw", file.string(),
                          "--force"},
                         context),
              kExitOk)
        << err.str();
    // If the tool failed, the EXPECT above has already marked the test; the caller's size check
    // then catches a missing or short file.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string BigEndianU16(std::uint16_t v)
{
    // High byte first, so 570 (0x023A) becomes "02 3A", which is how the record holds the battery
    // threshold at bytes 4 and 5.
    const std::array<std::uint8_t, 2> b{static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF)};
    return HexBytes(b, 0, 2);
}

// The same four bytes the other way round: the record's big-endian floats are
// little-endian in the settings block.
std::string Reversed(const std::string& hex)
{
    // Each token read is inserted at the front, so "45 9C 40 00" comes out as "00 40 9C 45".
    std::istringstream in(hex);
    std::vector<std::string> bytes;
    for (std::string b; in >> b;)
        bytes.insert(bytes.begin(), b);
    std::string text;
    for (const std::string& b : bytes)
        text += (text.empty() ? "" : " ") + b;
    return text;
}

// One type group's pass through a full calibration; the name is also the gtest parameter name, so
// it must be unique and a valid identifier.
struct CalibrationRun {
    std::string Name;
    int Type;
    std::optional<double> Level1; // reference inputs; nothing: the level is not taken
    std::optional<double> Level2;
    // When set, OnKalmor is called just before "Set Cal", so the record's type byte is expected to
    // change.
    bool Kalmor = false;
    // Bytes 0 to 31 of the record; "BB BB" stands for the battery threshold measured.
    std::string Head;
};

void PrintTo(const CalibrationRun& c, std::ostream* os)
{
    *os << c.Name << " (type " << c.Type << (c.Kalmor ? ", Kalmor" : "") << ")";
}

class FactoryCalibrationRun : public ::testing::TestWithParam<CalibrationRun> {};

// A new logger calibrated from opening to "Set Cal" with known references on
// the bench: the record sent, and what the logger holds afterwards.
TEST_P(FactoryCalibrationRun, SendsTheRecordAndTheLoggerTakesItOver)
{
    // Level1 is applied as the reference before opening, so a carbon monoxide logger, whose level
    // 1 is followed live from the opening, already reads it.
    const CalibrationRun& c = GetParam();
    CFactoryBench bench;
    bench.Attach(c.Type, kDefaultSerialNumber);
    bench.Input(c.Level1);
    CFactoryCalibration& dialog = bench.Open();
    dialog.SetText(SerialEdit, "1234");
    if (c.Level1)
        dialog.SetText(Level1Edit, FormatFixed(*c.Level1, 3));
    if (c.Level2)
        dialog.SetText(Level2Edit, FormatFixed(*c.Level2, 3));
    // Carbon monoxide types never run "Set Batt Low" in this test, so their record is expected to
    // keep 570; every other type takes the threshold the simulator measures at the frozen clock.
    std::uint16_t battery = 570;
    if (IsCoType(c.Type)) {
        // Each tick shows the sample the one before asked for.
        bench.Run(dialog.OnLiveTimer(LiveTimer::Level1));
        bench.Run(dialog.OnSetLevel(1));
        bench.Input(c.Level2);
        // Two ticks are needed after the new reference: the first still shows the sample asked for
        // before Input, the second the new one.
        bench.Run(dialog.OnLiveTimer(LiveTimer::Level2));
        EXPECT_EQ(dialog.Text(Level2Text), "300");
        bench.Run(dialog.OnLiveTimer(LiveTimer::Level2));
        EXPECT_EQ(dialog.Text(Level2Text), "60300");
        bench.Run(dialog.OnSetLevel(2));
    } else {
        // Measured from the logger's stored settings at the same frozen time the dialog sees, so
        // it matches what "Set Batt Low" takes.
        battery = BatteryMeasurement(bench.OnLogger(), ToWallSeconds(CFactoryBench::kToday));
        bench.Run(dialog.OnSetBattLow());
        if (IsThermocoupleType(c.Type)) {
            // The thermocouple's own pair, levels 3 and 4, is taken at 0 and 0.045 before the
            // shared levels 1 and 2.
            bench.Input(0.0);
            bench.Run(dialog.OnSetLevel(3));
            bench.Input(0.045);
            bench.Run(dialog.OnSetLevel(4));
            EXPECT_EQ(dialog.Text(Level3Text), "1000 Avg");
            EXPECT_EQ(dialog.Text(Level4Text), "46000 Avg");
        }
        // A level left unset in the case is never taken, so the record keeps the calibration the
        // logger already had, as in the humidity case.
        if (c.Level1) {
            bench.Input(c.Level1);
            bench.Run(dialog.OnSetLevel(1));
        }
        if (c.Level2) {
            bench.Input(c.Level2);
            bench.Run(dialog.OnSetLevel(2));
        }
    }
    if (c.Kalmor)
        dialog.OnKalmor();
    // ASSERT, because "Set Cal" on a disabled button would make every later byte check
    // meaningless.
    ASSERT_TRUE(dialog.Enabled(SetCal));
    bench.Run(dialog.OnSetCal());
    EXPECT_TRUE(dialog.CloseRequested());
    ASSERT_FALSE(bench.prompter.Texts().empty());
    EXPECT_TRUE(bench.prompter.Texts().back().starts_with("Calibration Complete.\n")) << bench.prompter.Texts().back();

    std::string head = c.Head;
    // Every Head must contain "BB BB"; otherwise find returns npos and replace throws
    // std::out_of_range.
    head.replace(head.find("BB BB"), 5, BigEndianU16(battery));
    const auto record = dialog.Record().Bytes();
    EXPECT_EQ(HexBytes(record, 0, 32), head);
    EXPECT_EQ(HexBytes(record, 52, 56), kSerial1234);

    const std::vector<std::uint8_t> block = RawBlock(bench);
    ASSERT_EQ(block.size(), LoggerSettings::Size);
    // Only the first byte, the type code, is compared here, since the block lays the remaining
    // fields out at different offsets.
    EXPECT_EQ(HexBytes(block, 0, 1), HexBytes(record, 0, 1));
    EXPECT_EQ(HexBytes(block, 52, 56), kSerial1234);
    // The block holds the battery threshold little-endian at 214, while the record holds it
    // big-endian at 4.
    EXPECT_EQ(byte_layout::ReadU16Le(block, 214), battery);
    if (IsTwoByteType(c.Type)) {
        // The gain and offset floats at record bytes 8 to 15 land byte-reversed at block bytes 36
        // to 43.
        EXPECT_EQ(HexBytes(block, 36, 40), Reversed(HexBytes(record, 8, 12)));
        EXPECT_EQ(HexBytes(block, 40, 44), Reversed(HexBytes(record, 12, 16)));
        // Bytes 128 to 213 are copied across unchanged, in the same order.
        EXPECT_EQ(HexBytes(block, 128, 214), HexBytes(record, 128, 214));
    }
    if (IsScaledType(c.Type)) {
        // The scaled types' extra float at record 16 to 19 is copied to block 108 without
        // reversal.
        EXPECT_EQ(HexBytes(block, 108, 112), HexBytes(record, 16, 20));
    }
    if (IsCoType(c.Type)) {
        EXPECT_EQ(HexBytes(record, 216, 224), "14 06 6D 30 01 0A 64 00"); // life from today, as the logger had it
        EXPECT_EQ(HexBytes(block, 216, 224), HexBytes(record, 216, 224));
    }
    if (IsThermocoupleType(c.Type)) {
        // The thermocouple pair's floats at record 24 to 31 land byte-reversed at block 224 to
        // 231.
        EXPECT_EQ(HexBytes(block, 224, 228), Reversed(HexBytes(record, 24, 28)));
        EXPECT_EQ(HexBytes(block, 228, 232), Reversed(HexBytes(record, 28, 32)));
    }
}

// Fills record bytes 16 to 31 for the types that carry no extra fields there.
const std::string kZeros16 = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

// Input stage: 0.25 V reads 6784 and 2.25 V 59968, so M = 2 / 53184 (381DBA61)
// and C = -0.0051143 (BBA79607). One-byte loggers store M x 10000 and C x 1000.
INSTANTIATE_TEST_SUITE_P(
    TypeGroups, FactoryCalibrationRun,
    ::testing::Values(
        CalibrationRun{"Temperature", 2, -20.0, 50.0, false,
                       "02 04 00 00 BB BB 00 00 45 9C 40 00 C7 1C 40 00 " + kZeros16},
        CalibrationRun{"HumidityKeepsItsCalibration", 13, std::nullopt, std::nullopt, false,
                       "0D 04 00 00 BB BB 00 00 45 9C 40 00 C7 1C 40 00 " + kZeros16},
        CalibrationRun{"VoltageBecomesType6", 4, 0.25, 2.25, false,
                       "06 04 00 00 BB BB 00 00 38 1D BA 61 BB A7 96 07 67 A3 4E 41 00 00 00 00 00 00 00 00 00 00 "
                       "00 00"},
        CalibrationRun{"CurrentAsKalmor", 7, 0.25, 2.25, true,
                       "82 04 00 00 BB BB 00 00 38 1D BA 61 BB A7 96 07 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 "
                       "00 00"},
        CalibrationRun{"LiteThroughZero", 8, std::nullopt, 1.57, false,
                       "08 04 00 00 BB BB 00 00 38 19 BF AC 80 00 00 00 " + kZeros16},
        CalibrationRun{"CarbonMonoxide", 9, 0.0, 1000.0, false,
                       "09 04 00 00 BB BB 00 00 3C 88 88 89 C0 A0 00 00 00 00 00 00 8C EB 00 00 00 00 00 00 00 00 "
                       "00 00"},
        CalibrationRun{"Thermocouple", 10, 0.25, 2.25, false,
                       "0A 04 00 00 BB BB 00 00 38 1D BA 61 BB A7 96 07 00 00 00 00 00 00 00 00 35 86 37 BD BA 83 "
                       "12 6F"}),
    [](const auto& param) { return param.param.Name; });

// Both levels are taken at the same 1.0 V reference, so their raw readings are equal and "Set Cal"
// must refuse.
TEST(FactoryCalibrationTest, EqualRawReadingsRefuseSetCalAndSendNothing)
{
    CFactoryBench bench;
    bench.Attach(6, 4321);
    CFactoryCalibration& dialog = bench.Open();
    bench.Run(dialog.OnSetBattLow());
    bench.Input(1.0);
    bench.Run(dialog.OnSetLevel(1));
    bench.Run(dialog.OnSetLevel(2));
    const LoggerSettings before = bench.OnLogger();
    // Counting the messages beforehand lets the next assertion prove that exactly one message was
    // shown.
    const std::size_t messages = bench.prompter.shown.size();
    bench.Run(dialog.OnSetCal());
    EXPECT_FALSE(dialog.CloseRequested());
    ASSERT_EQ(bench.prompter.shown.size(), messages + 1);
    EXPECT_TRUE(bench.prompter.Texts().back().starts_with("No calibration was sent: levels 1 and 2 give no usable "
                                                          "gain and offset"))
        << bench.prompter.Texts().back();
    EXPECT_EQ(bench.OnLogger(), before);
    // The record stays default-constructed, so nothing was built to send.
    EXPECT_EQ(dialog.Record(), FactoryUpdateRecord{});
    // The level 2 reference keeps its earlier 2.25 rather than the 1.0 that was just taken.
    EXPECT_EQ(bench.memory.References[1], 2.25f); // not remembered
}

struct RefusalCase {
    const char* Name;
    int Type;
    // For the lite case it is -100, which reads raw 0, the same as its level 1 through zero.
    double Same;          // a reference input that both levels read alike
    double Level1, Level2; // references that then calibrate
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

// Casts each index to a FactoryControl, so it covers every control only if the enumerators run
// from 0 up to kFactoryControlCount − 1.
std::array<bool, kFactoryControlCount> EnabledControls(const CFactoryCalibration& dialog)
{
    std::array<bool, kFactoryControlCount> enabled{};
    for (std::size_t c = 0; c < enabled.size(); ++c)
        enabled[c] = dialog.Enabled(static_cast<FactoryControl>(c));
    return enabled;
}

class SetCalRefusal : public ::testing::TestWithParam<RefusalCase> {};

// After "Set Cal" refuses equal readings, the dialog is where the levels were
// taken from, so the operator takes them again and calibrates without closing.
TEST_P(SetCalRefusal, LeavesTheLevelsToBeTakenAgain)
{
    // Carbon monoxide loggers skip "Set Batt Low" and take level 1 live, so the helper below ticks
    // their timers.
    const RefusalCase& c = GetParam();
    const bool co = IsCoType(c.Type);
    CFactoryBench bench;
    // A carbon monoxide logger that has measured its battery once offers "Set Level 1" at opening.
    bench.Attach(c.Type, kDefaultSerialNumber, [](LoggerSettings& s) { s.SetBatteryLowThreshold(570); });
    CFactoryCalibration& dialog = bench.Open();
    dialog.SetText(SerialEdit, "1234");
    dialog.SetText(Level1Edit, FormatFixed(c.Level1, 3));
    dialog.SetText(Level2Edit, FormatFixed(c.Level2, 3));
    // A carbon monoxide logger's "Set Batt Low" ends the dialog: it takes its
    // levels from the opening, level 1 followed live.
    if (!co)
        bench.Run(dialog.OnSetBattLow());
    // This snapshot, and the running timer below, are the state the refused "Set Cal" must return
    // the dialog to.
    const auto ready = EnabledControls(dialog);
    const LiveTimer readyTimer = dialog.RunningTimer();

    // A failed ASSERT in here returns only from the lambda, so the test carries on with the next
    // step.
    const auto takeLevels = [&](double first, double second) {
        // The thermocouple's own pair, from the opening on, calibrates.
        if (IsThermocoupleType(c.Type)) {
            bench.Input(0.0);
            bench.Run(dialog.OnSetLevel(3));
            bench.Input(0.045);
            bench.Run(dialog.OnSetLevel(4));
        }
        bench.Input(first);
        // Two ticks, so the second shows the sample taken at the reference just applied.
        if (co) {
            bench.Run(dialog.OnLiveTimer(LiveTimer::Level1));
            bench.Run(dialog.OnLiveTimer(LiveTimer::Level1));
        }
        // The lite type has no "Set Level 1": its level 1 is zero, read as raw 0.
        if (!IsLiteType(c.Type)) {
            ASSERT_TRUE(dialog.Enabled(SetLevel1));
            bench.Run(dialog.OnSetLevel(1));
        }
        bench.Input(second);
        if (co) {
            bench.Run(dialog.OnLiveTimer(LiveTimer::Level2));
            bench.Run(dialog.OnLiveTimer(LiveTimer::Level2));
        }
        ASSERT_TRUE(dialog.Enabled(SetLevel2));
        bench.Run(dialog.OnSetLevel(2));
        ASSERT_TRUE(dialog.Enabled(SetCal));
    };
    takeLevels(c.Same, c.Same);
    // Taken after the equal levels, so any write by the refused "Set Cal" would show up as a
    // difference.
    const LoggerSettings before = bench.OnLogger();
    bench.Run(dialog.OnSetCal());
    ASSERT_FALSE(bench.prompter.Texts().empty());
    EXPECT_TRUE(bench.prompter.Texts().back().ends_with("Take the levels again.")) << bench.prompter.Texts().back();
    EXPECT_FALSE(dialog.CloseRequested());
    EXPECT_EQ(bench.OnLogger(), before);
    EXPECT_EQ(EnabledControls(dialog), ready);
    EXPECT_EQ(dialog.RunningTimer(), readyTimer);

    // The same dialog calibrates without being reopened; the new serial reaching the logger shows
    // the record was sent.
    takeLevels(c.Level1, c.Level2);
    bench.Run(dialog.OnSetCal());
    EXPECT_TRUE(dialog.CloseRequested());
    EXPECT_TRUE(bench.prompter.Texts().back().starts_with("Calibration Complete.\n")) << bench.prompter.Texts().back();
    EXPECT_EQ(bench.OnLogger().SerialNumber(), 1234u);
}

// The lite logger's level 1 is zero read as raw 0: an input below its range reads 0 too.
INSTANTIATE_TEST_SUITE_P(
    TypeGroups, SetCalRefusal,
    ::testing::Values(RefusalCase{"Temperature", 2, 10.0, -20.0, 50.0}, RefusalCase{"Voltage", 4, 1.0, 0.25, 2.25},
                      RefusalCase{"CurrentWithBatteryOnly", 7, 1.0, 0.25, 2.25},
                      RefusalCase{"Lite", 8, -100.0, 0.0, 1.57}, RefusalCase{"CarbonMonoxide", 9, 500.0, 0.0, 1000.0},
                      RefusalCase{"Thermocouple", 10, 1.0, 0.25, 2.25}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(FactoryCalibrationTest, ASerialNumberThatIsNotOneToNineDigitsIsRefused)
{
    // In order: empty, a letter, a sign, ten digits, and a leading space.
    for (const std::string serial : {"", "12a4", "-5", "1234567890", " 1234"}) {
        // The bench folder name depends only on the process and the test name, so each iteration's
        // bench removes its folder at the end of the loop body before the next one creates the
        // same path.
        CFactoryBench bench;
        bench.Attach(13, 4321);
        CFactoryCalibration& dialog = bench.Open();
        bench.Run(dialog.OnSetBattLow());
        dialog.SetText(SerialEdit, serial);
        const LoggerSettings before = bench.OnLogger();
        bench.Run(dialog.OnSetCal());
        EXPECT_EQ(bench.prompter.Texts().back(), "Enter the serial number as 1 to 9 digits.") << serial;
        EXPECT_EQ(bench.OnLogger(), before) << serial;
        EXPECT_FALSE(dialog.CloseRequested());
    }
}

TEST(FactoryCalibrationTest, UpdateBatteryOnlyChangesTheThresholdAlone)
{
    CFactoryBench bench;
    // A stored threshold of 100 makes sure the measured value differs from what the logger held.
    bench.Attach(7, 4321, [](LoggerSettings& s) { s.SetBatteryLowThreshold(100); });
    const LoggerSettings before = bench.OnLogger();
    CFactoryCalibration& dialog = bench.Open();
    const std::uint16_t measured = BatteryMeasurement(before, ToWallSeconds(CFactoryBench::kToday));
    bench.Run(dialog.OnSetBattLow());
    ASSERT_TRUE(dialog.Enabled(UpdateBatteryOnly));
    bench.Run(dialog.OnUpdateBatteryOnly());
    EXPECT_TRUE(dialog.CloseRequested());
    // The expected settings differ from the old ones only in the threshold and the live raw
    // reading, both set to the measurement.
    LoggerSettings expected = before;
    expected.SetBatteryLowThreshold(measured);
    expected.SetLiveRawReading(measured);
    EXPECT_EQ(bench.OnLogger(), expected);
}

TEST(FactoryCalibrationTest, UpdateDefaultsOnlyMakesAKalmorLoggerWithItsDefaults)
{
    CFactoryBench bench;
    bench.Attach(4, 4321);
    CFactoryCalibration& dialog = bench.Open();
    EXPECT_FALSE(dialog.KalmorSelected());
    // Selecting Kalmor fills the cap scalar with its default before the defaults are sent.
    dialog.OnKalmor();
    EXPECT_EQ(dialog.Text(CapScalarEdit), "1.000000");
    bench.Run(dialog.OnUpdateDefaultsOnly());
    EXPECT_TRUE(dialog.CloseRequested());
    LoggerSettings after = bench.OnLogger();
    EXPECT_EQ(after.TypeCode(), 130);
    EXPECT_EQ(after.InputRangeFactor(), 1.0f);
    EXPECT_EQ(after.GetFactoryInfoText(), "0.00 - 2.40");
    EXPECT_EQ(after.GetHighAlarmText(), "2.40");
    EXPECT_EQ(after.GetLowAlarmText(), "0.00");
    EXPECT_EQ(after.GetInputPoint2Text(), "2.00");
    EXPECT_EQ(bench.memory.CapScalar, 1.0f);
    // The levels follow the default texts through the default scaling; 2.40
    // lies beyond this input's full scale and is kept at its top.
    CLogger check;
    check.Settings = after;
    check.RecomputeScaling();
    EXPECT_EQ(after.HighAlarmRaw(), kFullScaleRaw);
    EXPECT_EQ(after.LowAlarmRaw(), check.ValueToRaw(0.0));
    // Zero volts maps above raw 0 under the default scaling.
    EXPECT_NE(after.LowAlarmRaw(), 0);
}

TEST(FactoryCalibrationTest, WaitsKeepTheirLengths)
{
    CFactoryBench bench;
    bench.Attach(10, 4321);
    CFactoryCalibration& dialog = bench.Open();
    bench.Run(dialog.OnSetBattLow());
    // "Set Batt Low" waits once, for 750 ms.
    EXPECT_EQ(bench.scheduler.waits, std::vector<int>{750});
    // Cleared so that only the waits of "Set Level 3" are counted next.
    bench.scheduler.waits.clear();
    bench.Input(0.0);
    bench.Run(dialog.OnSetLevel(3));
    // "Set Level 3" waits ten times, 450 ms each, and marks the dialog busy once and then idle.
    EXPECT_EQ(bench.scheduler.waits, std::vector<int>(10, 450));
    EXPECT_EQ(bench.ui.busyChanges, (std::vector<bool>{true, false}));
}

TEST(FactoryCalibrationTest, RemembersReferencesAndTheNextSerialForTheRun)
{
    CFactoryBench bench;
    bench.Attach(8, kDefaultSerialNumber);
    {
        CFactoryCalibration& dialog = bench.Open();
        EXPECT_EQ(dialog.Text(Level1Edit), "0.250");
        EXPECT_EQ(dialog.Text(Level2Edit), "1.570");
        EXPECT_FALSE(dialog.Enabled(Level1Edit));
        EXPECT_EQ(dialog.Text(SerialEdit), "987654321");
        dialog.SetText(SerialEdit, "1234");
        bench.Run(dialog.OnSetBattLow());
        bench.Input(1.6);
        // Changing the level 2 text to 1.6 before taking it is what makes 1.6 the remembered
        // reference.
        dialog.SetText(Level2Edit, "1.6");
        bench.Run(dialog.OnSetLevel(2));
        bench.Run(dialog.OnSetCal());
        ASSERT_TRUE(dialog.CloseRequested());
    }
    // The serial just used plus one.
    EXPECT_EQ(bench.memory.NextSerialNumber, 1235u);
    EXPECT_EQ(bench.memory.References[0], 0.0f); // the lite logger's point through zero
    EXPECT_EQ(bench.memory.References[1], 1.6f);

    // The next default-serial logger of the run, of another type, is offered both.
    bench.Attach(9, kDefaultSerialNumber);
    CFactoryCalibration& next = bench.Open();
    EXPECT_EQ(next.Text(SerialEdit), "1235");
    EXPECT_EQ(next.Text(Level1Edit), "0.000");
    EXPECT_EQ(next.Text(Level2Edit), "1.600");
}

TEST(FactoryCalibrationTest, NewCarbonMonoxideLoggerTakesItsBatteryThresholdOnOk)
{
    CFactoryBench bench;
    bench.Attach(9, kDefaultSerialNumber, [](LoggerSettings& s) { s.SetBatteryLowThreshold(100); });
    CFactoryCalibration& dialog = bench.Open();
    // "Set Level 1" is disabled because level 1 is followed live from the opening.
    EXPECT_FALSE(dialog.Enabled(SetLevel1));
    // The text shows the stored threshold, not a fresh measurement.
    EXPECT_EQ(dialog.Text(BatteryText), "100");
    EXPECT_EQ(dialog.RunningTimer(), LiveTimer::Level1);
    const std::uint16_t measured = BatteryMeasurement(bench.OnLogger(), ToWallSeconds(CFactoryBench::kToday));
    bench.Run(dialog.OnSetBattLow());
    EXPECT_EQ(dialog.RunningTimer(), LiveTimer::None);
    ASSERT_FALSE(bench.prompter.shown.empty());
    // The scripted prompter's answer to this OK/Cancel prompt must accept, since the threshold is
    // expected to be taken.
    EXPECT_EQ(bench.prompter.shown.back().Text,
              "VT-USB-G\nBattery Level = " + std::to_string(measured) + "\nClick OK to accept.");
    EXPECT_EQ(bench.prompter.shown.back().Buttons, MessageButtons::OkCancel);
    EXPECT_TRUE(dialog.CloseRequested());
    EXPECT_EQ(bench.OnLogger().BatteryLowThreshold(), measured);
}

TEST(FactoryCalibrationTest, ClearAndRecordOnADefaultSerialLoggerChangesNothing)
{
    CFactoryBench bench;
    bench.Attach(6, kDefaultSerialNumber);
    const LoggerSettings before = bench.OnLogger();
    CFactoryCalibration& dialog = bench.Open();
    bench.Run(dialog.OnClearAndRecord());
    // Refused before any file is chosen and before the logger is touched.
    EXPECT_EQ(bench.prompter.Texts().back(), "Warning :- VT-USB has Default Serial Number.\nClear & Record Cancelled");
    EXPECT_EQ(bench.OnLogger(), before);
    EXPECT_TRUE(bench.ui.proposed.empty());
    EXPECT_FALSE(dialog.CloseRequested());
}

TEST(FactoryCalibrationTest, ClearAndRecordStopsClearsAndAppendsOneLine)
{
    CFactoryBench bench;
    bench.Attach(6, 4321);
    // A running log checks that Clear & Record stops it.
    bench.StartLog();
    const std::filesystem::path record = bench.Folder() / "cal.txt";
    bench.ui.answers.push_back(record.string());
    CFactoryCalibration& dialog = bench.Open();
    bench.Run(dialog.OnClearAndRecord());
    // Two 500 ms waits.
    EXPECT_EQ(bench.scheduler.waits, (std::vector<int>{500, 500}));
    // The proposed file name is built from kToday's date and the logger's model.
    EXPECT_EQ(bench.ui.proposed, std::vector<std::string>{"2009-06-20 VT-USB-V Calibration"});
    EXPECT_TRUE(dialog.CloseRequested());
    const LoggerSettings after = bench.OnLogger();
    EXPECT_FALSE(after.IsLogging());
    EXPECT_EQ(after.SampleInterval(), 10);
    EXPECT_EQ(bench.memory.RecordFilePath, record.string());
    std::ifstream in(record, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The line begins with the serial padded to nine digits, then kToday as dd/mm/yy, then the
    // type code.
    EXPECT_TRUE(text.starts_with("000004321,20/06/09,6,2.10,3.760530e-005,-5.114320e-003,")) << text;
    // The line ends with the raw readings of the input stage named above the type groups and a
    // CRLF ending.
    EXPECT_TRUE(text.ends_with(",6784,59968,12.914893\r\n")) << text;
}

TEST(FactoryCalibrationTest, ARecordFileThatCannotBeOpenedIsForgotten)
{
    CFactoryBench bench;
    bench.Attach(2, 4321);
    // Nothing creates this folder, so opening the file fails.
    bench.memory.RecordFilePath = (bench.Folder() / "no such folder" / "cal.txt").string();
    CFactoryCalibration& dialog = bench.Open();
    bench.Run(dialog.OnClearAndRecord());
    // The clear still runs, so its instruction comes first, followed by the failure naming the
    // path.
    EXPECT_EQ(bench.prompter.Texts(),
              (std::vector<std::string>{"Disconnect from USB port and remove battery to complete the clear operation.",
                                        "Failed opening file:\n" + (bench.Folder() / "no such folder" / "cal.txt").string()}));
    EXPECT_TRUE(bench.memory.RecordFilePath.empty());
    // The dialog closes even though the record line was never written.
    EXPECT_TRUE(dialog.CloseRequested());
}

} // namespace
