// The statistics of a small file with gaps and alarm crossings, against figures
// worked out by hand; the mean kinetic temperature against the formula worked
// by hand for a few temperatures.

#include "download_file/download_reader.h"
#include "download_file/download_writer.h"
#include "logger/logger.h"
#include "logger/reading_buffer.h"
#include "readings_stats/readings_stats.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ten-minute readings; high alarm 25.0, low alarm 15.0. Readings 3, 7 and 8
// are suspended. Above 25: readings 1, 2 | 4 | 11 (three excursions, 40
// minutes); below 15: readings 6 | 9 (two excursions, a gap between them).
const std::string kFile =
    "Room,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Humidity(%rh),dew point(\xB0" "C)\r\n"
    "1,06/25/2009 10:00:00,20.0,25.0,15.0,50.0,9.0\r\n"
    "2,06/25/2009 10:10:00,26.0,25.0,15.0,52.0,Error\r\n"
    "3,06/25/2009 10:20:00,27.5,25.0,15.0,54.0,11.0\r\n"
    "4,06/25/2009 10:30:00,SUSPEND,25.0,15.0,56.0,Error\r\n"
    "5,06/25/2009 10:40:00,26.0,25.0,15.0,58.0,13.0\r\n"
    "6,06/25/2009 10:50:00,24.0,25.0,15.0,60.0,14.0\r\n"
    "7,06/25/2009 11:00:00,14.0,25.0,15.0,62.0,15.0\r\n"
    "8,06/25/2009 11:10:00,SUSPEND,25.0,15.0,64.0,Error\r\n"
    "9,06/25/2009 11:20:00,SUSPEND,25.0,15.0,66.0,Error\r\n"
    "10,06/25/2009 11:30:00,13.5,25.0,15.0,68.0,10.0\r\n"
    "11,06/25/2009 11:40:00,16.0,25.0,15.0,70.0,10.0\r\n"
    "12,06/25/2009 11:50:00,30.0,25.0,15.0,72.0,10.0\r\n";

class ReadingsStats : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::istringstream in(kFile);
        CScriptedPrompter prompter;
        ASSERT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(kFile.size()), data, prompter));
    }
    CDownloadData data;
};

TEST_F(ReadingsStats, WholeFileMatchesTheHandFigures)
{
    const std::vector<TraceFigures> traces = ComputeReadingsStats(data, AllReadings(data));
    ASSERT_EQ(traces.size(), 3u); // temperature, dew point, humidity
    const TraceFigures& t = traces[0];
    EXPECT_EQ(t.Name, "Celsius");
    EXPECT_EQ(t.Readings, 9);
    EXPECT_EQ(t.Missing, 3);
    EXPECT_EQ(t.Gaps, 2);
    EXPECT_EQ(t.First, (CalendarTime{2009, 6, 25, 10, 0, 0}));
    EXPECT_EQ(t.Last, (CalendarTime{2009, 6, 25, 11, 50, 0}));
    ASSERT_TRUE(t.Min && t.Max);
    EXPECT_EQ(t.Min->Value, 13.5);
    EXPECT_EQ(t.Min->Time, (CalendarTime{2009, 6, 25, 11, 30, 0}));
    EXPECT_EQ(t.Max->Value, 30.0);
    EXPECT_EQ(t.Max->Time, (CalendarTime{2009, 6, 25, 11, 50, 0}));
    // 197 / 9; the sample deviation of the nine readings.
    EXPECT_NEAR(*t.Mean, 21.888889, 1e-6);
    EXPECT_NEAR(*t.StdDev, 6.188587, 1e-6);
    // exp(-10000 / T) averaged over the nine readings in kelvin.
    EXPECT_NEAR(*t.Mkt, 23.555974, 1e-5);

    ASSERT_EQ(t.Levels.size(), 2u);
    const LevelFigures& high = t.Levels[0];
    EXPECT_EQ(high.Label, "High Alarm");
    EXPECT_TRUE(high.Above);
    EXPECT_EQ(high.Readings, 4);
    EXPECT_EQ(high.Seconds, 2400);
    EXPECT_NEAR(high.Share.value(), 4.0 / 9, 1e-12);
    EXPECT_EQ(high.Excursions, 3);
    const LevelFigures& low = t.Levels[1];
    EXPECT_FALSE(low.Above);
    EXPECT_EQ(low.Readings, 2);
    EXPECT_EQ(low.Seconds, 1200);
    EXPECT_EQ(low.Excursions, 2);

    // The dew point: "Error" cells are gaps; no alarm levels, no MKT.
    const TraceFigures& dew = traces[1];
    EXPECT_EQ(dew.Name, "dew point");
    EXPECT_EQ(dew.Readings, 8);
    EXPECT_EQ(dew.Gaps, 3);
    EXPECT_FALSE(dew.Mkt);
    EXPECT_TRUE(dew.Levels.empty());
    // Humidity is no temperature.
    const TraceFigures& rh = traces[2];
    EXPECT_EQ(rh.Readings, 12);
    EXPECT_EQ(rh.Gaps, 0);
    EXPECT_NEAR(*rh.Mean, 61.0, 1e-12);
    EXPECT_FALSE(rh.Mkt);
}

