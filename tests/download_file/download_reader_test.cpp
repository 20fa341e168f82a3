// How the reader treats small files: the tolerated oddities, the rejected ones,
// and input that is not a download file at all.

#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The reader's messages are compared with these texts character for character, so each must match
// what the reader shows exactly.
const std::string kInvalid = "The File contains invaild data.";
const std::string kCutShort = "The data file terminated unexpectedly.";
const std::string kCannotOpen = "Unable to open the file.";

// The first field is the title, which the loaded document takes as its Title, and the second is
// the time column. The literal is split after the hex escape because a C written straight after it
// would be read as another hex digit of that escape.
const std::string kTempHeader = "Fridge,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number";
// Temperature with its two alarms, then humidity with its own two alarms and a dew point. The
// humidity classification test shows the dew point becomes the primary series' extra column and
// the humidity becomes the secondary series.
const std::string kRhHeader = "Lab,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Humidity(%rh),High Alarm rh,"
                              "Low Alarm rh,dew point(\xB0" "C),Serial Number";

// Appends the terminator after every line, the last one included. For example, {"a", ""} gives
// "a\r\n\r\n", so an empty entry stands for a blank line.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n")
{
    std::string file;
    for (const std::string& line : lines)
        file += line + end;
    return file;
}

// Everything one read leaves behind: the reader's return value, the texts the prompter was shown
// in order, and the document it filled.
struct Loaded {
    bool Ok = false;
    std::vector<std::string> Messages;
    CDownloadData Data;
};

// Passes the text's own length as the expected size, so a read through this helper never ends
// short of its length. A fresh prompter on each call means Messages holds only this read's texts.
Loaded Read(const std::string& file)
{
    Loaded result;
    std::istringstream in(file);
    CScriptedPrompter prompter;
    result.Ok = ReadDownloadStream(in, static_cast<std::int64_t>(file.size()), result.Data, prompter);
    result.Messages = prompter.Texts();
    return result;
}

// Sets are used throughout as 0 reading, 1 high alarm, 2 low alarm and 3 extra column. For
// example, in the three-reading case set 2 holds the low alarm 10.0.
double Y(const CSeriesData& series, std::size_t set, std::size_t point) { return series.Data.Set(set).Y(point); }

// The state a failed load must leave: no title, no readings, a 10 second interval, a start of
// 2000-01-01 00:00:00, and no series present, labelled, stored or shown.
void ExpectEmpty(const CDownloadData& d)
{
    EXPECT_TRUE(d.Title.empty());
    EXPECT_EQ(d.ReadingCount, 0);
    EXPECT_EQ(d.Interval, 10);
    EXPECT_EQ(d.StartTime, (CalendarTime{2000, 1, 1, 0, 0, 0}));
    for (const CSeriesData* s : {&d.Primary, &d.Secondary}) {
        EXPECT_FALSE(s->Present || s->HighPresent || s->LowPresent || s->ExtraPresent);
        EXPECT_TRUE(s->Name.empty() && s->Units.empty() && s->HighLabel.empty() && s->LowLabel.empty() &&
                    s->ExtraLabel.empty());
        for (std::size_t set = 0; set < s->Data.SetCount(); ++set) {
            EXPECT_EQ(s->Data.Set(set).StoredPoints(), 0u);
            EXPECT_FALSE(s->Data.Set(set).Shown());
        }
    }
}

// When Message is empty the file must load and Check runs on the document. Otherwise Message must
// be the only text shown, and Check is left null and never called.
struct FileCase {
    const char* Name;
    std::string File;
    std::string Message; // empty: the file loads
    std::function<void(const CDownloadData&)> Check;
};

// Googletest uses this to print a parameter in failure output. Printing only the name and the
// expected outcome avoids dumping files of several megabytes.
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.Name << (c.Message.empty() ? " loads" : " is refused");
}

