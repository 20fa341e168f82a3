// "vantrel inspect": what the graph program reads from a download file, as text
// and as JSON, and the reader's message for a rejected file.

#include "cli/vantrel_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The title bytes are split the same way, since "1" is a hex digit. Each line after the first
// lacks the serial field; the second has SUSPEND for the temperature and Error for the dew point,
// the two gaps that the tests below expect as null or as missing readings.
const std::string kHumidityFile =
    "Lab \x80" "1,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Humidity(%rh),High Alarm rh,dew point(\xB0" "C),"
    "Serial Number\r\n"
    "1,06/25/2009 10:00:00,21.5,30.0,10.0,50.0,80.0,10.8,000000042\r\n"
    "2,06/25/2009 11:00:00,SUSPEND,30.0,10.0,55.0,80.0,Error\r\n"
    "3,06/25/2009 12:00:00,22.25,30.0,10.0,60.0,80.0,14.4\r\n";

// The exit code and both output streams of one in-process run.
struct ToolRun {
    int Code;
    std::string Out;
    std::string Err;
};

class Inspect : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per test name, removed in TearDown, so tests that each write lab.txt never
        // share a file.
        folder_ = std::filesystem::temp_directory_path() /
                  ("vantrel-inspect-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = folder_ / name;
        // Binary mode keeps the \r\n endings and the single bytes above 0x7F exactly as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Runs the tool inside the test process with string streams, so output is compared as text
    // without starting a child process.
    static ToolRun Vantrel(std::vector<std::string> args)
    {
        std::ostringstream out;
        std::ostringstream err;
        ToolContext context{out, err};
        const int code = RunVantrel(std::move(args), context);
        return {code, out.str(), err.str()};
    }

    std::filesystem::path folder_;
};

TEST_F(Inspect, PrintsTheDocumentAsText)
{
    const ToolRun run = Vantrel({"inspect", Write("lab.txt", kHumidityFile)});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "Title: Lab \u20AC1\n"
                       "Start: 06/25/2009 10:00:00\n"
                       "Interval: 3600 s\n"
                       "Readings: 3\n"
                       "Primary: Celsius (\u00B0C)\n"
                       "  Sets: readings \"Celsius\", high alarm \"High Alarm\", low alarm \"Low Alarm\", extra \"dew "
                       "point\"\n"
                       "  Decimal places: 2\n"
                       "Secondary: Humidity (%rh)\n"
                       "  Sets: readings \"Humidity\", high alarm \"High Alarm rh\"\n");
    EXPECT_TRUE(run.Err.empty());
}

TEST_F(Inspect, JsonCarriesEveryValueWithGapsAsNull)
{
    const ToolRun run = Vantrel({"inspect", "--json", Write("lab.txt", kHumidityFile)});
    EXPECT_EQ(run.Code, 0) << run.Err;
    const std::string& json = run.Out;
    EXPECT_NE(json.find("\"title\": \"Lab \u20AC1\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"units\": \"\u00B0C\""), std::string::npos);
    // SUSPEND in the temperature column and Error in the dew point column both become null at the
    // second position, keeping each array three long.
    EXPECT_NE(json.find("\"readings\": {\"label\": \"Celsius\", \"values\": [21.5, null, 22.25]}"), std::string::npos);
    EXPECT_NE(json.find("\"extra\": {\"label\": \"dew point\", \"values\": [10.8, null, 14.4]}"), std::string::npos);
    // Alarm levels print without a fraction when whole: 80.0 in the file appears as 80.
    EXPECT_NE(json.find("\"high_alarm\": {\"label\": \"High Alarm rh\", \"values\": [80, 80, 80]}"),
              std::string::npos);
    // The humidity trace has no low alarm column, so no low alarm set labelled for it may appear.
    EXPECT_EQ(json.find("low_alarm\": {\"label\": \"Low Alarm rh"), std::string::npos);
    EXPECT_NE(json.find("\"decimal_places\": 2"), std::string::npos);
}

TEST_F(Inspect, RejectedFileExitsWithTheReadersMessage)
{
    // A header with no reading after it gives the same line-2 detail as the refusal tests.
    const ToolRun invalid = Vantrel({"inspect", Write("header.txt", "Lab,Time,Celsius(\xB0" "C)\r\n")});
    EXPECT_EQ(invalid.Code, 1);
    // The file, then where and why.
    EXPECT_EQ(invalid.Err, "vantrel: " + (folder_ / "header.txt").string() +
                               ": not a valid download file: line 2: no readings: the file ends after its header\n");
    EXPECT_TRUE(invalid.Out.empty());

    // --json after the path is accepted: a file that cannot be opened exits 1, like a refused
    // file, not with the usage code 2, and the message ends in the system's text for the failed
    // open.
    const ToolRun missing = Vantrel({"inspect", (folder_ / "gone.txt").string(), "--json"});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(missing.Err, "vantrel: " + (folder_ / "gone.txt").string() + ": cannot open: No such file or directory\n");
}

