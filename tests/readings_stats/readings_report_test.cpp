// The report's texts of small files worked by hand: verdicts for each level,
// the excursion table, the logger's identity, the file's serial number and
// digest.

#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "readings_stats/file_digest.h"
#include "readings_stats/readings_report.h"
#include "support/fridge_download.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Parses a download given as text; if the reader rejects it the test fails, but the data is still
// returned.
CDownloadData Load(const std::string& file)
{
    std::istringstream in(file);
    CDownloadData data;
    CScriptedPrompter prompter;
    EXPECT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(file.size()), data, prompter)) << file;
    return data;
}

// The \xB0 bytes are the degree sign in code page 1252, and only the first row carries the serial
// number. The readings are five minutes apart, and only the one at 10:05 is above 60.0 %rh.
const std::string kHumid = "Store,Time,Celsius(\xB0" "C),Humidity(%rh),High Alarm rh,dew point(\xB0" "C),Serial Number\r\n"
                           "1,06/25/2009 10:00:00,20.0,50.0,60.0,9.3,000001234\r\n"
                           "2,06/25/2009 10:05:00,20.0,65.0,60.0,13.2\r\n"
                           "3,06/25/2009 10:10:00,20.0,55.0,60.0,10.7\r\n";

// The second and third readings, 40.5 and 36.0, are above the 35.0 warning level; none reaches the
// 1001.0 high alarm.
const std::string kCarbonMonoxide =
    "Garage,Time,CO(ppm),High Alarm,Warning Level,Serial Number,Sensor Life Expiry,Overrange Exposure\r\n"
    "1,06/25/2009 10:00:00,0.0,1001.0,35.0,000000777,06/24/2011,No\r\n"
    "2,06/25/2009 10:01:00,40.5,1001.0,35.0\r\n"
    "3,06/25/2009 10:02:00,36.0,1001.0,35.0\r\n"
    "4,06/25/2009 10:03:00,10.0,1001.0,35.0\r\n";

struct VerdictCase {
    const char* Name;
    const std::string* File;
    std::vector<std::string> Lines; // every level of every trace, in order
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.Name; }

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdicts, NameEachLevelInPlainWords)
{
    const VerdictCase& c = GetParam();
    const CDownloadData data = Load(*c.File);
    std::vector<std::string> lines;
    // Makes one line for each alarm level of each trace, after the texts are turned into UTF-8.
    for (const TraceFigures& t : WithUtf8Texts(ComputeReadingsStats(data, AllReadings(data))))
        for (const LevelFigures& l : t.Levels)
            lines.push_back(VerdictLine(t, l));
    EXPECT_EQ(lines, c.Lines);
}

