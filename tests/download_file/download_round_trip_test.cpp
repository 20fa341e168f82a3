// The suite's own files: every logger type's download written by the writer and
// read back by the graph program's reader.

#include "download_file/column_titles.h"
#include "download_file/download_reader.h"
#include "download_file/download_writer.h"
#include "download_file/series_data.h"
#include "logger/logger.h"
#include "logger/logger_types.h"
#include "logger/number_format.h"
#include "logger/reading_buffer.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <iterator>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One parameterised row: the settings MakeLogger writes into a logger, the raw buffer entries, and
// the names, units and low-alarm label the reader must report from the header.
struct LoggerCase {
    const char* Name;
    int TypeCode;
    int UnitOptions;
    std::uint16_t Status;
    std::function<void(CLogger&)> Configure; // calibration, alarms, scaling
    std::vector<float> Entries;             // buffer entries from index 0
    // Number of readings the logger reports; the file must have Readings + 1 lines, a header and
    // one per reading. Humidity rows hold two entries per reading, so their 10 entries give 5
    // readings.
    int Readings;
    // What the reader must make of the header.
    std::string PrimaryName;
    std::string PrimaryUnits;
    std::string LowLabel;
};

// Found by gtest through argument lookup, so failure messages and parameter listings name the case
// instead of dumping its bytes.
void PrintTo(const LoggerCase& c, std::ostream* os) { *os << c.Name << " (type " << c.TypeCode << ")"; }

constexpr std::uint16_t kBothAlarms = status_flag::HighAlarmEnabled | status_flag::LowAlarmEnabled;
constexpr std::uint16_t kAllRhAlarms =
    kBothAlarms | status_flag::RhHighAlarmEnabled | status_flag::RhLowAlarmEnabled;

// Gain 0.5 and offset -40 are the calibration the tests below rely on: entry 110 comes back as
// 15.0 and entry 150 as 35.0, and the alarm raws 140 and 100 as 30.0 and 10.0.
void OneByteTemperature(CLogger& logger)
{
    logger.Settings.SetCalGain(0.5f);
    logger.Settings.SetCalOffset(-40.0f);
    logger.Settings.SetHighAlarmRaw(140); // 30.0
    logger.Settings.SetLowAlarmRaw(100);  // 10.0
}

// Reuses the temperature calibration for the first entry of each pair; the humidity raws are
// halved with no offset, so 160 gives 80.0, and 120 gives the 60.0 expected in the locale test.
void Humidity(CLogger& logger)
{
    OneByteTemperature(logger);
    logger.Settings.SetRhHighAlarmRaw(160); // 80.0 %rh
    logger.Settings.SetRhLowAlarmRaw(40);   // 20.0 %rh
}

// Gain 2.5 / 65472 turns the full-scale raw 65472 into 2.5 input units. The two points map input
// 0..2.5 onto -300..300 Pa, so raw 0 gives -300 and raw 65472 gives 300. The default and current
// points are given the same texts.
void Scaled(CLogger& logger)
{
    LoggerSettings& s = logger.Settings;
    s.SetCalGain(2.5f / 65472.0f);
    s.SetCalOffset(0.0f);
    s.SetInputRangeFactor(1.0f);
    s.SetDefaultInputPoint1Text("0");
    s.SetDefaultOutputPoint1Text("-300");
    s.SetDefaultInputPoint2Text("2.5");
    s.SetDefaultOutputPoint2Text("300");
    s.SetInputPoint1Text("0");
    s.SetOutputPoint1Text("-300");
    s.SetInputPoint2Text("2.5");
    s.SetOutputPoint2Text("300");
    s.SetUnitsText("Pa");
    s.SetHighAlarmRaw(60000);
    s.SetLowAlarmRaw(5000);
    s.SetHighAlarmText("250");
    s.SetLowAlarmText("-250");
    logger.RecomputeScaling();
}

// Gain 0.1 turns raw 3000 into 300 ppm and 350 into 35 ppm. calPeriod is the last field of the
// calibration date; one case passes 12 and another passes 0.
void CarbonMonoxide(CLogger& logger, int calPeriod)
{
    LoggerSettings& s = logger.Settings;
    s.SetCalGain(0.1f);
    s.SetCalOffset(0.0f);
    s.SetHighAlarmRaw(3000); // 300 ppm
    s.SetLowAlarmRaw(350);   // 35 ppm
    s.SetSensorLife(15, 6, 109, 24);
    s.SetCalDate(1, 3, 109, static_cast<std::uint8_t>(calPeriod));
}

