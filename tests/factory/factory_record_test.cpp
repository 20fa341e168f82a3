#include "factory/factory_calibration.h"
#include "factory/factory_record.h"
#include "factory_bench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Hex(const FactoryUpdateRecord& record, std::size_t begin, std::size_t end)
{
    return HexBytes(record.Bytes(), begin, end);
}

std::string Text(const FactoryUpdateRecord& record, std::size_t offset)
{
    return std::string(reinterpret_cast<const char*>(record.Bytes().data() + offset));
}

constexpr CalendarTime kToday{2009, 6, 20, 12, 0, 0};

struct RecordCase {
    std::string Name;
    int SettingsType;
    CalibrationRecordValues Values;
    std::string Head;  // bytes 0 to 31
    std::string Serial; // bytes 52 to 55
    std::string Range;  // the range text at 128
    std::string High;   // the default high alarm text at 198
    std::string Dates;  // bytes 216 to 223
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.Name << " (type " << c.SettingsType << ")"; }

class PutCalibrationTest : public ::testing::TestWithParam<RecordCase> {};

// Gain 0.5 (3F000000), offset -0.25 (BE800000), thermocouple gain 2 (40000000)
// and offset -1 (BF800000), battery 570 (023A), serial 1234 (D2040000 little-endian).
TEST_P(PutCalibrationTest, PlacesEveryFieldInItsByteOrder)
{
    const RecordCase& c = GetParam();
    LoggerSettings settings;
    settings.SetTypeCode(static_cast<std::uint8_t>(c.SettingsType));
    settings.SetSensorLife(1, 10, 100, 0);
    FactoryUpdateRecord record;
    PutCalibration(record, settings, c.Values, kToday);
    EXPECT_EQ(Hex(record, 0, 32), c.Head);
    EXPECT_EQ(Hex(record, 52, 56), c.Serial);
    EXPECT_EQ(Text(record, 128), c.Range);
    EXPECT_EQ(Text(record, 142), "Volts");
    EXPECT_EQ(Text(record, 198), c.High);
    EXPECT_EQ(Hex(record, 216, 224), c.Dates);
    EXPECT_EQ(Hex(record, 32, 52), Hex(FactoryUpdateRecord{}, 32, 52));
}

const CalibrationRecordValues kValues{0, 570, 0.5f, -0.25f, 2.0f, -1.0f, 1234, std::nullopt};

CalibrationRecordValues With(std::uint8_t type, std::optional<float> capScalar = std::nullopt)
{
    CalibrationRecordValues v = kValues;
    v.TypeCode = type;
    v.CapScalar = capScalar;
    return v;
}

const std::string kNoDates = "00 00 00 00 00 00 00 00";

INSTANTIATE_TEST_SUITE_P(
    TypeGroups, PutCalibrationTest,
    ::testing::Values(
        RecordCase{"Temperature", 1, With(1),
                   "01 04 00 00 02 3A 00 00 3F 00 00 00 BE 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
                   "D2 04 00 00", "0.00 - 2.40", "2.40", kNoDates},
        RecordCase{"VoltageAsThirtyVolt", 4, With(6, 12.914893f),
                   "06 04 00 00 02 3A 00 00 3F 00 00 00 BE 80 00 00 67 A3 4E 41 00 00 00 00 00 00 00 00 00 00 00 00",
                   "D2 04 00 00", "0.00 - 30.00", "25.00", kNoDates},
        RecordCase{"CurrentAsKalmor", 7, With(130, 1.0f),
                   "82 04 00 00 02 3A 00 00 3F 00 00 00 BE 80 00 00 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00",
                   "D2 04 00 00", "0.00 - 2.40", "2.40", kNoDates},
        RecordCase{"Lite", 8, With(8),
                   "08 04 00 00 02 3A 00 00 3F 00 00 00 BE 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
                   "D2 04 00 00", "0.00 - 2.40", "2.40", kNoDates},
        // (1000 + 0.25) / 0.5 + 0.5 = 2001 (07D1); a sensor life not started begins today.
        RecordCase{"CarbonMonoxide", 9, With(9),
                   "09 04 00 00 02 3A 00 00 3F 00 00 00 BE 80 00 00 00 00 00 00 D1 07 00 00 00 00 00 00 00 00 00 00",
                   "D2 04 00 00", "0.00 - 2.40", "2.40", "14 06 6D 30 01 0A 64 00"},
        RecordCase{"CarbonMonoxideHighRange", 11, With(11),
                   "0B 04 00 00 02 3A 00 00 3F 00 00 00 BE 80 00 00 00 00 00 00 FE FF 00 00 00 00 00 00 00 00 00 00",
                   "D2 04 00 00", "0.00 - 2.40", "2.40", "14 06 6D 30 01 0A 64 00"},
        RecordCase{"Thermocouple", 10, With(10),
                   "0A 04 00 00 02 3A 00 00 3F 00 00 00 BE 80 00 00 00 00 00 00 00 00 00 00 40 00 00 00 BF 80 00 00",
                   "D2 04 00 00", "0.00 - 2.40", "2.40", kNoDates}),
    [](const auto& param) { return param.param.Name; });

TEST(FactoryRecordTest, CarbonMonoxideLoggerWithAStartedSensorKeepsItsDates)
{
    LoggerSettings settings;
    settings.SetTypeCode(9);
    settings.SetSensorLife(3, 2, 108, 48);
    settings.SetCalDate(4, 2, 108, 12);
    FactoryUpdateRecord record;
    PutCalibration(record, settings, With(9), kToday);
    EXPECT_EQ(Hex(record, 216, 224), "03 02 6C 30 04 02 6C 0C");
}

TEST(FactoryRecordTest, FillFromSettingsCarriesTheLoggersOwnFields)
{
    LoggerSettings s;
    s.SetTypeCode(9);
    s.SetBatteryLowThreshold(100);
    s.SetCalGain(0.5f);
    s.SetCalOffset(-0.25f);
    s.SetInputRangeFactor(1.0f);
    s.SetSerialNumber(kDefaultSerialNumber);
    s.SetFactoryInfoText("0.00 - 2.40");
    s.SetDefaultLowAlarmText("0.00");
    s.SetBatteryLowThreshold(0x1234);
    s.SetSensorLife(1, 10, 100, 0);
    s.SetLoggerName("not in the record");
    FactoryUpdateRecord record;
    record.FillFromSettings(s);
    EXPECT_EQ(Hex(record, 0, 24),
              "09 04 00 00 12 34 00 00 3F 00 00 00 BE 80 00 00 00 00 80 3F D1 07 00 00");
    EXPECT_EQ(Hex(record, 52, 56), "B1 68 DE 3A");
    EXPECT_EQ(Text(record, 128), "0.00 - 2.40");
    EXPECT_EQ(Text(record, 206), "0.00");
    EXPECT_EQ(Hex(record, 214, 224), "34 12 01 0A 64 00 00 00 00 00");
    EXPECT_EQ(Hex(record, 2, 4), "00 00");

    // A logger without a gain yet still gives a limit the logger can hold.
    s.SetCalGain(0.0f);
    record.FillFromSettings(s);
    EXPECT_EQ(Hex(record, 20, 22), "FF FF");
}

} // namespace