TEST_F(Inspect, WrongCommandLineIsAUsageError)
{
    // Code 2 marks a wrong command line: no path, two paths, or an unknown option; the missing
    // a.txt still gives 2, not 1, so the command line is judged before any file is opened.
    EXPECT_EQ(Vantrel({"inspect"}).Code, 2);
    EXPECT_EQ(Vantrel({"inspect", "a.txt", "b.txt"}).Code, 2);
    EXPECT_EQ(Vantrel({"inspect", "--yaml", "a.txt"}).Code, 2);
}

// Readings 21.5, SUSPEND, 22.25 an hour apart; the second has no dew point.
TEST_F(Inspect, StatsPrintTheStatisticsTable)
{
    const ToolRun run = Vantrel({"inspect", Write("lab.txt", kHumidityFile), "--stats"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    const std::string& text = run.Out;
    // The columns follow in this order: Celsius, its dew point extra, then Humidity.
    EXPECT_EQ(text.substr(0, text.find('\n')), "Figure                                    Celsius              dew point            Humidity")
        << text;
    // Celsius counts 2 because SUSPEND is left out, dew point 2 because Error is, and humidity all
    // 3.
    EXPECT_NE(text.find("\nReadings                                  2                    2                    3\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nMaximum                                   22.25 \u00B0C"), std::string::npos) << text;
    // No Celsius reading passes 30.0, so there are no excursions above the high alarm.
    EXPECT_NE(text.find("\nAbove High Alarm: excursions              0"), std::string::npos) << text;
}

TEST_F(Inspect, StatsOfATimeRangeAsJson)
{
    // --from may leave out the seconds while --to gives them; both forms are taken.
    const ToolRun run = Vantrel({"inspect", Write("lab.txt", kHumidityFile), "--stats", "--json", "--from",
                                 "2009-06-25 10:30", "--to", "2009-06-25 12:00:00"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    const std::string& json = run.Out;
    // From 10:30 the first reading in range is the one at 11:00, and the reported range starts
    // there rather than at the time given.
    EXPECT_NE(json.find("\"from\": \"2009-06-25T11:00:00\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"to\": \"2009-06-25T12:00:00\""), std::string::npos) << json;
    // Within 11:00 to 12:00 Celsius has one value, 22.25, and the SUSPEND reading counts as one
    // missing reading.
    EXPECT_NE(json.find("{\"name\": \"Celsius\", \"units\": \"\u00B0C\", \"readings\": 1, \"missing\": 1, \"gaps\": 1"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"min\": {\"value\": 22.25, \"time\": \"2009-06-25T12:00:00\"}"), std::string::npos) << json;
    // With a single reading there is no standard deviation, and it is null rather than zero.
    EXPECT_NE(json.find("\"std_dev\": null"), std::string::npos) << json;
    // 83.144 is the activation energy reported when --activation-energy is not given.
    EXPECT_NE(json.find("\"activation_energy\": 83.144"), std::string::npos) << json;
}

// The range holds only the suspended reading: no share beyond an alarm is known.
TEST_F(Inspect, StatsOfSuspendedReadingsHaveNoShare)
{
    const ToolRun run = Vantrel({"inspect", Write("lab.txt", kHumidityFile), "--stats", "--json", "--from",
                                 "2009-06-25 11:00", "--to", "2009-06-25 11:00"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    // No readings and no seconds in range give a share of null, not 0.
    EXPECT_NE(run.Out.find("{\"label\": \"High Alarm\", \"beyond\": \"above\", \"readings\": 0, \"seconds\": 0, "
                           "\"share\": null, \"excursions\": 0}"),
              std::string::npos)
        << run.Out;
    const ToolRun text = Vantrel({"inspect", Write("lab.txt", kHumidityFile), "--stats", "--from",
                                  "2009-06-25 11:00", "--to", "2009-06-25 11:00"});
    EXPECT_EQ(text.Code, 0) << text.Err;
    // The text view leaves the unknown share out but still prints the time beyond the alarm.
    EXPECT_EQ(text.Out.find("\nAbove High Alarm: share"), std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("\nAbove High Alarm: time"), std::string::npos) << text.Out;
}

TEST_F(Inspect, StatsOptionsAreChecked)
{
    const std::string file = Write("lab.txt", kHumidityFile);
    // --from without --stats is a usage error, as are a negative activation energy and a --to that
    // is not a date.
    EXPECT_EQ(Vantrel({"inspect", file, "--from", "2009-06-25 10:30"}).Code, 2);
    EXPECT_EQ(Vantrel({"inspect", file, "--stats", "--activation-energy", "-5"}).Code, 2);
    EXPECT_EQ(Vantrel({"inspect", file, "--stats", "--to", "yesterday"}).Code, 2);
    const ToolRun energy = Vantrel({"inspect", file, "--stats", "--activation-energy", "60"});
    EXPECT_EQ(energy.Code, 0) << energy.Err;
    // The energy is printed with three decimals in the row heading.
    EXPECT_NE(energy.Out.find("Mean kinetic temperature (60.000 kJ/mol)"), std::string::npos) << energy.Out;
}

// A range that ends before it starts, and activation energies outside what the
// statistics dialog takes, are wrong command lines with their own message.
TEST_F(Inspect, StatsRangeAndActivationEnergyOutOfBounds)
{
    const std::string file = Write("lab.txt", kHumidityFile);
    const struct {
        std::vector<std::string> Options;
        const char* Message;
    } cases[] = {
        {{"--from", "2009-06-25 12:00", "--to", "2009-06-25 10:00"}, "--from must not be later than --to"},
        {{"--activation-energy", "0.5"}, "--activation-energy must be a number of kJ/mol from 1 to 1000"},
        {{"--activation-energy", "1e-320"}, "--activation-energy must be a number of kJ/mol from 1 to 1000"},
        {{"--activation-energy", "1001"}, "--activation-energy must be a number of kJ/mol from 1 to 1000"},
    };
    // 1e-320 parses to a tiny positive double, which still lies below the lower bound of 1.
    for (const auto& c : cases) {
        std::vector<std::string> args{"inspect", file, "--stats"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const ToolRun run = Vantrel(args);
        // Options[1] is the value of the first option, enough to tell the cases apart in a
        // failure.
        EXPECT_EQ(run.Code, 2) << c.Options[1];
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        EXPECT_TRUE(run.Out.empty()) << run.Out;
    }
    // Both bounds, 1 and 1000, are accepted.
    for (const char* energy : {"1", "1000"})
        EXPECT_EQ(Vantrel({"inspect", file, "--stats", "--activation-energy", energy}).Code, 0) << energy;
    // Equal --from and --to are allowed; only a --from later than --to is refused.
    EXPECT_EQ(Vantrel({"inspect", file, "--stats", "--from", "2009-06-25 11:00", "--to", "2009-06-25 11:00"}).Code, 0);
}

// A range the file's readings do not reach is a wrong command line for both
// views, as for the report, never "No excursions." of readings never looked at.
TEST_F(Inspect, ARangeOutsideTheReadingsIsAWrongCommandLine)
{
    const std::string file = Write("lab.txt", kHumidityFile);
    const struct {
        std::vector<std::string> Options;
        const char* Message;
    } cases[] = {
        {{"--from", "2009-06-25 09:00"}, "--from 2009-06-25 09:00:00 lies outside"},
        {{"--from", "2009-06-25 12:00:01"}, "--from 2009-06-25 12:00:01 lies outside"},
        {{"--to", "2009-06-25 09:59:59"}, "--to 2009-06-25 09:59:59 lies outside"},
        {{"--from", "2009-06-26 10:00", "--to", "2009-06-26 11:00"}, "--from 2009-06-26 10:00:00 lies outside"},
        {{"--from", "2009-06-25 10:00", "--to", "2009-06-26 11:00"}, "--to 2009-06-26 11:00:00 lies outside"},
    };
    // Each case runs for both views, and each must exit 2 and write nothing to standard output.
    for (const char* view : {"--stats", "--excursions"})
        for (const auto& c : cases) {
            std::vector<std::string> args{"inspect", file, view};
            args.insert(args.end(), c.Options.begin(), c.Options.end());
            const ToolRun run = Vantrel(args);
            EXPECT_EQ(run.Code, 2) << view << ' ' << c.Message;
            // The message repeats the given time with seconds added, then the file's span of
            // 10:00:00 to 12:00:00; one second past the last reading, or before the first, is
            // already outside.
            EXPECT_NE(run.Err.find(std::string(c.Message) +
                                   " the file's readings, which run from 2009-06-25 10:00:00 to 2009-06-25 12:00:00"),
                      std::string::npos)
                << run.Err;
            EXPECT_TRUE(run.Out.empty()) << run.Out;
        }
    // The first and the last reading themselves lie within.
    EXPECT_EQ(Vantrel({"inspect", file, "--excursions", "--from", "2009-06-25 10:00", "--to", "2009-06-25 12:00"}).Code,
              0);
}

// Above the high alarm from the first reading, below the low alarm at the third
// until a suspended reading; --from cuts the first away. A file without alarm
// levels and one that stays within them say so.
TEST_F(Inspect, ExcursionsAsTableAndJsonAgreeWithTheStatistics)
{
    // Four readings an hour apart: 35.0 above the high alarm of 30.0, 20.0 within, 5.0 below the
    // low alarm of 10.0, then SUSPEND.
    const std::string file = Write("cold.txt", "Cold,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n"
                                               "1,06/25/2009 10:00:00,35.0,30.0,10.0,000000042\r\n"
                                               "2,06/25/2009 11:00:00,20.0,30.0,10.0\r\n"
                                               "3,06/25/2009 12:00:00,5.0,30.0,10.0\r\n"
                                               "4,06/25/2009 13:00:00,SUSPEND,30.0,10.0\r\n");
    const ToolRun text = Vantrel({"inspect", file, "--excursions"});
    EXPECT_EQ(text.Code, 0) << text.Err;
    // The high excursion runs from 10:00 to 11:00, when 20.0 is back within; the low one runs from
    // 12:00 to the suspended reading at 13:00, so each lasts 1 h. Only the first begins at the
    // first reading; the second crossed from within.
    EXPECT_EQ(text.Out,
              "Trace    Level             Start                End                  Duration  Peak     Peak at"
              "              Began                 Ended\n"
              "Celsius  above high alarm  2009-06-25 10:00:00  2009-06-25 11:00:00  1 h       35.0 \u00B0C  "
              "2009-06-25 10:00:00  at the first reading  back within\n"
              "Celsius  below low alarm   2009-06-25 12:00:00  2009-06-25 13:00:00  1 h       5.0 \u00B0C   "
              "2009-06-25 12:00:00  crossed               gap in the readings\n");
    // From 11:00 the high excursion at 10:00 is cut away, so only the low one remains and no High
    // Alarm text appears.
    const ToolRun json = Vantrel({"inspect", file, "--excursions", "--json", "--from", "2009-06-25 11:00"});
    EXPECT_EQ(json.Code, 0) << json.Err;
    // level_value and the peak print 10 and 5 without a fraction; 3600 seconds is the hour from
    // 12:00 to 13:00; readings counts only the 5.0 reading, not the SUSPEND.
    EXPECT_NE(json.Out.find("{\"trace\": \"Celsius\", \"units\": \"\u00B0C\", \"level\": \"Low Alarm\", \"beyond\": "
                            "\"below\", \"level_value\": 10,\n     \"start\": \"2009-06-25T12:00:00\", \"end\": "
                            "\"2009-06-25T13:00:00\", \"seconds\": 3600, \"readings\": 1, \"peak\": {\"value\": 5, "
                            "\"time\": \"2009-06-25T12:00:00\"},\n     \"began\": \"crossed\", \"ended\": \"gap\"}"),
              std::string::npos)
        << json.Out;
    EXPECT_EQ(json.Out.find("High Alarm"), std::string::npos) << json.Out;

    // A file without alarm columns gets its own message rather than "No excursions.".
    const ToolRun none = Vantrel({"inspect", Write("plain.txt", "Plain,Time,Celsius(\xB0" "C)\r\n"
                                                                "1,06/25/2009 10:00:00,35.0\r\n"),
                                  "--excursions"});
    EXPECT_EQ(none.Out, "The file has no alarm levels: there is nothing to hold the readings against.\n");
    // The humidity file stays within every alarm level.
    const ToolRun within = Vantrel({"inspect", Write("lab.txt", kHumidityFile), "--excursions"});
    EXPECT_EQ(within.Out, "No excursions.\n");
    // --excursions cannot be combined with --stats or with --activation-energy.
    EXPECT_EQ(Vantrel({"inspect", file, "--excursions", "--stats"}).Code, 2);
    EXPECT_EQ(Vantrel({"inspect", file, "--excursions", "--activation-energy", "60"}).Code, 2);
}

} // namespace