// Sets only the alarm raws; gain and offset stay as the logger was constructed.
void Thermocouple(CLogger& logger)
{
    logger.Settings.SetHighAlarmRaw(5000); // 172 F
    logger.Settings.SetLowAlarmRaw(3300);
}

void Lite(CLogger& logger)
{
    logger.Settings.SetCalGain(0.01f);
    logger.Settings.SetCalOffset(0.0f);
    logger.Settings.SetHighAlarmRaw(120); // about 16 C
    logger.Settings.SetLowAlarmRaw(200);
}

// The literal is split so that the C is not read as a further hex digit of the escape.
const std::string kC = "\xB0" "C";
const std::string kF = "\xB0" "F";

// Rows are looked up by index further down (3 and 5), so inserting or reordering rows changes what
// those tests check. Type 77 still expects a Celsius header.
std::vector<LoggerCase> Cases()
{
    // One-byte temperature entries: 100 -> 10.0, 141 (31.0) lies above the high alarm.
    const std::vector<float> temps{100, 101, 141, 120, 99};
    // Temperature and humidity pairs; a humidity entry of 0 has no dew point.
    const std::vector<float> pairs{100, 100, 110, 0, 150, 120, 90, 199, 101, 101};
    return {
        {"TemperatureCelsius", 1, 0, kBothAlarms, OneByteTemperature, temps, 5, "Celsius", kC, "Low Alarm"},
        {"TemperatureFahrenheitLowOnly", 2, 1, status_flag::LowAlarmEnabled, OneByteTemperature, temps, 5,
         "Fahrenheit", kF, "Low Alarm"},
        {"TemperatureNoAlarms", 1, 0, 0, OneByteTemperature, temps, 5, "Celsius", kC, ""},
        {"HumidityCelsiusAllAlarms", 3, 0, kAllRhAlarms, Humidity, pairs, 5, "Celsius", kC, "Low Alarm"},
        {"HumidityFahrenheitNoAlarms", 13, 1, 0, Humidity, pairs, 5, "Fahrenheit", kF, ""},
        {"HumidityRhHighOnly", 12, 0, status_flag::RhHighAlarmEnabled, Humidity, pairs, 5, "Celsius", kC, ""},
        {"PressureVoltage", 4, 0, kBothAlarms, Scaled, {0, 20000, 40000, 65472, 61000}, 5, "PA -300 - + 300", "Pa",
         "Low Alarm"},
        {"CurrentInput", 5, 0, kBothAlarms, Scaled, {0, 20000, 40000, 65472}, 4, "Current", "Pa", "Low Alarm"},
        {"PressureStoredAlarmTexts", 6, 0x30, kBothAlarms, Scaled, {100, 30000, 64000}, 3, "WC .000 - .250 Inch", "Pa",
         "Low Alarm"},
        {"CurrentStoredAlarmTexts", 7, 0, status_flag::HighAlarmEnabled, Scaled, {100, 30000}, 2, "Current", "Pa",
         ""},
        {"PressureWide", 130, 0x10, kBothAlarms, Scaled, {100, 30000, 65000}, 3, "WC -1 - +1 Inch", "Pa",
         "Low Alarm"},
        {"Lite", 8, 0, kBothAlarms, Lite, {150, 160, 100, 170}, 4, "Celsius", kC, "Low Alarm"},
        {"CarbonMonoxideWithCalibration", 9, 0, kBothAlarms, [](CLogger& l) { CarbonMonoxide(l, 12); },
         {0, 20, 355, 3001, 100}, 5, "CO", "ppm", "Warning Level"},
        {"CarbonMonoxideHighRange", 11, 0, kBothAlarms, [](CLogger& l) { CarbonMonoxide(l, 0); }, {0, 20, 355}, 3,
         "CO", "ppm", "Warning Level"},
        {"ThermocoupleCelsius", 10, 0, kBothAlarms, Thermocouple, {3280, 4000, 5100, 3600}, 4, "Celsius", kC,
         "Low Alarm"},
        {"ThermocoupleFahrenheit", 10, 1, kBothAlarms, Thermocouple, {3280, 4000, 5100, 3600}, 4, "Fahrenheit", kF,
         "Low Alarm"},
        {"ThermocoupleRawEntries", 10, 2, kBothAlarms, Thermocouple, {3280, 4000, 5100}, 3, "Celsius", kC,
         "Low Alarm"},
        {"UnknownTypeCode", 77, 0, kBothAlarms, OneByteTemperature, temps, 5, "Celsius", kC, "Low Alarm"},
        {"SingleReading", 1, 0, kBothAlarms, OneByteTemperature, {120}, 1, "Celsius", kC, "Low Alarm"},
    };
}