TEST_F(ReadingsStats, VisibleRangeAndHiddenTraces)
{
    // 10:40 to 11:30, a window that is not on whole readings at its start.
    const ReadingRange range = ReadingsBetween(data, 4 * 600 - 300, 9 * 600);
    EXPECT_EQ(range.First, 4);
    EXPECT_EQ(range.Last, 9);
    data.Primary.Data.Set(CSeriesData::ExtraSet).SetShown(false);
    data.Secondary.Data.Set(CSeriesData::ReadingsSet).SetShown(false);
    const std::vector<TraceFigures> traces = ComputeReadingsStats(data, range);
    ASSERT_EQ(traces.size(), 1u);
    const TraceFigures& t = traces[0];
    EXPECT_EQ(t.Readings, 4);
    EXPECT_EQ(t.Gaps, 1);
    EXPECT_EQ(t.Levels[0].Excursions, 1);
    EXPECT_EQ(t.Levels[1].Excursions, 2);
    EXPECT_EQ(t.First, (CalendarTime{2009, 6, 25, 10, 40, 0}));

    // Beyond the readings: nothing to count.
    const ReadingRange none = ReadingsBetween(data, 20 * 600, 30 * 600);
    EXPECT_LT(none.Last, none.First);
    const std::vector<TraceFigures> empty = ComputeReadingsStats(data, none);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].Readings, 0);
    EXPECT_FALSE(empty[0].Mean);
    EXPECT_FALSE(empty[0].Mkt);
}

struct MktCase {
    const char* Name;
    std::vector<double> Celsius;
    double ActivationEnergy;
    double Expected; // worked by hand from the definition, degrees Celsius
};

void PrintTo(const MktCase& c, std::ostream* os)
{
    *os << c.Name << ", " << c.ActivationEnergy << " kJ/mol: mean kinetic " << c.Expected;
}

class MeanKinetic : public ::testing::TestWithParam<MktCase> {};