std::vector<FileCase> Cases()
{
    // Only the first reading carries the serial field. r1 to r2 runs from 23:55 to 00:05 the next
    // day, so the interval is 600 seconds across midnight.
    const std::string r1 = "1,06/15/2009 23:55:00,21.5,30.0,10.0,000000042";
    const std::string r2 = "2,06/16/2009 00:05:00,22.0,30.0,10.0";
    const std::string r3 = "3,06/16/2009 00:15:00,22.5,30.0,10.0";
    const CalendarTime start{2009, 6, 15, 23, 55, 0};
    return {
        {"ThreeReadings", Lines({kTempHeader, r1, r2, r3}), "",
         [start](const CDownloadData& d) {
             // Point 2 lies at 2 × 600 = 1200 seconds from the start, which is the first time
             // stamp.
             EXPECT_EQ(d.Title, "Fridge");
             EXPECT_EQ(d.ReadingCount, 3);
             EXPECT_EQ(d.Interval, 600);
             EXPECT_EQ(d.StartTime, start);
             EXPECT_EQ(d.Primary.Data.Set(0).X(2), 1200.0);
             EXPECT_EQ(Y(d.Primary, 0, 2), 22.5);
             EXPECT_EQ(Y(d.Primary, 2, 1), 10.0);
             EXPECT_EQ(d.Primary.Data.Set(0).LastPoint(), 2);
         }},
        {"LineFeedsOnlyAndNoNewlineAtTheEnd", kTempHeader + "\n" + r1 + "\n" + r2 + "\n" + r3, "",
         [](const CDownloadData& d) { EXPECT_EQ(d.ReadingCount, 3); }},
        {"SingleReadingIsTwoPointsOneSecondApart", Lines({kTempHeader, r1}), "",
         [start](const CDownloadData& d) {
             // A lone reading is stored twice, one second apart, with the same values in each of
             // the three sets.
             EXPECT_EQ(d.ReadingCount, 2);
             EXPECT_EQ(d.Interval, 1);
             EXPECT_EQ(d.StartTime, start);
             for (std::size_t set = 0; set < 3; ++set) {
                 EXPECT_EQ(d.Primary.Data.Set(set).X(1), 1.0);
                 EXPECT_EQ(Y(d.Primary, set, 1), Y(d.Primary, set, 0));
                 EXPECT_EQ(d.Primary.Data.Set(set).LastPoint(), 1);
             }
         }},
        {"BlankSecondLineEndsTheFile", Lines({kTempHeader, r1, "   ", "rubbish", r3}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.ReadingCount, 2); }},
        {"BlankLineAfterTheSecondReadingIsInvalid", Lines({kTempHeader, r1, r2, "", r3}), kInvalid, nullptr},
        {"BlankLineAtTheEndIsInvalid", Lines({kTempHeader, r1, r2, ""}), kInvalid, nullptr},
        {"HeaderOnly", Lines({kTempHeader}), kInvalid, nullptr},
        {"EmptyFile", "", kInvalid, nullptr},
        {"HeaderOfOneField", Lines({"Fridge", r1, r2}), kInvalid, nullptr},
        {"HeaderOfCommasOnly", Lines({",,,", r1, r2}), kInvalid, nullptr},
        {"HeaderOfTitleAndTimeIsOneUnnamedQuantity", Lines({"Fridge,Time", r1, r2}), "",
         [](const CDownloadData& d) {
             // Title and time alone still give a present primary series with no name or units. The
             // 30.0 in the reading's second field is not kept as an alarm: set 1 holds a gap
             // there.
             EXPECT_TRUE(d.Primary.Present);
             EXPECT_EQ(d.Primary.Name, "");
             EXPECT_EQ(d.Primary.Units, "");
             EXPECT_FALSE(d.Primary.HighPresent);
             EXPECT_EQ(Y(d.Primary, 0, 1), 22.0);
             EXPECT_EQ(Y(d.Primary, 1, 1), kGapValue);
         }},
        {"HeaderStripsSurroundingBlanks", Lines({"  \t" + kTempHeader + " ", r1, r2}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.Title, "Fridge"); }},
        {"FirstLineWithoutTimeStamp", Lines({kTempHeader, "1", r2}), kInvalid, nullptr},
        {"FirstLineWithoutReading", Lines({kTempHeader, "1,06/15/2009 23:55:00", r2}), kInvalid, nullptr},
        {"LaterLineMissingAnAlarmLevel", Lines({kTempHeader, r1, r2, "3,06/16/2009 00:15:00,22.5,30.0"}), kInvalid,
         nullptr},
        {"TimeStampOfEighteenCharacters", Lines({kTempHeader, "1,6/15/2009 23:55:00,21.5,30.0,10.0", r2}), kInvalid,
         nullptr},
        {"MonthThirteen", Lines({kTempHeader, "1,13/15/2009 23:55:00,21.5,30.0,10.0", r2}), kInvalid, nullptr},
        {"HourTwentyFour", Lines({kTempHeader, r1, "2,06/16/2009 24:05:00,22.0,30.0,10.0"}), kInvalid, nullptr},
        {"YearBefore1970", Lines({kTempHeader, "1,06/15/1969 23:55:00,21.5,30.0,10.0", r2}), kInvalid, nullptr},
        {"TimeStampOfFivePieces", Lines({kTempHeader, "1,06/15/2009 23:55:::,21.5,30.0,10.0", r2}), kInvalid,
         nullptr},
        {"TimeStampOfDigitsOnly", Lines({kTempHeader, "1,0615200923550000000,21.5,30.0,10.0", r2}), kInvalid,
         nullptr},
        {"YearsFrom2070FallBackToThe1970s", Lines({kTempHeader, "1,01/02/2075 03:04:05,21.5,30.0,10.0"}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.StartTime, (CalendarTime{1975, 1, 2, 3, 4, 5})); }},
        {"DayPastTheMonthsEndRunsIntoTheNext", Lines({kTempHeader, "1,04/31/2009 12:00:00,21.5,30.0,10.0"}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.StartTime, (CalendarTime{2009, 5, 1, 12, 0, 0})); }},
        {"SecondTimeStampEqualGivesOneSecond",
         Lines({kTempHeader, r1, "2,06/15/2009 23:55:00,22.0,30.0,10.0"}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.Interval, 1); }},
        {"SecondTimeStampEarlierGivesOneSecond",
         Lines({kTempHeader, r1, "2,06/14/2009 23:55:00,22.0,30.0,10.0"}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.Interval, 1); }},
        {"GapOverTwelveHoursGivesTwelveHours",
         Lines({kTempHeader, r1, "2,06/17/2009 23:55:00,22.0,30.0,10.0", r3}), "",
         [](const CDownloadData& d) {
             // The first two stamps are 48 hours apart, which is capped at 43200 seconds, so point
             // 2 lies at 2 × 43200 = 86400.
             EXPECT_EQ(d.Interval, 43200);
             EXPECT_EQ(d.Primary.Data.Set(0).X(2), 86400.0);
         }},
        {"LaterTimeStampsAreNotRead", Lines({kTempHeader, r1, r2, "3,garbage,22.5,30.0,10.0"}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.ReadingCount, 3); }},
        {"SecondTimeStampBad", Lines({kTempHeader, r1, "2,06/16/2009 00:05,22.0,30.0,10.0"}), kInvalid, nullptr},
        {"SuspendAnywhereInThePrimaryReading",
         Lines({kTempHeader, "1,06/15/2009 23:55:00,SUSPEND,30.0,10.0", "2,06/16/2009 00:05:00,xxSuspended!,30.0,10.0",
                "3,06/16/2009 00:15:00,suspend,30.0,10.0"}),
         "",
         [](const CDownloadData& d) {
             // SUSPEND in any case, even inside other text, turns the primary reading into a gap.
             // Those gaps leave the decimal places at 0.
             for (std::size_t i = 0; i < 3; ++i)
                 EXPECT_EQ(Y(d.Primary, 0, i), kGapValue);
             EXPECT_EQ(d.Primary.DecimalPlaces, 0);
         }},
        {"SuspendInHumidityReadsAsZeroAndOnlyExactErrorIsAGap",
         Lines({kRhHeader, "1,06/15/2009 23:55:00,21.5,30.0,10.0,SUSPEND,80.0,20.0,Error,000000042",
                "2,06/16/2009 00:05:00,21.5,30.0,10.0,50.0,80.0,20.0,ERROR",
                "3,06/16/2009 00:15:00,21.5,30.0,10.0,50.0,80.0,20.0,Errors"}),
         "",
         [](const CDownloadData& d) {
             // In the humidity column SUSPEND reads as 0.0, not a gap. In the dew point column
             // only the exact text Error is a gap; ERROR and Errors both read as 0.0.
             EXPECT_EQ(Y(d.Secondary, 0, 0), 0.0);
             EXPECT_EQ(Y(d.Secondary, 1, 0), 80.0);
             EXPECT_EQ(Y(d.Secondary, 2, 0), 20.0);
             EXPECT_EQ(Y(d.Primary, 3, 0), kGapValue);
             EXPECT_EQ(Y(d.Primary, 3, 1), 0.0);
             EXPECT_EQ(Y(d.Primary, 3, 2), 0.0);
         }},
        {"HumidityLineMissingItsDewPoint",
         Lines({kRhHeader, "1,06/15/2009 23:55:00,21.5,30.0,10.0,50.0,80.0,20.0,9.0,000000042",
                "2,06/16/2009 00:05:00,21.5,30.0,10.0,50.0,80.0,20.0"}),
         kInvalid, nullptr},
        {"BareCelsiusGetsDegreesCelsius", Lines({"T,Time,Celsius,High Alarm", "1,06/15/2009 23:55:00,1.0,2.0"}), "",
         [](const CDownloadData& d) {
             // A bare Celsius keeps its name and is given degree units.
             EXPECT_EQ(d.Primary.Name, "Celsius");
             EXPECT_EQ(d.Primary.Units, "\xB0" "C");
             EXPECT_EQ(d.Primary.HighLabel, "High Alarm");
         }},
        {"BareFahrenheitInAnyCase", Lines({"T,Time,fahrenheit", "1,06/15/2009 23:55:00,1.0"}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.Primary.Units, "\xB0" "F"); }},
        {"BareWordOfNoScaleHasNoUnits", Lines({"T,Time,Volts", "1,06/15/2009 23:55:00,1.0"}), "",
         [](const CDownloadData& d) {
             // A word naming no known scale keeps its name and gets empty units.
             EXPECT_EQ(d.Primary.Name, "Volts");
             EXPECT_EQ(d.Primary.Units, "");
         }},
        {"ThirdQuantityOfOtherUnitsIsIgnored",
         Lines({"T,Time,Celsius(\xB0" "C),Humidity(%rh),Pressure(Pa),High Alarm",
                "1,06/15/2009 23:55:00,21.5,50.0,1.0", "2,06/16/2009 00:05:00,21.0,51.0,2.0"}),
         "",
         [](const CDownloadData& d) {
             // The Pressure column is dropped from the header, which moves High Alarm into the
             // third value's place. On the second line, 2.0 is therefore read as humidity's high
             // alarm.
             EXPECT_FALSE(d.Primary.ExtraPresent);
             EXPECT_FALSE(d.Primary.Data.Set(3).Shown());
             // The alarm after it belongs to the humidity.
             EXPECT_TRUE(d.Secondary.HighPresent);
             EXPECT_EQ(Y(d.Secondary, 1, 1), 2.0);
         }},
        {"CarbonMonoxideColumns",
         Lines({"Garage,Time,CO(ppm),High Alarm,Warning Level,Serial Number,Sensor Life Expiry,Calibration "
                "Expiry,Overrange Exposure",
                "1,06/15/2009 23:55:00,0.0,300.0,35.0,000000042,06/14/2011,02/28/2010,No",
                "2,06/16/2009 00:05:00,35.5,300.0,35.0"}),
         "",
         [](const CDownloadData& d) {
             // The warning level fills the low alarm slot: set 2 holds 35.0. No secondary series
             // is made.
             EXPECT_EQ(d.Primary.Name, "CO");
             EXPECT_EQ(d.Primary.Units, "ppm");
             EXPECT_EQ(d.Primary.HighLabel, "High Alarm");
             EXPECT_EQ(d.Primary.LowLabel, "Warning Level");
             EXPECT_FALSE(d.Secondary.Present);
             EXPECT_EQ(Y(d.Primary, 2, 1), 35.0);
         }},
        {"ConsecutiveCommasShiftTheFieldsLeft", Lines({kTempHeader, ",1,,06/15/2009 23:55:00,,,21.5,,30.0,10.0", r2}),
         "", [](const CDownloadData& d) { EXPECT_EQ(Y(d.Primary, 0, 0), 21.5); }},
        {"CommasMissingReadWrongValuesNotAFailure", Lines({kTempHeader, r1, r2, "3,06/16/2009 00:15:00,,30.0,10.0,1"}),
         "",
         [](const CDownloadData& d) {
             // Empty fields are skipped, so the third line's values move left. 30.0 becomes the
             // reading, 10.0 the high alarm and the trailing 1 the low alarm.
             EXPECT_EQ(Y(d.Primary, 0, 2), 30.0);
             EXPECT_EQ(Y(d.Primary, 1, 2), 10.0);
             EXPECT_EQ(Y(d.Primary, 2, 2), 1.0);
         }},
        {"DecimalPlacesFollowTheLastLine",
         Lines({kTempHeader, r1, r2, "3,06/16/2009 00:15:00,22.25,30.0,10.0"}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.Primary.DecimalPlaces, 2); }},
        {"SuspendedLastLineKeepsTheDecimalsOfTheLastReadingTaken",
         Lines({kTempHeader, r1, "2,06/16/2009 00:05:00,22.25,30.0,10.0", "3,06/16/2009 00:15:00,SUSPEND,30.0,10.0"}),
         "", [](const CDownloadData& d) { EXPECT_EQ(d.Primary.DecimalPlaces, 2); }},
        {"ReadingWithoutAPointHasNoDecimals", Lines({kTempHeader, r1, r2, "3,06/16/2009 00:15:00,22,30.0,10.0"}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.Primary.DecimalPlaces, 0); }},
        {"TextThatIsNoNumberReadsAsZero", Lines({kTempHeader, r1, r2, "3,06/16/2009 00:15:00,abc,x,-"}), "",
         [](const CDownloadData& d) {
             // Non-numeric text is stored as 0.0, not as a gap.
             EXPECT_EQ(Y(d.Primary, 0, 2), 0.0);
             EXPECT_EQ(Y(d.Primary, 1, 2), 0.0);
         }},
        {"NumberBeyondADoubleIsAGap", Lines({kTempHeader, r1, r2, "3,06/16/2009 00:15:00,1e999,-1e999,10.0"}), "",
         [](const CDownloadData& d) {
             // A number that overflows a double becomes a gap, whether positive or negative.
             EXPECT_EQ(Y(d.Primary, 0, 2), kGapValue);
             EXPECT_EQ(Y(d.Primary, 1, 2), kGapValue);
         }},
        // The largest exponent a 64-bit integer holds: a gap like any number beyond a
        // double, not a value read through an overflow; one less is a gap too.
        {"ExponentAtTheEndOfA64BitIntegerIsAGap",
         Lines({kTempHeader, r1, r2, "3,06/16/2009 00:15:00,10e9223372036854775807,10e9223372036854775806,10.0"}),
         "",
         [](const CDownloadData& d) {
             // The exponent is read into a 64-bit integer. Both the largest value it holds and the
             // one below must still end as gaps.
             EXPECT_EQ(Y(d.Primary, 0, 2), kGapValue);
             EXPECT_EQ(Y(d.Primary, 1, 2), kGapValue);
         }},
        {"PointFollowedByAHugeTailKeepsSaneDecimals",
         Lines({kTempHeader, r1, r2, "3,06/16/2009 00:15:00,1." + std::string(5000, '7') + ",30.0,10.0"}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.Primary.DecimalPlaces, 15); }},
        {"LineLongerThanAMegabyteIsInvalid",
         Lines({kTempHeader, r1, r2, "3,06/16/2009 00:15:00,22.5,30.0,10.0," + std::string(2 << 20, 'x')}), kInvalid,
         nullptr},
        {"HeaderFullOfCommas", Lines({"T,Time," + std::string(300000, ',') + "Celsius(\xB0" "C)", r1, r2}), "",
         [](const CDownloadData& d) { EXPECT_EQ(d.Primary.Name, "Celsius"); }},
        {"NulBytesAreJustBytes", Lines({kTempHeader, std::string("1,06/15/2009 23:55:00,2\0.5,30.0,10.0", 36), r2}),
         "", [](const CDownloadData& d) { EXPECT_EQ(Y(d.Primary, 0, 0), 2.0); }},
        {"PictureFile", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x04\0", 20), kInvalid, nullptr},
    };
}