// Builds a logger whose start, 23:45 on 28 February, puts its 600-second readings across the leap
// day. Configure runs last, so a case's calibration and alarms override nothing set here.
std::unique_ptr<CLogger> MakeLogger(const LoggerCase& c)
{
    auto logger = std::make_unique<CLogger>();
    LoggerSettings& s = logger->Settings;
    s.SetTypeCode(static_cast<std::uint8_t>(c.TypeCode));
    s.SetLoggerName("Cold Store 3");
    s.SetUnitOptions(static_cast<std::uint8_t>(c.UnitOptions));
    s.SetStatusFlags(c.Status);
    s.SetSampleInterval(600);
    s.SetReadingCount(static_cast<std::int16_t>(c.Readings));
    s.SetSerialNumber(42);
    s.SetStartYear(8); // 2008: across 29 February
    s.SetStartMonth(2);
    s.SetStartDay(28);
    s.SetStartHour(23);
    s.SetStartMinute(45);
    c.Configure(*logger);
    return logger;
}

// Splits the file into lines of comma fields. A trailing CR is dropped so CRLF line ends leave no
// stray character on the last field. getline drops a trailing empty field, and an empty line gives
// an empty row.
std::vector<std::vector<std::string>> Fields(const std::string& file)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::istringstream fieldStream(line);
        std::string field;
        while (std::getline(fieldStream, field, ','))
            fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

// Turns a written field into the Y the reader should give: the suspend and error markers become
// the gap value and anything else its leading number.
double AsWritten(const std::string& text)
{
    return text == download_file::kSuspend || text == download_file::kError ? kGapValue : ParseLeadingNumber(text);
}

// The buffer entries written by the writer; empty when it fails.
std::string Written(const CLogger& logger, const std::vector<float>& entries)
{
    ReadingBuffer buffer;
    for (std::size_t i = 0; i < entries.size(); ++i)
        buffer[i] = entries[i];
    std::ostringstream out;
    return WriteDownloadFile(out, logger, buffer).Ok ? out.str() : std::string();
}

// Hands the reader the whole text with its byte length as the stream size.
bool ReadBack(const std::string& file, CDownloadData& data, CScriptedPrompter& prompter)
{
    std::istringstream in(file);
    return ReadDownloadStream(in, static_cast<std::int64_t>(file.size()), data, prompter);
}

class RoundTrip : public ::testing::TestWithParam<LoggerCase> {};