TEST_P(MeanKinetic, FollowsTheDefinition)
{
    const MktCase& c = GetParam();
    std::vector<double> kelvin;
    for (const double t : c.Celsius)
        kelvin.push_back(t + 273.15);
    EXPECT_NEAR(MeanKineticTemperature(kelvin, c.ActivationEnergy) - 273.15, c.Expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Temperatures, MeanKinetic,
    ::testing::Values(MktCase{"Constant", {25, 25, 25, 25, 25}, 83.144, 25.0},
                      // 10000 / -ln((e^(-10000/293.15) + e^(-10000/303.15)) / 2) - 273.15
                      MktCase{"TwentyAndThirty", {20, 30}, 83.144, 26.259887},
                      MktCase{"EvenSteps", {20, 22, 24, 26, 28, 30, 32}, 83.144, 26.821665},
                      MktCase{"Cold", {2, 4, 6, 8}, 83.144, 5.302088},
                      MktCase{"LowerActivationEnergy", {20, 30}, 60, 25.907477}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(MeanKineticFahrenheit, ComesBackInTheTracesUnits)
{
    const std::string file = "Shed,Time,Fahrenheit(\xB0" "F)\r\n"
                             "1,06/25/2009 10:00:00,68.0\r\n"
                             "2,06/25/2009 10:10:00,86.0\r\n";
    std::istringstream in(file);
    CDownloadData data;
    CScriptedPrompter prompter;
    ASSERT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(file.size()), data, prompter));
    const std::vector<TraceFigures> traces = ComputeReadingsStats(data, AllReadings(data));
    ASSERT_EQ(traces.size(), 1u);
    // 20 and 30 degrees Celsius.
    EXPECT_NEAR(*traces[0].Mkt, 26.259887 * 9 / 5 + 32, 1e-5);
}

CDownloadData Load(const std::string& file)
{
    std::istringstream in(file);
    CDownloadData data;
    CScriptedPrompter prompter;
    EXPECT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(file.size()), data, prompter)) << file;
    return data;
}

const std::string kFridgeHeader = "Fridge,Time,Celsius(\xB0" "C),High Alarm\r\n";

// The document shows a file of one reading as two equal points a second apart;
// the figures are those of the one reading the file holds, whatever range the
// chart shows. Two real readings a second apart stay two.
struct CountCase {
    const char* Name;
    std::string File;
    double XMax; // the chart's right edge
    long Readings;
    CalendarTime Last;
    bool HasStdDev;
    std::int64_t SecondsAbove;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.Name; }

class ReadingCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ReadingCount, CountsTheFilesReadings)
{
    const CountCase& c = GetParam();
    const CDownloadData data = Load(c.File);
    for (const ReadingRange range : {AllReadings(data), ReadingsBetween(data, 0, c.XMax)}) {
        const std::vector<TraceFigures> traces = ComputeReadingsStats(data, range);
        ASSERT_EQ(traces.size(), 1u);
        const TraceFigures& t = traces[0];
        EXPECT_EQ(t.Readings, c.Readings);
        EXPECT_EQ(t.Missing, 0);
        EXPECT_EQ(t.First, (CalendarTime{2009, 6, 25, 10, 0, 0}));
        EXPECT_EQ(t.Last, c.Last);
        EXPECT_EQ(t.StdDev.has_value(), c.HasStdDev);
        EXPECT_NEAR(*t.Mkt, 9.0, 1e-9);
        ASSERT_EQ(t.Levels.size(), 1u);
        EXPECT_EQ(t.Levels[0].Seconds, c.SecondsAbove);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadingCount,
    ::testing::Values(CountCase{"OneReading", kFridgeHeader + "1,06/25/2009 10:00:00,9.0,8.0\r\n", 1.0, 1,
                                CalendarTime{2009, 6, 25, 10, 0, 0}, false, 1},
                      CountCase{"TwoEqualReadingsASecondApart",
                                kFridgeHeader + "1,06/25/2009 10:00:00,9.0,8.0\r\n2,06/25/2009 10:00:01,9.0,8.0\r\n",
                                1.0, 2, CalendarTime{2009, 6, 25, 10, 0, 1}, true, 2}),
    [](const auto& p) { return std::string(p.param.Name); });

// Readings no logger gives (a damaged or edited file) yield no figure rather
// than an infinite or impossible one: nothing beyond a double's range, and no
// mean kinetic temperature of a temperature at or below absolute zero.
struct AbsurdCase {
    const char* Name;
    std::string File;
    bool HasMean; // false: a mean may be beyond reach
    bool HasMkt;
};

void PrintTo(const AbsurdCase& c, std::ostream* os) { *os << c.Name; }

class AbsurdReadings : public ::testing::TestWithParam<AbsurdCase> {};

TEST_P(AbsurdReadings, GiveNoInfiniteOrImpossibleFigure)
{
    const AbsurdCase& c = GetParam();
    const CDownloadData data = Load(c.File);
    const std::vector<TraceFigures> traces = ComputeReadingsStats(data, AllReadings(data));
    ASSERT_EQ(traces.size(), 1u);
    const TraceFigures& t = traces[0];
    if (c.HasMean) {
        EXPECT_TRUE(t.Mean && t.StdDev);
    }
    EXPECT_EQ(t.Mkt.has_value(), c.HasMkt);
    for (const std::optional<double>& v : {t.Mean, t.StdDev, t.Mkt})
        EXPECT_TRUE(!v || std::isfinite(*v));
    const std::string text = StatsTableAligned(BuildStatsTable(traces));
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, AbsurdReadings,
    ::testing::Values(
        AbsurdCase{"SpreadBeyondADouble",
                   "Lab,Time,Celsius(\xB0" "C)\r\n1,06/25/2009 10:00:00,-1e308\r\n"
                   "2,06/25/2009 10:10:00,9e307\r\n3,06/25/2009 10:20:00,9e307\r\n",
                   false, false},
        AbsurdCase{"BelowAbsoluteZeroCelsius",
                   "Lab,Time,Celsius(\xB0" "C)\r\n1,06/25/2009 10:00:00,20.0\r\n2,06/25/2009 10:10:00,-500.0\r\n",
                   true, false},
        AbsurdCase{"AtAbsoluteZeroCelsius",
                   "Lab,Time,Celsius(\xB0" "C)\r\n1,06/25/2009 10:00:00,20.0\r\n2,06/25/2009 10:10:00,-273.15\r\n",
                   true, false},
        AbsurdCase{"BelowAbsoluteZeroFahrenheit",
                   "Lab,Time,Fahrenheit(\xB0" "F)\r\n1,06/25/2009 10:00:00,68.0\r\n2,06/25/2009 10:10:00,-500.0\r\n",
                   true, false},
        AbsurdCase{"ColdButPossibleFahrenheit",
                   "Lab,Time,Fahrenheit(\xB0" "F)\r\n1,06/25/2009 10:00:00,-400.0\r\n2,06/25/2009 10:10:00,-450.0\r\n",
                   true, true}),
    [](const auto& p) { return std::string(p.param.Name); });

// A stretch where every reading is suspended has no share beyond a level: none
// of its time is known. A reading equal to a level is not beyond it.
TEST(LevelShare, IsNoneWithoutReadingsAndCountsOnlyReadingsStrictlyBeyond)
{
    const CDownloadData data = Load("Fridge,Time,Celsius(\xB0" "C),High Alarm,Low Alarm\r\n"
                                    "1,06/25/2009 10:00:00,8.0,8.0,2.0\r\n"
                                    "2,06/25/2009 10:10:00,SUSPEND,8.0,2.0\r\n"
                                    "3,06/25/2009 10:20:00,SUSPEND,8.0,2.0\r\n"
                                    "4,06/25/2009 10:30:00,9.0,8.0,2.0\r\n"
                                    "5,06/25/2009 10:40:00,2.0,8.0,2.0\r\n");
    const std::vector<TraceFigures> suspended = ComputeReadingsStats(data, ReadingsBetween(data, 600, 1200));
    ASSERT_EQ(suspended[0].Levels.size(), 2u);
    for (const LevelFigures& l : suspended[0].Levels) {
        EXPECT_FALSE(l.Share) << l.Label;
        EXPECT_EQ(l.Seconds, 0);
    }
    const StatsTable table = BuildStatsTable(suspended);
    for (const StatsTable::Row& r : table.Rows)
        EXPECT_EQ(r.Label.find("share"), std::string::npos) << r.Label << ": " << r.Cells[0];

    const std::vector<TraceFigures> all = ComputeReadingsStats(data, AllReadings(data));
    const LevelFigures& high = all[0].Levels[0];
    EXPECT_EQ(high.Readings, 1);
    EXPECT_EQ(high.Seconds, 600);
    EXPECT_EQ(high.Share, 1.0 / 3);
    EXPECT_EQ(all[0].Levels[1].Readings, 0);
    EXPECT_EQ(all[0].Levels[1].Share, 0.0);
}

// The extremes keep the digits the file gave them, also when its last reading
// is suspended and has no digits to tell.
struct DecimalsCase {
    const char* Name;
    std::string Readings; // data lines
    std::string Minimum;
    std::string Maximum;
};

void PrintTo(const DecimalsCase& c, std::ostream* os) { *os << c.Name; }

class ExtremesText : public ::testing::TestWithParam<DecimalsCase> {};

TEST_P(ExtremesText, KeepTheFilesDigits)
{
    const DecimalsCase& c = GetParam();
    const CDownloadData data = Load("Lab,Time,Celsius(\xB0" "C)\r\n" + c.Readings);
    const StatsTable table = BuildStatsTable(ComputeReadingsStats(data, AllReadings(data)));
    const auto cell = [&](const std::string& label) {
        for (const StatsTable::Row& r : table.Rows)
            if (r.Label == label)
                return r.Cells.at(0);
        return std::string("<no row>");
    };
    EXPECT_EQ(cell("Minimum"), c.Minimum + " \u00B0C");
    EXPECT_EQ(cell("Maximum"), c.Maximum + " \u00B0C");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExtremesText,
    ::testing::Values(DecimalsCase{"LastReadingHasOneDecimal",
                                   "1,06/25/2009 10:00:00,13.5\r\n2,06/25/2009 10:10:00,20.0\r\n", "13.5", "20.0"},
                      DecimalsCase{"LastReadingSuspended",
                                   "1,06/25/2009 10:00:00,13.5\r\n2,06/25/2009 10:10:00,20.0\r\n"
                                   "3,06/25/2009 10:20:00,SUSPEND\r\n",
                                   "13.5", "20.0"},
                      DecimalsCase{"LastReadingSuspendedThreeDecimals",
                                   "1,06/25/2009 10:00:00,0.125\r\n2,06/25/2009 10:10:00,0.250\r\n"
                                   "3,06/25/2009 10:20:00,SUSPEND\r\n",
                                   "0.125", "0.250"}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST_F(ReadingsStats, TableHoldsTheFiguresAsText)
{
    const StatsTable table = BuildStatsTable(ComputeReadingsStats(data, AllReadings(data)));
    EXPECT_EQ(table.Columns, (std::vector<std::string>{"Celsius", "dew point", "Humidity"}));
    const auto cell = [&](const std::string& label, std::size_t column) {
        for (const StatsTable::Row& r : table.Rows)
            if (r.Label == label)
                return r.Cells.at(column);
        return std::string("<no row>");
    };
    EXPECT_EQ(cell("Minimum", 0), "13.5 \u00B0C");
    EXPECT_EQ(cell("Minimum at", 0), "2009-06-25 11:30:00");
    EXPECT_EQ(cell("Mean", 0), "21.89 \u00B0C");
    EXPECT_EQ(cell("Mean kinetic temperature (83.144 kJ/mol)", 0), "23.56 \u00B0C");
    EXPECT_EQ(cell("Mean kinetic temperature (83.144 kJ/mol)", 2), "");
    EXPECT_EQ(cell("Above High Alarm: time", 0), "00:40:00");
    EXPECT_EQ(cell("Above High Alarm: share", 0), "44.4 %");
    EXPECT_EQ(cell("Below Low Alarm: excursions", 0), "2");
    EXPECT_EQ(cell("Gaps", 1), "3");
    const std::string tabbed = StatsTableTabbed(table);
    EXPECT_EQ(tabbed.substr(0, tabbed.find('\n')), "Figure\tCelsius\tdew point\tHumidity");
    EXPECT_EQ(FormatDuration(3 * 86400 + 4 * 3600 + 5 * 60 + 6), "3 d 04:05:06");
}

// A figure carries its trace's units (the file's code page made UTF-8); a
// trace without units shows the number alone, with no blank after it.
TEST(StatsTableUnits, FiguresCarryTheTracesUnitsOrNone)
{
    struct Case {
        std::string Units; // as the file has them
        std::string Minimum;
        std::string Mean;
    };
    for (const Case& c : {Case{"\xB0" "C", "12.5 \u00B0C", "13.75 \u00B0C"}, Case{"%rh", "12.5 %rh", "13.75 %rh"},
                          Case{"", "12.5", "13.75"}}) {
        TraceFigures t;
        t.Name = "Trace";
        t.Units = c.Units;
        t.Readings = 2;
        t.Min = ValueAt{12.5, CalendarTime{2009, 6, 25, 10, 0, 0}};
        t.Mean = 13.75;
        const StatsTable table = BuildStatsTable({t});
        std::map<std::string, std::string> cells;
        for (const StatsTable::Row& r : table.Rows)
            cells[r.Label] = r.Cells.at(0);
        EXPECT_EQ(cells["Minimum"], c.Minimum) << c.Units;
        EXPECT_EQ(cells["Mean"], c.Mean) << c.Units;
    }
}

// A file as a download writes it: the warm spell above the user's high alarm is
// in the file as readings, so its time and excursion are counted.
TEST(DownloadedFile, CountsTheTimeAboveTheUsersHighAlarm)
{
    CLogger logger; // type 1 in Celsius: raw x 0.5 - 40
    LoggerSettings& s = logger.Settings;
    s.SetTypeCode(1);
    s.SetLoggerName("Fridge");
    s.SetCalGain(0.5f);
    s.SetCalOffset(-40.0f);
    s.SetHighAlarmRaw(96); // 8.0
    s.SetHighAlarmEnabled(true);
    s.SetSampleInterval(600);
    s.SetReadingCount(4);
    s.SetStartYear(9);
    s.SetStartMonth(6);
    s.SetStartDay(25);
    s.SetStartHour(10);
    ReadingBuffer buffer;
    buffer[0] = 90;  // 5.0
    buffer[1] = 98;  // 9.0
    buffer[2] = 100; // 10.0
    buffer[3] = 92;  // 6.0
    std::ostringstream written(std::ios::binary);
    ASSERT_TRUE(WriteDownloadFile(written, logger, buffer).Ok);

    const std::string file = written.str();
    std::istringstream in(file);
    CDownloadData data;
    CScriptedPrompter prompter;
    ASSERT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(file.size()), data, prompter)) << file;
    const auto traces = ComputeReadingsStats(data, AllReadings(data));
    ASSERT_FALSE(traces.empty());
    ASSERT_EQ(traces[0].Levels.size(), 1u);
    const LevelFigures& high = traces[0].Levels[0];
    EXPECT_EQ(high.Readings, 2) << file;
    EXPECT_EQ(high.Seconds, 1200);
    EXPECT_EQ(high.Excursions, 1);
    ASSERT_TRUE(traces[0].Max);
    EXPECT_EQ(traces[0].Max->Value, 10.0);
}

} // namespace