// A level with no excursion gets a "No reading" line. The duration runs from the first reading
// outside a level to the first one back within it, so the carbon monoxide excursion from 10:01 to
// 10:03 is 2 min. The parameter name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Files, Verdicts,
    ::testing::Values(
        VerdictCase{"Fridge",
                    &kFridge,
                    {"2 excursions above the high alarm of 8.0 \u00B0C, 30 min in all; highest 12.5 \u00B0C at "
                     "2009-06-25 10:20:00.",
                     "1 excursion below the low alarm of 2.0 \u00B0C, 10 min in all; lowest 1.5 \u00B0C at "
                     "2009-06-25 10:40:00."}},
        VerdictCase{"Humidity", &kHumid,
                    {"1 excursion above the high alarm of 60.0 %rh, 5 min in all; highest 65.0 %rh at "
                     "2009-06-25 10:05:00."}},
        VerdictCase{"CarbonMonoxide",
                    &kCarbonMonoxide,
                    {"No reading above the high alarm of 1001.0 ppm.",
                     "1 excursion above the warning level of 35.0 ppm, 2 min in all; highest 40.5 ppm at "
                     "2009-06-25 10:01:00."}}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(ExcursionTable, ListsEveryExcursionWithHowItEnded)
{
    const CDownloadData data = Load(kFridge);
    // Each row holds trace, kind, start, end, duration, extreme value, its time, how the excursion
    // began and how it ended.
    const TextTable table = BuildExcursionTable(WithUtf8Texts(ComputeReadingsStats(data, AllReadings(data))));
    ASSERT_EQ(table.Rows.size(), 3u);
    EXPECT_EQ(table.Rows[0], (std::vector<std::string>{"Celsius", "above high alarm", "2009-06-25 10:10:00",
                                                        "2009-06-25 10:30:00", "20 min", "12.5 \u00B0C",
                                                        "2009-06-25 10:20:00", "crossed", "back within"}));
    // The second excursion begins after a gap in the readings, and the third ends at one.
    EXPECT_EQ(table.Rows[1][0] + "|" + table.Rows[1][2] + "|" + table.Rows[1][7] + "|" + table.Rows[1][8],
              "Celsius|2009-06-25 11:00:00|after a gap|back within");
    EXPECT_EQ(table.Rows[2][1] + "|" + table.Rows[2][4] + "|" + table.Rows[2][8],
              "below low alarm|10 min|gap in the readings");
}

TEST(SpokenDuration, NamesOnlyTheUnitsItHas)
{
    // Units that are zero are left out unless all are, which gives "0 s". 86400 + 10800 + 5
    // seconds is "1 d 3 h 5 s", with no minutes.
    EXPECT_EQ(FormatSpokenDuration(0), "0 s");
    EXPECT_EQ(FormatSpokenDuration(30), "30 s");
    EXPECT_EQ(FormatSpokenDuration(7800), "2 h 10 min");
    EXPECT_EQ(FormatSpokenDuration(86400 + 3 * 3600 + 5), "1 d 3 h 5 s");
}

struct IdentityCase {
    const char* Name;
    std::string File;
    std::string LoggerName;
    std::string Model;
    std::string Serial;
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.Name; }

class Identity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(Identity, ComesFromTheColumnsAndTheFirstLine)
{
    const IdentityCase& c = GetParam();
    const CDownloadData data = Load(c.File);
    // The serial number is read from a fresh stream over the same text, then joined with what the
    // parsed columns tell.
    std::istringstream in(c.File);
    const LoggerIdentity id = IdentifyLogger(data, ReadSerialNumber(in));
    EXPECT_EQ(id.Name, c.LoggerName);
    EXPECT_EQ(id.Model, c.Model);
    EXPECT_EQ(id.SerialNumber, c.Serial);
}

// For the pressure and current files the first field names a range, not the logger, so the name
// stays empty and that field goes into the model.
INSTANTIATE_TEST_SUITE_P(
    Files, Identity,
    ::testing::Values(
        IdentityCase{"Temperature", kFridge, "Fridge", "Temperature logger", "000000042"},
        IdentityCase{"Humidity", kHumid, "Store", "Temperature and humidity logger", "000001234"},
        IdentityCase{"CarbonMonoxide", kCarbonMonoxide, "Garage", "Carbon monoxide logger", "000000777"},
        IdentityCase{"Pressure",
                     "PA -300 - + 300,Time,PA -300 - + 300(Pa),High Alarm,Serial Number\r\n"
                     "1,06/25/2009 10:00:00,12.0,250.0,000000005\r\n",
                     "", "Pressure logger (PA -300 - + 300)", "000000005"},
        IdentityCase{"Current",
                     "WC -1 - +1 Inch,Time,Current(mA),Serial Number\r\n1,06/25/2009 10:00:00,4.0,000000006\r\n",
                     "", "Current logger (WC -1 - +1 Inch)", "000000006"},
        // The name is code page 1252 in the file and UTF-8 in the report.
        IdentityCase{"NameInCodePage1252", "K\xFChlraum \xA7" "3,Time,Fahrenheit(\xB0" "F),Serial Number\r\n"
                                           "1,06/25/2009 10:00:00,40.0,000000008\r\n",
                     "K\u00FChlraum \u00A73", "Temperature logger", "000000008"},
        // Empty fields are skipped as the reader skips them; no serial field, no number.
        IdentityCase{"NoSerialNumber", "Lab,,Time,Celsius(\xB0" "C)\r\n1,06/25/2009 10:00:00,4.0\r\n", "Lab",
                     "Temperature logger", ""}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(FileDigest, IsTheSha256OfTheBytes)
{
    // Hashes the three bytes "abc", written in binary mode, and compares the result with their
    // SHA-256 in hex; a missing file gives an empty result instead of a digest.
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "digest_abc.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "abc";
    }
    EXPECT_EQ(FileSha256(path), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_FALSE(FileSha256(path.string() + ".missing"));
    std::filesystem::remove(path);
}

// The readings, the digest and the serial number of a report come from one
// read of the file: the digest covers every byte of it, far beyond what one
// read of the disk brings, and the serial number is the first line's.
TEST(FileDigest, ComesWithTheReadingsFromOneReadOfTheFile)
{
    std::string bytes = "Fridge,Time,Celsius(\xB0" "C),Serial Number\r\n"
                        "1,06/25/2009 00:00:00,4.0,000000042\r\n";
    // Rows 2 to 5000 make a file far larger than one disk read, and their repeated time does not
    // stop the count reaching 5000.
    for (int i = 2; i <= 5000; ++i)
        bytes += std::to_string(i) + ",06/25/2009 00:00:10," + std::to_string(i % 10) + ".5\r\n";
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "digest_fridge.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    CDownloadData data;
    CScriptedPrompter prompter;
    DownloadFileFacts facts;
    ASSERT_TRUE(ReadDownloadFileWithFacts(path, data, prompter, facts));
    EXPECT_EQ(data.ReadingCount, 5000);
    // The digest must match one taken over the whole text in memory.
    EXPECT_EQ(facts.Sha256, Sha256Hex(bytes));
    EXPECT_EQ(facts.SerialNumber, "000000042");
    EXPECT_TRUE(prompter.shown.empty());

    // A file that is not there is told as the reader tells it, and states nothing.
    DownloadFileFacts none;
    // data still holds the 5000 readings from the first read, so the reading count of 0 shows the
    // failed read cleared it.
    EXPECT_FALSE(ReadDownloadFileWithFacts(path.string() + ".missing", data, prompter, none));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Unable to open the file."});
    EXPECT_TRUE(none.Sha256.empty());
    EXPECT_EQ(data.ReadingCount, 0);
    std::filesystem::remove(path);
}

TEST(ReportHeader, StatesTheRangeCountsAndLevels)
{
    const CDownloadData data = Load(kFridge);
    // The header reports 10:10 to 11:00, which at a 10 min interval is six slots: five readings
    // and one missing.
    const ReadingRange range = ReadingsBetween(data, 600, 3600);
    ReportFacts facts;
    facts.Logger = IdentifyLogger(data, "000000042");
    facts.FileName = "fridge.txt";
    facts.Sha256 = "00";
    facts.MadeAt = CalendarTime{2026, 1, 2, 3, 4, 5};
    facts.Program = "VantrelGraph 5.01";
    const auto lines = ReportHeaderLines(facts, data, range, WithUtf8Texts(ComputeReadingsStats(data, range)));
    const auto value = [&](const std::string& label) {
        for (const auto& [l, v] : lines)
            if (l == label)
                return v;
        return std::string("<none>");
    };
    EXPECT_EQ(value("Range reported"), "2009-06-25 10:10:00 to 2009-06-25 11:00:00");
    EXPECT_EQ(value("Readings"), "5");
    EXPECT_EQ(value("Missing readings"), "1");
    EXPECT_EQ(value("Sample interval"), "10 min");
    EXPECT_EQ(value("Alarm levels, Celsius"), "High Alarm 8.0 \u00B0C, Low Alarm 2.0 \u00B0C");
    EXPECT_EQ(value("Report made"), "2026-01-02 03:04:05");
    // The page heading joins the logger's name and its serial number.
    EXPECT_EQ(ReportPageHeading(facts.Logger), "Fridge, serial number 000000042");
}

} // namespace