TEST_P(RoundTrip, ReaderSeesWhatTheWriterWrote)
{
    const LoggerCase& c = GetParam();
    const auto logger = MakeLogger(c);
    const std::string file = Written(*logger, c.Entries);
    ASSERT_FALSE(file.empty());
    CDownloadData data;
    CScriptedPrompter prompter;
    ASSERT_TRUE(ReadBack(file, data, prompter)) << file;
    // A file that the writer produced must read without the reader showing the user any prompt.
    EXPECT_TRUE(prompter.shown.empty());

    const LoggerSettings& s = logger->Settings;
    const bool humidity = IsHumidityType(c.TypeCode);
    const auto lines = Fields(file);
    // One header line plus one line per reading.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.Readings) + 1);
    EXPECT_EQ(data.Title, lines[0][0]);
    EXPECT_EQ(data.StartTime, logger->FirstReadingTime());
    // A single reading comes back as two points one unit apart. Other counts keep the 600-second
    // sample interval.
    EXPECT_EQ(data.ReadingCount, c.Readings == 1 ? 2 : c.Readings);
    EXPECT_EQ(data.Interval, c.Readings == 1 ? 1 : 600);

    const CSeriesData& p = data.Primary;
    EXPECT_TRUE(p.Present);
    EXPECT_EQ(p.Name, c.PrimaryName);
    EXPECT_EQ(p.Units, c.PrimaryUnits);
    EXPECT_EQ(p.HighPresent, s.HasStatus(status_flag::HighAlarmEnabled));
    EXPECT_EQ(p.HighLabel, p.HighPresent ? "High Alarm" : "");
    EXPECT_EQ(p.LowPresent, s.HasStatus(status_flag::LowAlarmEnabled));
    EXPECT_EQ(p.LowLabel, c.LowLabel);
    EXPECT_EQ(p.ExtraPresent, humidity);
    EXPECT_EQ(p.ExtraLabel, humidity ? "dew point" : "");
    const CSeriesData& h = data.Secondary;
    EXPECT_EQ(h.Present, humidity);
    EXPECT_EQ(h.Name, humidity ? "Humidity" : "");
    EXPECT_EQ(h.Units, humidity ? "%rh" : "");
    EXPECT_EQ(h.HighPresent, humidity && s.HasStatus(status_flag::RhHighAlarmEnabled));
    EXPECT_EQ(h.LowPresent, humidity && s.HasStatus(status_flag::RhLowAlarmEnabled));
    EXPECT_EQ(h.HighLabel, h.HighPresent ? "High Alarm rh" : "");
    EXPECT_EQ(h.LowLabel, h.LowPresent ? "Low Alarm rh" : "");

    // Shown sets are exactly the columns the file has.
    EXPECT_TRUE(p.Data.Set(CSeriesData::ReadingsSet).Shown());
    EXPECT_EQ(p.Data.Set(CSeriesData::HighSet).Shown(), p.HighPresent);
    EXPECT_EQ(p.Data.Set(CSeriesData::LowSet).Shown(), p.LowPresent);
    EXPECT_EQ(p.Data.Set(CSeriesData::ExtraSet).Shown(), p.ExtraPresent);
    EXPECT_EQ(h.Data.Set(CSeriesData::ReadingsSet).Shown(), h.Present);
    EXPECT_EQ(h.Data.Set(CSeriesData::HighSet).Shown(), h.HighPresent);
    EXPECT_EQ(h.Data.Set(CSeriesData::LowSet).Shown(), h.LowPresent);

    // Every value lands in its set, at X = index x interval.
    const auto count = static_cast<std::size_t>(data.ReadingCount);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& f = lines[std::min<std::size_t>(i, lines.size() - 2) + 1];
        const double x = static_cast<double>(i) * data.Interval;
        // Values start at the third field. column advances only for sets that are present, so a
        // missing alarm column takes no field. The calls below must follow the file's column
        // order: readings, high, low, then for humidity the rh readings, rh high, rh low and the
        // dew point.
        std::size_t column = 2;
        auto expect = [&](const CSeriesData& series, std::size_t set, bool present) {
            const CChartDataSet& d = series.Data.Set(set);
            // ASSERT here leaves only the lambda, so later calls for the same reading still run.
            ASSERT_EQ(d.PointCount(), count);
            EXPECT_EQ(d.X(i), x);
            EXPECT_EQ(d.Y(i), present ? AsWritten(f[column++]) : kGapValue) << "reading " << i << " set " << set;
        };
        expect(p, CSeriesData::ReadingsSet, true);
        expect(p, CSeriesData::HighSet, p.HighPresent);
        expect(p, CSeriesData::LowSet, p.LowPresent);
        if (humidity) {
            expect(h, CSeriesData::ReadingsSet, true);
            expect(h, CSeriesData::HighSet, h.HighPresent);
            expect(h, CSeriesData::LowSet, h.LowPresent);
            expect(p, CSeriesData::ExtraSet, true);
        } else {
            // A non-humidity file fills no secondary points at all.
            EXPECT_EQ(h.Data.Set(CSeriesData::ReadingsSet).PointCount(), 0u);
        }
    }
    // The last reading taken: a suspension has no digits.
    const auto header = std::prev(lines.rend());
    const auto taken = std::find_if(lines.rbegin(), header, [](const auto& l) { return l[2] != "SUSPEND"; });
    const std::string lastReading = taken == header ? std::string() : (*taken)[2];
    // For example, 31.5 has its point at 2 in a string of 4 characters, giving 4 - 2 - 1 = 1
    // place.
    const std::size_t point = lastReading.find('.');
    EXPECT_EQ(p.DecimalPlaces, point == std::string::npos ? 0 : static_cast<int>(lastReading.size() - point - 1));
}