// Every excursion of the fixture, worked by hand: where each begins and ends,
// how it began and ended, and its peak. A range that cuts through one keeps the
// part inside it and says that it went on beyond the range.
struct ExcursionCase {
    const char* Name;
    long First; // reading indices of the range
    long Last;
    std::size_t Level; // 0 high alarm, 1 low alarm
    struct Expected {
        long FirstReading;
        long Readings;
        CalendarTime Start;
        CalendarTime End;
        double Peak;
        CalendarTime PeakAt;
        ExcursionStart Began;
        ExcursionEnd Ended;
    };
    std::vector<Expected> List;
};

void PrintTo(const ExcursionCase& c, std::ostream* os) { *os << c.Name; }

class ExcursionList : public ::testing::TestWithParam<ExcursionCase> {
protected:
    void SetUp() override
    {
        std::istringstream in(kFile);
        CScriptedPrompter prompter;
        ASSERT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(kFile.size()), data, prompter));
    }
    CDownloadData data;
};

CalendarTime At(int hour, int minute) { return CalendarTime{2009, 6, 25, hour, minute, 0}; }

TEST_P(ExcursionList, MatchesTheHandList)
{
    const ExcursionCase& c = GetParam();
    const std::vector<TraceFigures> traces = ComputeReadingsStats(data, {c.First, c.Last});
    const LevelFigures& level = traces.at(0).Levels.at(c.Level);
    ASSERT_EQ(level.List.size(), c.List.size());
    EXPECT_EQ(level.Excursions, static_cast<long>(c.List.size()));
    long readings = 0;
    for (std::size_t i = 0; i < c.List.size(); ++i) {
        SCOPED_TRACE(i);
        const Excursion& e = level.List[i];
        const ExcursionCase::Expected& x = c.List[i];
        EXPECT_EQ(e.FirstReading, x.FirstReading);
        EXPECT_EQ(e.Readings, x.Readings);
        EXPECT_EQ(e.Start, x.Start);
        EXPECT_EQ(e.End, x.End);
        EXPECT_EQ(e.Seconds, x.Readings * 600);
        EXPECT_EQ(e.Peak.Value, x.Peak);
        EXPECT_EQ(e.Peak.Time, x.PeakAt);
        EXPECT_EQ(e.Began, x.Began);
        EXPECT_EQ(e.Ended, x.Ended);
        readings += e.Readings;
    }
    // The figures count the very same stretches.
    EXPECT_EQ(level.Readings, readings);
    EXPECT_EQ(level.Seconds, readings * 600);
}

