#include "factory/calibration_texts.h"

#include "factory/factory_record.h"
#include "logger/logger.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

constexpr std::string_view kWarning = "WARNING:- CALIBRATION ERROR.\n\n";
constexpr std::string_view kLinearization = "Calculated linearization is out of specification.\n\n";

struct LoggerFields {
    int Type = 1;
    float Gain = 0.5f;
    float Offset = -40.0f;
    int Battery = 570;
    std::uint32_t Serial = 1234;
};

LoggerSettings Settings(const LoggerFields& l)
{
    LoggerSettings s;
    s.SetTypeCode(static_cast<std::uint8_t>(l.Type));
    s.SetCalGain(l.Gain);
    s.SetCalOffset(l.Offset);
    s.SetBatteryLowThreshold(static_cast<std::uint16_t>(l.Battery));
    s.SetSerialNumber(l.Serial);
    s.SetFirmwareVersion("2.10");
    s.SetInputRangeFactor(1.0f);
    return s;
}

const float kDefaultOffset = std::bit_cast<float>(0xBA6A71BDu);

struct CheckCase {
    std::string Name;
    LoggerFields Fields;
    std::string Expected; // empty: nothing found
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.Name << " (type " << c.Fields.Type << ")"; }

class CalibrationCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CalibrationCheckTest, ListsWhatIsOutOfSpecificationInOrder)
{
    const CheckCase& c = GetParam();
    const std::optional<std::string> found = CalibrationCheck(Settings(c.Fields));
    if (c.Expected.empty())
        EXPECT_FALSE(found) << *found;
    else
        EXPECT_EQ(found.value_or("(nothing)"), std::string(kWarning) + c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Loggers, CalibrationCheckTest,
    ::testing::Values(
        CheckCase{"TemperatureLoggerIsNotExamined", {1, 0.0f, 5.0f, 0, kDefaultSerialNumber}, ""},
        CheckCase{"HealthyVoltageLogger", {4, 3.76e-5f, -0.001f, 570}, ""},
        CheckCase{"VoltageLoggerWithSmallOffsetServesAsBoth",
                  {4, 4e-5f, 0.001f, 570},
                  std::string(kLinearization) +
                      "Cal Info:- M=4.000000e-005,C=1.000000e-003\n\nLogger could be used as VT-USB-V or VT-USB-I if "
                      "Factory Cal updated using this software.\n\n"},
        CheckCase{"KalmorLoggerServesAsCurrentOnly",
                  {130, 4e-5f, 0.005f, 570},
                  std::string(kLinearization) +
                      "Cal Info:- M=4.000000e-005,C=5.000000e-003\n\nLogger could be used as VT-USB-I if Factory Cal "
                      "updated using this software.\n\n"},
        CheckCase{"KalmorLoggerWithSmallOffsetPasses", {130, 4e-5f, 0.001f, 570}, ""},
        CheckCase{"CurrentLoggerWithLargeOffset",
                  {5, 4e-5f, 0.02f, 570},
                  std::string(kLinearization) +
                      "Cal Info:- M=4.000000e-005,C=2.000000e-002\n\nLogger has large offset. Try recalibrating.\n\n"},
        CheckCase{"CurrentType7WithinItsLimit", {7, 4e-5f, 0.012f, 570}, ""},
        CheckCase{"NeverCalibrated",
                  {6, 4e-5f, kDefaultOffset, 570},
                  "Logger may not have been calibrated. Has Default C Value.\n\nCal Info:- M=4.000000e-005,C=-8.943340e-004"},
        CheckCase{"NewCarbonMonoxideLoggerKeepsItsBatteryMark", {9, 1.0f / 60.0f, -5.0f, 100, kDefaultSerialNumber}, ""},
        CheckCase{"CalibratedCarbonMonoxideLoggerWithBatteryMark",
                  {9, 1.0f / 60.0f, -5.0f, 100, 1234},
                  "LOW BATTERY is out of specification = 100.\n\n"},
        CheckCase{"NewHighRangeLoggerKeepsItsBatteryMark", {11, 0.005f, -1.5f, 100, kDefaultSerialNumber}, ""},
        CheckCase{"SensorOverrangeAtTheLimit",
                  {9, 1.0f, 0.0f, 555},
                  "Calculated Sensor Overrange value is out of specification. 1000 = 1000\n\n"},
        CheckCase{"EverythingWrongComesInOrder",
                  {9, 1.0f / 65536.0f, 0.5f, 586},
                  std::string(kLinearization) +
                      "Cal Info:- M=1.525879e-005,C=5.000000e-001\n\nLogger has large offset. Try "
                      "recalibrating.\n\nCalculated Sensor Overrange value is out of specification. 1000 = "
                      "65503232\n\nLOW BATTERY is out of specification = 586.\n\n"}),
    [](const auto& param) { return param.param.Name; });

struct ReportCase {
    std::string Name;
    LoggerFields Fields;
    std::string Expected; // after the header and the M and C line
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.Name << " (type " << c.Fields.Type << ")"; }

class CalibrationReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(CalibrationReportTest, ShowsTheTypesFigures)
{
    const ReportCase& c = GetParam();
    LoggerSettings s = Settings(c.Fields);
    s.SetTcCalGain(0.001f);
    s.SetTcCalOffset(-2.0f);
    const std::string report = CalibrationReport(s);
    const std::string header = "Logger Type Number = " + std::to_string(c.Fields.Type) +
                               "\n(Note:- This does not have to match the model number)\n\nCalibration Info:-\n";
    ASSERT_TRUE(report.starts_with(header)) << report;
    EXPECT_EQ(report.substr(header.size()), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Loggers, CalibrationReportTest,
    ::testing::Values(
        ReportCase{"Kalmor", {130, 4e-5f, 0.0f, 570},
                   "M = 4.000000e-005, C = 0.000000e+000\nLow Battery = 570, Pass\nSet Level 1 (0.25) = 6250, "
                   "Pass\nSet Level 2 (2.25) = 56250, Fail\nCap Scalar = 1.000000"},
        ReportCase{"VoltageWithLowBattery", {4, 3.75e-5f, 0.0f, 554},
                   "M = 3.750000e-005, C = 0.000000e+000\nLow Battery = 554, Fail\nSet Level 1 (0.25) = 6667, "
                   "Pass\nSet Level 2 (2.25) = 60000, Pass\nCap Scalar = 1.000000"},
        ReportCase{"Lite", {8, 1.57f / 42830.0f, 0.0f, 540},
                   "M = 3.665655e-005, C = 0.000000e+000\nLow Battery = 540\nSet Level 2 (1.57) = 42830"},
        ReportCase{"CarbonMonoxide", {9, 1.0f / 60.0f, -5.0f, 585},
                   "M = 1.666667e-002, C = -5.000000e+000\nLow Battery = 585, Pass\nSet Level 1 (0.00) = 300\nSet "
                   "Level 2 (1000) = 60300"},
        ReportCase{"CarbonMonoxideHighRange", {11, 0.005f, -1.5f, 570},
                   "M = 5.000000e-003, C = -1.500000e+000\nLow Battery = 570, Pass\nSet Level 1 (0.00) = 300\nSet "
                   "Level 2 (250) = 50300"},
        ReportCase{"Thermocouple", {10, 4e-5f, 0.0f, 600},
                   "M = 4.000000e-005, C = 0.000000e+000\nLow Battery = 600\n\nTC Info:- "
                   "M=1.000000e-003,C=-2.000000e+000"},
        ReportCase{"Humidity", {3, 0.5f, -40.0f, 0}, "M = 5.000000e-001, C = -4.000000e+001\n"}),
    [](const auto& param) { return param.param.Name; });

struct LineCase {
    std::string Name;
    LoggerFields Fields;
    std::string Expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.Name << " (type " << c.Fields.Type << ")"; }

class RecordLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(RecordLineTest, HoldsTheTypesFieldsAndEndsWithCrLf)
{
    const LineCase& c = GetParam();
    CLogger logger;
    logger.Settings = Settings(c.Fields);
    logger.Settings.SetInputRangeFactor(12.914893f);
    logger.Settings.SetTcCalGain(2.0f);
    logger.Settings.SetTcCalOffset(-2.0f);
    logger.Settings.SetSensorLife(20, 6, 109, 48);
    logger.Settings.SetCalDate(1, 10, 100, 0);
    const CalendarTime today{2009, 6, 20, 12, 0, 0};
    const CFixedClock clock(today);
    const CIsoDateFormatter dates;
    EXPECT_EQ(CalibrationRecordLine(logger, today, clock, dates), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Loggers, RecordLineTest,
    ::testing::Values(
        LineCase{"Temperature", {2, 0.5f, -40.0f, 0, 1234},
                 "000001234,20/06/09,2,2.10,5.000000e-001,-4.000000e+001\r\n"},
        LineCase{"Voltage", {6, 4e-5f, 0.0f, 570, 1234},
                 "000001234,20/06/09,6,2.10,4.000000e-005,0.000000e+000,570,6250,56250,12.914893\r\n"},
        LineCase{"Lite", {8, 1.57f / 42830.0f, 0.0f, 540, 77},
                 "000000077,20/06/09,8,2.10,3.665655e-005,0.000000e+000,540,42830\r\n"},
        LineCase{"CarbonMonoxide", {9, 1.0f / 60.0f, -5.0f, 570, 123456789},
                 "123456789,20/06/09,9,2.10,1.666667e-002,-5.000000e+000,570,300,60300,No Date Set,2013-06-19\r\n"},
        LineCase{"CarbonMonoxideHighRange", {11, 0.005f, -1.5f, 570, 1234},
                 "000001234,20/06/09,11,2.10,5.000000e-003,-1.500000e+000,570,300,60300,No Date Set,2013-06-19\r\n"},
        LineCase{"Thermocouple", {10, 4e-5f, 0.0f, 570, 1234},
                 "000001234,20/06/09,10,2.10,4.000000e-005,0.000000e+000,2.000000e+000,-2.000000e+000,1,1\r\n"}),
    [](const auto& param) { return param.param.Name; });

TEST(RecordLineTest, CarbonMonoxideDatesThatNameNoDayReadError)
{
    CLogger logger;
    logger.Settings = Settings({9, 1.0f / 60.0f, -5.0f, 570, 1234});
    logger.Settings.SetSensorLife(40, 13, 109, 48);
    logger.Settings.SetCalDate(1, 1, 99, 12);
    const CalendarTime today{2009, 6, 20, 12, 0, 0};
    const CFixedClock clock(today);
    const CIsoDateFormatter dates;
    const std::string line = CalibrationRecordLine(logger, today, clock, dates);
    EXPECT_TRUE(line.ends_with(",300,60300,Error,Error\r\n")) << line;
}

TEST(RecordFileNameTest, NamesTheDayAndTheModel)
{
    const CalendarTime today{2009, 6, 20, 12, 0, 0};
    EXPECT_EQ(CalibrationRecordFileName(4, today), "2009-06-20 VT-USB-V Calibration");
    EXPECT_EQ(CalibrationRecordFileName(11, today), "2009-06-20 VT-USB-G Calibration");
    EXPECT_EQ(CalibrationRecordFileName(13, today), "2009-06-20 VT-USB-THP Calibration");
    EXPECT_EQ(CalibrationRecordFileName(200, today), "2009-06-20 VT-USB Calibration");
}

} // namespace