// Test names come from LoggerCase::Name, so each name must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryLoggerType, RoundTrip, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LoggerCase>& param) { return param.param.Name; });

TEST(RoundTrip, AlarmExcursionsComeBackAsReadingsAndDewPointErrorsAsGaps)
{
    const LoggerCase c = Cases()[3]; // humidity, all alarms
    CDownloadData data;
    CScriptedPrompter prompter;
    ASSERT_TRUE(ReadBack(Written(*MakeLogger(c), c.Entries), data, prompter));
    // Entry 150 (35.0) lies above the 30.0 high alarm; the humidity entry 0 has no dew point.
    EXPECT_EQ(data.Primary.Data.Set(CSeriesData::ReadingsSet).Y(2), 35.0);
    // Reading 1 is the pair (110, 0): the temperature is kept, the dew point is a gap, and the
    // humidity reads 0.
    EXPECT_EQ(data.Primary.Data.Set(CSeriesData::ExtraSet).Y(1), kGapValue);
    EXPECT_EQ(data.Secondary.Data.Set(CSeriesData::ReadingsSet).Y(1), 0.0);
}

TEST(RoundTrip, OverwrittenHumidityLogKeepsItsOrderAndStart)
{
    // Eight slots, wrapped once, two readings into the second round: seven lines
    // from entry pairs 6, 8, ..., 14, then 0 and 2.
    LoggerCase c = Cases()[5];
    // Must be set before MakeLogger, which copies Readings into the reading count. The overwrite
    // settings after it are applied to the built logger.
    c.Readings = 2;
    const auto logger = MakeLogger(c);
    LoggerSettings& s = logger->Settings;
    s.SetOverwriteWhenFull(true);
    s.SetWrapCount(1);
    s.SetMemorySlots(8);
    std::vector<float> entries;
    for (int pair = 0; pair < 8; ++pair)
        entries.insert(entries.end(), {static_cast<float>(100 + pair), 100.0f}); // 10.0, 10.5, ...
    CDownloadData data;
    CScriptedPrompter prompter;
    ASSERT_TRUE(ReadBack(Written(*logger, entries), data, prompter));
    ASSERT_EQ(data.ReadingCount, 7);
    EXPECT_EQ(data.StartTime, logger->FirstReadingTime());
    const std::vector<double> expected{11.5, 12.0, 12.5, 13.0, 13.5, 10.0, 10.5};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(data.Primary.Data.Set(CSeriesData::ReadingsSet).Y(i), expected[i]) << i;
}

// Files are read the same whatever the user's locale says about decimal commas.
TEST(RoundTrip, GermanLocaleReadsPointsAsDecimalSeparators)
{
    // Copied into a string because the pointer setlocale returns can be overwritten by the next
    // setlocale call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const LoggerCase c = Cases()[3];
    CDownloadData data;
    CScriptedPrompter prompter;
    const bool read = ReadBack(Written(*MakeLogger(c), c.Entries), data, prompter);
    // Restored before any ASSERT can return early, so later tests don't run under the German
    // locale.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(read);
    // Entries 110, 140 and 120 come back as 15.0, 30.0 and 60.0 only if the points in the file
    // were not taken as thousands separators.
    EXPECT_DOUBLE_EQ(data.Primary.Data.Set(CSeriesData::ReadingsSet).Y(1), 15.0);
    EXPECT_DOUBLE_EQ(data.Primary.Data.Set(CSeriesData::HighSet).Y(0), 30.0);
    EXPECT_DOUBLE_EQ(data.Secondary.Data.Set(CSeriesData::ReadingsSet).Y(2), 60.0);
    EXPECT_EQ(data.Primary.DecimalPlaces, 1);
}

} // namespace