using S = ExcursionStart;
using E = ExcursionEnd;
INSTANTIATE_TEST_SUITE_P(
    Ranges, ExcursionList,
    ::testing::Values(
        ExcursionCase{"WholeFileHigh", 0, 11, 0,
                      {{1, 2, At(10, 10), At(10, 30), 27.5, At(10, 20), S::Crossed, E::Gap},
                       {4, 1, At(10, 40), At(10, 50), 26.0, At(10, 40), S::AfterGap, E::BackWithin},
                       {11, 1, At(11, 50), At(12, 0), 30.0, At(11, 50), S::Crossed, E::EndOfLog}}},
        ExcursionCase{"WholeFileLow", 0, 11, 1,
                      {{6, 1, At(11, 0), At(11, 10), 14.0, At(11, 0), S::Crossed, E::Gap},
                       {9, 1, At(11, 30), At(11, 40), 13.5, At(11, 30), S::AfterGap, E::BackWithin}}},
        ExcursionCase{"RangeStartsInsideOne", 2, 10, 0,
                      {{2, 1, At(10, 20), At(10, 30), 27.5, At(10, 20), S::BeforeRange, E::Gap},
                       {4, 1, At(10, 40), At(10, 50), 26.0, At(10, 40), S::AfterGap, E::BackWithin}}},
        ExcursionCase{"RangeEndsInsideOne", 0, 1, 0,
                      {{1, 1, At(10, 10), At(10, 20), 26.0, At(10, 10), S::Crossed, E::AfterRange}}},
        ExcursionCase{"RangeEndsOnItsLastReading", 9, 9, 1,
                      {{9, 1, At(11, 30), At(11, 40), 13.5, At(11, 30), S::AfterGap, E::BackWithin}}},
        ExcursionCase{"NoneInRange", 5, 5, 0, {}}),
    [](const auto& p) { return std::string(p.param.Name); });