class ReaderFile : public ::testing::TestWithParam<FileCase> {};

// A load that should succeed reports the first message if it fails. A refusal must show exactly
// the expected text and leave the document as ExpectEmpty describes.
TEST_P(ReaderFile, LoadsOrRejects)
{
    const FileCase& c = GetParam();
    const Loaded loaded = Read(c.File);
    if (c.Message.empty()) {
        ASSERT_TRUE(loaded.Ok) << (loaded.Messages.empty() ? "" : loaded.Messages.front());
        EXPECT_TRUE(loaded.Messages.empty());
        c.Check(loaded.Data);
    } else {
        EXPECT_FALSE(loaded.Ok);
        EXPECT_EQ(loaded.Messages, std::vector<std::string>{c.Message});
        ExpectEmpty(loaded.Data);
    }
}

// Each case's Name becomes the test name, so googletest needs every name to be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SmallFiles, ReaderFile, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FileCase>& param) { return param.param.Name; });

TEST(Reader, HumidityHeaderClassification)
{
    // The second line has humidity 55.0 and dew point 12.2, which are checked at point 1 below.
    const Loaded loaded =
        Read(Lines({kRhHeader, "1,06/15/2009 23:55:00,21.5,30.0,10.0,50.0,80.0,20.0,10.8,000000042",
                    "2,06/16/2009 00:05:00,21.5,30.0,10.0,55.0,80.0,20.0,12.2"}));
    ASSERT_TRUE(loaded.Ok);
    const CSeriesData& p = loaded.Data.Primary;
    const CSeriesData& h = loaded.Data.Secondary;
    EXPECT_EQ(p.Name, "Celsius");
    EXPECT_EQ(p.HighLabel, "High Alarm");
    EXPECT_EQ(p.LowLabel, "Low Alarm");
    EXPECT_EQ(p.ExtraLabel, "dew point");
    EXPECT_EQ(h.Name, "Humidity");
    EXPECT_EQ(h.Units, "%rh");
    EXPECT_EQ(h.HighLabel, "High Alarm rh");
    EXPECT_EQ(h.LowLabel, "Low Alarm rh");
    EXPECT_EQ(Y(h, 0, 1), 55.0);
    EXPECT_EQ(Y(p, 3, 1), 12.2);
}