// A log that begins beyond its level says so; the lowest reading below a low
// alarm is the first of its value.
TEST(ExcursionPeak, IsTheFirstLowestAndTheLogsStartIsNamed)
{
    const CDownloadData data = Load("Freezer,Time,Celsius(\xB0" "C),Low Alarm\r\n"
                                    "1,06/25/2009 10:00:00,-30.0,-25.0\r\n"
                                    "2,06/25/2009 10:10:00,-31.0,-25.0\r\n"
                                    "3,06/25/2009 10:20:00,-31.0,-25.0\r\n"
                                    "4,06/25/2009 10:30:00,-20.0,-25.0\r\n");
    const std::vector<TraceFigures> traces = ComputeReadingsStats(data, AllReadings(data));
    const LevelFigures& low = traces.at(0).Levels.at(0);
    EXPECT_EQ(low.Value, -25.0);
    ASSERT_EQ(low.List.size(), 1u);
    EXPECT_EQ(low.List[0].Began, ExcursionStart::FirstReading);
    EXPECT_EQ(low.List[0].Peak.Value, -31.0);
    EXPECT_EQ(low.List[0].Peak.Time, At(10, 10));
    EXPECT_EQ(low.List[0].Seconds, 1800);
}

namespace {

// A failed humidity sensor writes SUSPEND in the humidity column. The chart
// draws it as 0 %rh, as ever; the figures count it as the missing reading it
// is, never as a reading of 0 %rh below the low alarm.
TEST(SuspendedHumidity, IsAMissingReadingNotAnExcursionToZero)
{
    const CDownloadData data = Load("Room,Time,Celsius(\xB0" "C),Humidity(%rh),Low Alarm rh,dew point(\xB0" "C)\r\n"
                                    "1,06/25/2009 10:00:00,20.0,50.0,30.0,9.0\r\n"
                                    "2,06/25/2009 10:10:00,20.0,SUSPEND,30.0,Error\r\n"
                                    "3,06/25/2009 10:20:00,20.0,suspended,30.0,Error\r\n"
                                    "4,06/25/2009 10:30:00,20.0,20.0,30.0,-4.0\r\n"
                                    "5,06/25/2009 10:40:00,20.0,0.0,30.0,Error\r\n");
    // The chart's data keep the 0 the reader has always made of it.
    EXPECT_EQ(data.Secondary.Data.Set(CSeriesData::ReadingsSet).Y(1), 0.0);
    EXPECT_TRUE(data.Secondary.IsSuspended(1));
    EXPECT_TRUE(data.Secondary.IsSuspended(2));
    EXPECT_FALSE(data.Secondary.IsSuspended(4)) << "a reading of 0.0 is a reading";

    const std::vector<TraceFigures> traces = ComputeReadingsStats(data, AllReadings(data));
    const auto humidity = std::find_if(traces.begin(), traces.end(),
                                       [](const TraceFigures& t) { return t.Series == SeriesKind::Secondary; });
    ASSERT_NE(humidity, traces.end());
    EXPECT_EQ(humidity->Readings, 3);
    EXPECT_EQ(humidity->Missing, 2);
    EXPECT_EQ(humidity->Gaps, 1);
    ASSERT_TRUE(humidity->Min);
    EXPECT_EQ(humidity->Min->Value, 0.0);
    EXPECT_EQ(humidity->Min->Time, At(10, 40));
    ASSERT_TRUE(humidity->Mean);
    EXPECT_NEAR(*humidity->Mean, 70.0 / 3, 1e-9);
    const LevelFigures& low = humidity->Levels.at(0);
    // Readings 4 and 5 only: the first after the gap the suspended ones make.
    ASSERT_EQ(low.List.size(), 1u);
    EXPECT_EQ(low.List[0].Start, At(10, 30));
    EXPECT_EQ(low.List[0].Began, ExcursionStart::AfterGap);
    EXPECT_EQ(low.Readings, 2);
    ASSERT_TRUE(low.Share);
    EXPECT_NEAR(*low.Share, 2.0 / 3, 1e-9);

    // A document read again holds no mark of the file before.
    CDownloadData reused = data;
    std::istringstream in(kFile);
    CScriptedPrompter prompter;
    ASSERT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(kFile.size()), reused, prompter));
    EXPECT_TRUE(reused.Secondary.Suspended.empty());
}

} // namespace