// Loads a good humidity file first and then a bad one into the same document. The failure must
// clear everything the first load filled in, not merely leave it untouched.
TEST(Reader, FailedLoadEmptiesAFullDocument)
{
    Loaded loaded;
    CScriptedPrompter prompter;
    std::istringstream good(Lines({kRhHeader, "1,06/15/2009 23:55:00,21.5,30.0,10.0,50.0,80.0,20.0,10.8,1",
                                   "2,06/16/2009 00:05:00,21.5,30.0,10.0,55.0,80.0,20.0,12.2"}));
    ASSERT_TRUE(ReadDownloadStream(good, -1, loaded.Data, prompter));
    std::istringstream bad(Lines({kRhHeader, "1,06/15/2009 23:55:00,21.5"}));
    EXPECT_FALSE(ReadDownloadStream(bad, -1, loaded.Data, prompter));
    ExpectEmpty(loaded.Data);
}

TEST(Reader, StreamEndingBeforeTheFilesLengthWasCutShort)
{
    const std::string file = Lines({kTempHeader, "1,06/15/2009 23:55:00,21.5,30.0,10.0,1"});
    std::istringstream in(file);
    CDownloadData data;
    CScriptedPrompter prompter;
    // The declared length is 100 bytes past the real end of the stream. The reader reports the
    // file as cut short rather than invalid, and empties the document.
    EXPECT_FALSE(ReadDownloadStream(in, static_cast<std::int64_t>(file.size()) + 100, data, prompter));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kCutShort});
    ExpectEmpty(data);
}

TEST(Reader, StoreGrowsToHoldEveryReading)
{
    // Longer than any logger records, and past the least room each set starts with.
    constexpr int kReadings = 70000;
    std::string file = kRhHeader + "\r\n";
    for (int i = 1; i <= kReadings; ++i) {
        // Only the first two stamps set the interval, so 00:00:00 followed by 00:00:10 gives 10
        // seconds. Every later stamp repeats 00:00:10 and is not read.
        const std::string stamp = i == 1 ? "01/01/2010 00:00:00" : "01/01/2010 00:00:10";
        file += std::to_string(i) + "," + stamp + "," + std::to_string(i % 50) + ".5,30.0,10.0,50.0,80.0,20.0," +
                (i == kReadings ? "Error" : "9.0") + "\r\n";
    }
    const Loaded loaded = Read(file);
    ASSERT_TRUE(loaded.Ok);
    EXPECT_EQ(loaded.Data.ReadingCount, kReadings);
    EXPECT_EQ(loaded.Data.Interval, 10);
    for (const CSeriesData* s : {&loaded.Data.Primary, &loaded.Data.Secondary})
        for (std::size_t set = 0; set < s->Data.SetCount(); ++set)
            EXPECT_EQ(s->Data.Set(set).LastPoint(), kReadings - 1);
    // 70000 % 50 is 0, so the last reading is written as "0.5". Its point lies at 10 × 69999
    // seconds, and the last dew point is Error, which is a gap.
    EXPECT_EQ(Y(loaded.Data.Primary, 0, kReadings - 1), 0.5);
    EXPECT_EQ(loaded.Data.Primary.Data.Set(0).X(kReadings - 1), 10.0 * (kReadings - 1));
    EXPECT_EQ(Y(loaded.Data.Primary, 3, kReadings - 1), kGapValue);
}

// A file may hold many more readings than any logger records, up to a bound
// that keeps its memory in hand; one more and the reader says why it stops.
// (Shown with a small bound: the real one is sixteen downloads' worth.)
TEST(Reader, ReadingsBeyondTheBoundAreRefusedWithAMessage)
{
    // Checks that the real bound covers sixteen downloads of 65536 readings. The test then passes
    // a bound of 100 as the reader's last argument.
    EXPECT_GE(kMaxFileReadings, 16 * 65536);
    constexpr long kBound = 100;
    // Two proper readings followed by 98 "a,b,1,2,3" lines, 100 readings in all. The later lines'
    // stamps are never read, so "b" passes as one.
    std::string file = kTempHeader + "\r\n1,01/01/2010 00:00:00,1.5,30.0,10.0,1\r\n2,01/01/2010 00:00:10,2,3,4\n";
    for (long i = 2; i < kBound; ++i)
        file += "a,b,1,2,3\n";
    const auto read = [&file](Loaded& loaded) {
        std::istringstream in(file);
        CScriptedPrompter prompter;
        loaded.Ok = ReadDownloadStream(in, static_cast<std::int64_t>(file.size()), loaded.Data, prompter, kBound);
        loaded.Messages = prompter.Texts();
    };
    // Exactly at the bound the file loads with all 100 readings.
    Loaded most;
    read(most);
    ASSERT_TRUE(most.Ok) << most.Messages.size();
    EXPECT_EQ(most.Data.ReadingCount, kBound);

    // One more line makes 101 readings, which is past the bound.
    file += "a,b,1,2,3\n";
    Loaded over;
    read(over);
    EXPECT_FALSE(over.Ok);
    ASSERT_EQ(over.Messages.size(), 1u);
    // The message names the bound that was passed in.
    EXPECT_EQ(over.Messages[0], "The file holds more than 100 readings, more than any logger records; it is not opened.");
    ExpectEmpty(over.Data);
}

// Any prefix of a good file, and random bytes, load or end in one of the
// reader's messages; nothing crashes and nothing is left half loaded.
TEST(Reader, TruncatedAndRandomInputNeverBreaksTheReader)
{
    // The good file ends with a suspended reading and an Error dew point, so its prefixes cut
    // through those paths too.
    const std::string good =
        Lines({kRhHeader, "1,06/15/2009 23:55:00,21.5,30.0,10.0,50.0,80.0,20.0,10.8,000000042",
               "2,06/16/2009 00:05:00,21.5,30.0,10.0,55.0,80.0,20.0,12.2",
               "3,06/16/2009 00:15:00,SUSPEND,30.0,10.0,55.0,80.0,20.0,Error"});
    std::vector<std::string> inputs;
    // Every prefix from the empty string up to the whole file.
    for (std::size_t n = 0; n <= good.size(); ++n)
        inputs.push_back(good.substr(0, n));
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 200; ++i) {
        std::string noise = good;
        // Eight random bytes are overwritten in a copy of the good file. Next comes up to 299
        // bytes of pure junk.
        for (int k = 0; k < 8; ++k)
            noise[random() % noise.size()] = static_cast<char>(byte(random));
        inputs.push_back(noise);
        std::string junk(random() % 300, '\0');
        for (char& c : junk)
            c = static_cast<char>(byte(random));
        inputs.push_back(junk);
    }
    for (const std::string& input : inputs) {
        const Loaded loaded = Read(input);
        if (loaded.Ok) {
            EXPECT_TRUE(loaded.Messages.empty());
            // A successful load holds at least two readings, because a single reading is doubled.
            EXPECT_GE(loaded.Data.ReadingCount, 2);
        } else {
            ASSERT_EQ(loaded.Messages.size(), 1u);
            // Read passes each input's own length, so a failure can only be the invalid-data
            // message, never the cut-short one.
            EXPECT_EQ(loaded.Messages.front(), kInvalid);
            ExpectEmpty(loaded.Data);
        }
    }
}

class ReaderOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name includes the random seed and the test's name, so each test gets a
        // directory of its own.
        folder_ = std::filesystem::temp_directory_path() /
                  ("vantrel-reader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    // Removes the folder and every file written into it.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_F(ReaderOnDisk, ReadsAFileAndRejectsWhatCannotBeOpened)
{
    const std::filesystem::path file = folder_ / "Fridge.txt";
    // Written in binary mode so the CRLF ends reach the disk without newline translation.
    std::ofstream(file, std::ios::binary) << Lines({kTempHeader, "1,06/15/2009 23:55:00,21.5,30.0,10.0,1",
                                                     "2,06/16/2009 00:05:00,22.0,30.0,10.0"});
    CDownloadData data;
    CScriptedPrompter prompter;
    EXPECT_TRUE(ReadDownloadFile(file, data, prompter));
    EXPECT_EQ(data.ReadingCount, 2);

    // A missing file and a directory both fail to open. Each failure must also empty the document
    // the first read had filled with two readings.
    for (const std::filesystem::path& path : {folder_ / "missing.txt", folder_}) {
        CScriptedPrompter rejected;
        EXPECT_FALSE(ReadDownloadFile(path, data, rejected));
        EXPECT_EQ(rejected.Texts(), std::vector<std::string>{kCannotOpen});
        ExpectEmpty(data);
    }
}

} // namespace
