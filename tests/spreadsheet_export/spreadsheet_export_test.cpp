// Download files of every logger family exported to a workbook and read back cell
// by cell by an independent reader.

#include "spreadsheet_export/spreadsheet_export.h"
#include "support/scripted_prompter.h"
#include "workbook_dump.h"

#include "logger/calendar.h"
#include "logger/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string LongFile(long readings);

const std::string kDegree = "\xC2\xB0"; // the file's 0xB0 as the workbook's UTF-8

struct SpreadsheetExportTest : testing::Test {
    fs::path dir;
    CScriptedPrompter prompter;

    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("vantrel-xlsx-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(dir / name, std::ios::binary);
        out << bytes;
        return dir / name;
    }

    // Exports the file to NAME.xlsx beside it; fails the test when it is not written.
    fs::path Export(const fs::path& file, SpreadsheetExportResult* result = nullptr)
    {
        CSpreadsheetExport job(file);
        EXPECT_TRUE(job.Read(prompter)) << testing::PrintToString(prompter.Texts());
        fs::path out = file;
        out.replace_extension(".xlsx");
        const SpreadsheetExportResult written = job.Write(out, false);
        EXPECT_TRUE(written.Ok) << written.Error;
        if (result != nullptr)
            *result = written;
        return out;
    }

    std::size_t FilesInDir() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

void ExpectCell(const WorkbookDump& book, const std::string& at, const std::string& type, const std::string& value,
                const std::string& format = "General")
{
    SCOPED_TRACE(at);
    const WorkbookDump::Cell& cell = book.At(at);
    EXPECT_EQ(cell.Type, type);
    EXPECT_EQ(cell.Value, value);
    EXPECT_EQ(cell.Format, format);
}

void ExpectNoFormulas(const WorkbookDump& book)
{
    for (const auto& [at, cell] : book.Cells)
        EXPECT_NE(cell.Type, "f") << at;
    EXPECT_TRUE(book.OtherSheetCells.empty());
}

TEST_F(SpreadsheetExportTest, TemperatureLoggerCellByCell)
{
    const fs::path file = WriteFile("store.txt", "Store room,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n"
                                                 "1,06/15/2009 23:55:00,21.5,30.0,10.0,000000042\r\n"
                                                 "2,06/16/2009 00:05:00,22.0,30.0,10.0\r\n"
                                                 "3,06/16/2009 00:15:00,-1.5,30.0,10.0\r\n");
    SpreadsheetExportResult result;
    const WorkbookDump book = ReadWorkbook(Export(file, &result));
    EXPECT_EQ(result.Readings, 3);
    EXPECT_EQ(result.Charts, 1);

    EXPECT_EQ(book.Order, (std::vector<std::string>{"Data", "Chart1"}));
    EXPECT_EQ(book.Active, "Data");
    EXPECT_EQ(book.Freeze.at("Data"), "A2");

    const std::vector<std::string> header{"Store room", "Time", "Celsius(" + kDegree + "C)",
                                          "High Alarm", "Low Alarm", "Serial Number"};
    for (std::size_t c = 0; c < header.size(); ++c)
        ExpectCell(book, std::string(1, static_cast<char>('A' + c)) + "1", "s", header[c]);

    ExpectCell(book, "A2", "n", "1.0");
    ExpectCell(book, "B2", "d", "2009-06-15T23:55:00", "mm/dd/yyyy hh:mm:ss");
    ExpectCell(book, "C2", "n", "21.5", "0.0");
    ExpectCell(book, "D2", "n", "30.0", "0.0");
    ExpectCell(book, "E2", "n", "10.0", "0.0");
    ExpectCell(book, "F2", "n", "42.0", "000000000");
    ExpectCell(book, "B3", "d", "2009-06-16T00:05:00", "mm/dd/yyyy hh:mm:ss");
    ExpectCell(book, "A4", "n", "3.0");
    ExpectCell(book, "C4", "n", "-1.5", "0.0");
    EXPECT_FALSE(book.Has("F3"));
    EXPECT_FALSE(book.Has("A5"));
    ExpectNoFormulas(book);

    // Wide enough for the whole time stamp and the title.
    EXPECT_GE(book.Widths.at("B"), 19);
    EXPECT_GE(book.Widths.at("A"), 10);

    const WorkbookDump::Chart& chart = book.Charts.at("Chart1");
    EXPECT_EQ(chart.Kind, "scatterChart");
    EXPECT_EQ(chart.Title, "text:Store room");
    EXPECT_EQ(chart.AxisNames, (std::vector<std::string>{"text:Time", "text:Celsius(" + kDegree + "C)"}));
    EXPECT_EQ(chart.TimeFrom, "2009-06-15T23:55:00");
    EXPECT_EQ(chart.TimeTo, "2009-06-16T00:15:00");
    ASSERT_EQ(chart.Series.size(), 3u);
    const char* columns[] = {"C", "D", "E"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string c = columns[i];
        EXPECT_EQ(chart.Series[i].Name, "Data!$" + c + "$1");
        EXPECT_EQ(chart.Series[i].X, "Data!$B$2:$B$4");
        EXPECT_EQ(chart.Series[i].Y, "Data!$" + c + "$2:$" + c + "$4");
    }
}

TEST_F(SpreadsheetExportTest, HumidityLoggerLeavesOnlyTheDewPointErrorsBlank)
{
    // The logger is named "Error" too: only the dew point's "Error" means no value.
    const fs::path file = WriteFile("cellar.txt",
        "Error,Time,Fahrenheit(\xB0" "F),High Alarm,Humidity(%rh),High Alarm rh,Low Alarm rh,dew point(\xB0" "F),"
        "Serial Number\r\n"
        "1,01/31/2010 23:00:00,68.0,80.0,45.5,80.0,20.0,46.1,000001234\r\n"
        "2,02/01/2010 01:00:00,67.5,80.0,0.0,80.0,20.0,Error\r\n"
        "3,02/01/2010 03:00:00,67.0,80.0,50.0,80.0,20.0,ERROR\r\n");
    const WorkbookDump book = ReadWorkbook(Export(file));

    ExpectCell(book, "A1", "s", "Error");
    ExpectCell(book, "H1", "s", "dew point(" + kDegree + "F)");
    ExpectCell(book, "B3", "d", "2010-02-01T01:00:00", "mm/dd/yyyy hh:mm:ss");
    ExpectCell(book, "E2", "n", "45.5", "0.0");
    ExpectCell(book, "E3", "n", "0.0", "0.0");
    ExpectCell(book, "H2", "n", "46.1", "0.0");
    EXPECT_FALSE(book.Has("H3"));
    // Only "Error" as the file writes it has no value.
    ExpectCell(book, "H4", "s", "ERROR");
    ExpectCell(book, "I2", "n", "1234.0", "000000000");

    const WorkbookDump::Chart& chart = book.Charts.at("Chart1");
    ASSERT_EQ(chart.Series.size(), 6u);
    EXPECT_EQ(chart.Series.front().Name, "Data!$C$1");
    // The humidity's series come after the dew point's, in a group of their own.
    const auto dewPoint = std::find_if(chart.Series.begin(), chart.Series.end(),
                                       [](const WorkbookDump::ChartSeries& s) { return s.Name == "Data!$H$1"; });
    ASSERT_NE(dewPoint, chart.Series.end());
    EXPECT_EQ(dewPoint->Y, "Data!$H$2:$H$4");
}

// Where each series of a chart is drawn: the value axis it stands against
// ("l" or "r"), by the column it draws.
std::map<std::string, std::string> ValueAxisOfColumns(const WorkbookDump::Chart& chart)
{
    std::map<std::string, std::string> axes;
    for (const WorkbookDump::ChartSeries& series : chart.Series)
        axes[series.Name] = series.ValueAxis;
    return axes;
}

// Relative humidity and its alarm lines are drawn against a value axis of
// their own on the right, as the graph draws them, and over the same span of
// time; the temperature, its alarm lines and the dew point stay on the first.
TEST_F(SpreadsheetExportTest, HumidityAndItsAlarmLinesHaveAValueAxisOfTheirOwn)
{
    const fs::path file = WriteFile("cellar.txt",
        "Cellar,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Humidity(%rh),High Alarm rh,Low Alarm rh,"
        "dew point(\xB0" "C),Serial Number\r\n"
        "1,01/31/2010 23:00:00,18.0,30.0,2.0,85.5,80.0,20.0,15.5,000001234\r\n"
        "2,02/01/2010 01:00:00,17.5,30.0,2.0,90.0,80.0,20.0,15.8\r\n"
        "3,02/01/2010 03:00:00,17.0,30.0,2.0,88.0,80.0,20.0,15.0\r\n");
    const WorkbookDump book = ReadWorkbook(Export(file), true);
    const WorkbookDump::Chart& chart = book.Charts.at("Chart1");
    EXPECT_EQ(ValueAxisOfColumns(chart), (std::map<std::string, std::string>{{"Data!$C$1", "l"},
                                                                             {"Data!$D$1", "l"},
                                                                             {"Data!$E$1", "l"},
                                                                             {"Data!$F$1", "r"},
                                                                             {"Data!$G$1", "r"},
                                                                             {"Data!$H$1", "r"},
                                                                             {"Data!$I$1", "l"}}));
    ASSERT_EQ(chart.Axes.size(), 4u);
    const WorkbookDump::Axis& time = chart.Axes[0];
    EXPECT_EQ(time.Title, "text:Time");
    EXPECT_EQ(chart.Axes[1].Position, "l");
    EXPECT_EQ(chart.Axes[1].Title, "text:Celsius(" + kDegree + "C)");
    // The humidity's own time axis is hidden and spans the same readings.
    const WorkbookDump::Axis& hiddenTime = chart.Axes[2];
    EXPECT_EQ(hiddenTime.Position, "b");
    EXPECT_TRUE(hiddenTime.Deleted);
    EXPECT_FALSE(time.Deleted);
    EXPECT_FALSE(time.Min.empty());
    EXPECT_EQ(hiddenTime.Min, time.Min);
    EXPECT_EQ(hiddenTime.Max, time.Max);
    EXPECT_EQ(chart.Axes[3].Position, "r");
    EXPECT_FALSE(chart.Axes[3].Deleted);
    EXPECT_EQ(chart.Axes[3].Title, "text:Humidity(%rh)");
}

// Every chart sheet of a long file gets the second axis; a file without
// humidity keeps a single value axis.
TEST_F(SpreadsheetExportTest, EveryChartOfALongHumidityFileHasTheSecondAxis)
{
    std::ostringstream text;
    text << "Long,Time,Celsius(\xB0" "C),Humidity(%rh),dew point(\xB0" "C),Serial Number\r\n";
    CalendarTime t{2021, 3, 1, 0, 0, 0};
    for (long k = 1; k <= 31999; ++k) {
        text << k << ',' << FormatTimeStamp(t) << ',' << (k % 50) << ".5," << (k % 90) << ".0,1.0"
             << (k == 1 ? ",000000001" : "") << "\r\n";
        t = AddSeconds(t, 10);
    }
    const WorkbookDump book = ReadWorkbook(Export(WriteFile("long.txt", text.str())), true);
    ASSERT_EQ(book.Charts.size(), 2u);
    for (const auto& [sheet, chart] : book.Charts) {
        SCOPED_TRACE(sheet);
        EXPECT_EQ(ValueAxisOfColumns(chart), (std::map<std::string, std::string>{
                                                 {"Data!$C$1", "l"}, {"Data!$D$1", "r"}, {"Data!$E$1", "l"}}));
        ASSERT_EQ(chart.Axes.size(), 4u);
        EXPECT_EQ(chart.Axes[2].Min, chart.Axes[0].Min);
        EXPECT_EQ(chart.Axes[2].Max, chart.Axes[0].Max);
    }

    const WorkbookDump plain = ReadWorkbook(Export(WriteFile("plain.txt", LongFile(3))), true);
    const WorkbookDump::Chart& chart = plain.Charts.at("Chart1");
    ASSERT_EQ(chart.Axes.size(), 2u);
    EXPECT_EQ(ValueAxisOfColumns(chart), (std::map<std::string, std::string>{{"Data!$C$1", "l"}, {"Data!$D$1", "l"}}));
}

TEST_F(SpreadsheetExportTest, CarbonMonoxideLoggerDatesAreDates)
{
    const fs::path file = WriteFile("garage.txt",
        "Garage,Time,CO(ppm),High Alarm,Warning Level,Serial Number,Sensor Life Expiry,Calibration Expiry,"
        "Overrange Exposure\r\n"
        "1,03/01/2011 08:00:00,0.0,200.0,35.0,000000777,02/28/2013,08/31/2011,No\r\n"
        "2,03/01/2011 08:00:10,12.5,200.0,35.0\r\n");
    const WorkbookDump book = ReadWorkbook(Export(file));

    ExpectCell(book, "C1", "s", "CO(ppm)");
    ExpectCell(book, "E1", "s", "Warning Level");
    ExpectCell(book, "I1", "s", "Overrange Exposure");
    ExpectCell(book, "G2", "d", "2013-02-28T00:00:00", "mm/dd/yyyy");
    ExpectCell(book, "H2", "d", "2011-08-31T00:00:00", "mm/dd/yyyy");
    ExpectCell(book, "I2", "s", "No");
    ExpectCell(book, "B3", "d", "2011-03-01T08:00:10", "mm/dd/yyyy hh:mm:ss");
    ExpectCell(book, "C3", "n", "12.5", "0.0");

    // The reading and its two levels; the identification columns are not charted.
    const WorkbookDump::Chart& chart = book.Charts.at("Chart1");
    ASSERT_EQ(chart.Series.size(), 3u);
    EXPECT_EQ(chart.Series.back().Name, "Data!$E$1");
}

TEST_F(SpreadsheetExportTest, PressureLoggerKeepsSuspendAsText)
{
    const fs::path file = WriteFile("duct.txt", "PA -300 - + 300,Time,PA -300 - + 300(Pa),High Alarm,Serial Number\r\n"
                                                "1,07/04/2012 12:00:00,-12.50,250.00,000000100\r\n"
                                                "2,07/04/2012 12:01:00,SUSPEND,250.00\r\n"
                                                "3,07/04/2012 12:02:00,SUSPEND,250.00\r\n"
                                                "4,07/04/2012 12:03:00,3.25,250.00\r\n");
    const WorkbookDump book = ReadWorkbook(Export(file));

    ExpectCell(book, "A1", "s", "PA -300 - + 300");
    ExpectCell(book, "C1", "s", "PA -300 - + 300(Pa)");
    ExpectCell(book, "C2", "n", "-12.5", "0.00");
    ExpectCell(book, "C3", "s", "SUSPEND");
    ExpectCell(book, "C4", "s", "SUSPEND");
    ExpectCell(book, "C5", "n", "3.25", "0.00");
    ExpectCell(book, "D5", "n", "250.0", "0.00");
    EXPECT_EQ(book.Charts.at("Chart1").Series.size(), 2u);
}

TEST_F(SpreadsheetExportTest, FormulaLikeTextsStayInert)
{
    const fs::path file = WriteFile("formula.txt", "=1+1,Time,Celsius(\xB0" "C),Serial Number\r\n"
                                                   "1,05/05/2015 05:05:05,@SUM(A1),000000001\r\n"
                                                   "2,05/05/2015 05:05:15,-2+3\r\n"
                                                   "3,05/05/2015 05:05:25,=HYPERLINK(\"x\")\r\n");
    const WorkbookDump book = ReadWorkbook(Export(file));

    ExpectCell(book, "A1", "s", "=1+1");
    ExpectCell(book, "C2", "s", "@SUM(A1)");
    ExpectCell(book, "C3", "s", "-2+3");
    ExpectCell(book, "C4", "s", "=HYPERLINK(\"x\")");
    ExpectNoFormulas(book);
    // A title given as text would be evaluated: the chart takes it from its cell.
    EXPECT_EQ(book.Charts.at("Chart1").Title, "Data!$A$1");
}

TEST_F(SpreadsheetExportTest, TitlesWithMarkupOrControlCharactersKeepTheWorkbookWhole)
{
    const fs::path markup = WriteFile("markup.txt", "A<&>\"B,Time,Celsius(\xB0" "C),Serial Number\r\n"
                                                    "1,01/01/2020 00:00:00,5.0,000000009\r\n");
    const WorkbookDump marked = ReadWorkbook(Export(markup));
    ExpectCell(marked, "A1", "s", "A<&>\"B");
    EXPECT_EQ(marked.Charts.at("Chart1").Title, "text:A<&>\"B");

    const fs::path control = WriteFile("control.txt", "Bell\x07,Time,Celsius\x01(\xB0" "C),Serial Number\r\n"
                                                      "1,01/01/2020 00:00:00,5.0,000000009\r\n");
    const WorkbookDump controlled = ReadWorkbook(Export(control));
    // The workbook's own escape of a control character, which spreadsheet
    // programs turn back into the character; this reader leaves it as it is.
    ExpectCell(controlled, "A1", "s", "Bell_x0007_");
    const WorkbookDump::Chart& chart = controlled.Charts.at("Chart1");
    EXPECT_EQ(chart.Title, "Data!$A$1");
    EXPECT_EQ(chart.AxisNames, (std::vector<std::string>{"text:Time", "Data!$C$1"}));
}

TEST_F(SpreadsheetExportTest, TextLongerThanACellHoldsIsAnErrorAndWritesNothing)
{
    const fs::path file = WriteFile("long.txt", "T" + std::string(40000, 'x') + ",Time,Celsius(\xB0" "C)\r\n"
                                                "1,01/01/2020 00:00:00,5.0\r\n");
    CSpreadsheetExport job(file);
    ASSERT_TRUE(job.Read(prompter));
    const SpreadsheetExportResult result = job.Write(dir / "long.xlsx", false);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Error.rfind("Line 1, field 1 cannot be put in the worksheet: ", 0), 0u) << result.Error;
    EXPECT_FALSE(fs::exists(dir / "long.xlsx"));
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(SpreadsheetExportTest, SingleReadingEndsAtTheBlankLineAsTheGraphProgramReadsIt)
{
    const fs::path file = WriteFile("one.txt", "Tiny,Time,Celsius(\xB0" "C),Serial Number\r\n"
                                               "1,01/01/2020 00:00:00,5.0,000000009\r\n"
                                               "\r\n"
                                               "not a data line\r\n");
    SpreadsheetExportResult result;
    const WorkbookDump book = ReadWorkbook(Export(file, &result));
    EXPECT_EQ(result.Readings, 1);
    ExpectCell(book, "C2", "n", "5.0", "0.0");
    EXPECT_FALSE(book.Has("A3"));
    EXPECT_FALSE(book.Has("A4"));
    EXPECT_EQ(book.Charts.at("Chart1").Series.at(0).Y, "Data!$C$2");
}

struct RejectedCase {
    const char* Name;
    const char* Bytes; // nullptr: no file at all
    const char* Message;
};

void PrintTo(const RejectedCase& c, std::ostream* os) { *os << c.Name; }

class SpreadsheetExportRejectTest : public SpreadsheetExportTest,
                                    public testing::WithParamInterface<RejectedCase> {};

TEST_P(SpreadsheetExportRejectTest, RejectsWithTheGraphProgramsMessageAndWritesNothing)
{
    const RejectedCase c = GetParam();
    const fs::path file = c.Bytes != nullptr ? WriteFile("bad.txt", c.Bytes) : dir / "missing.txt";
    CSpreadsheetExport job(file);
    EXPECT_FALSE(job.Read(prompter));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.Message});
    const SpreadsheetExportResult result = job.Write(dir / "out.xlsx", false);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(fs::exists(dir / "out.xlsx"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpreadsheetExportRejectTest,
    testing::Values(RejectedCase{"HeaderOnly", "T,Time,Celsius(\xB0" "C),Serial Number\r\n",
                                 msg::InvalidData.Text.data()},
                    RejectedCase{"MissingField", "T,Time,Celsius(\xB0" "C),High Alarm\r\n1,01/01/2020 00:00:00,5.0\r\n",
                                 msg::InvalidData.Text.data()},
                    RejectedCase{"Missing", nullptr, msg::UnableToOpenFile.Text.data()}),
    [](const testing::TestParamInfo<RejectedCase>& p) { return std::string(p.param.Name); });

constexpr const char* kSmallFile = "T,Time,Celsius(\xB0" "C),Serial Number\r\n"
                                   "1,01/01/2020 00:00:00,5.0,000000009\r\n"
                                   "2,01/01/2020 00:00:10,5.5\r\n";

TEST_F(SpreadsheetExportTest, KeepsAnExistingFileUnlessToldToReplaceIt)
{
    const fs::path file = WriteFile("small.txt", kSmallFile);
    const fs::path out = WriteFile("small.xlsx", "precious");
    CSpreadsheetExport job(file);
    ASSERT_TRUE(job.Read(prompter));

    const SpreadsheetExportResult kept = job.Write(out, false);
    EXPECT_FALSE(kept.Ok);
    EXPECT_NE(kept.Error.find("already exists"), std::string::npos) << kept.Error;
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");

    ASSERT_TRUE(job.Write(out, true).Ok);
    ExpectCell(ReadWorkbook(out), "C3", "n", "5.5", "0.0");
    // No temporary file is left beside it.
    EXPECT_EQ(FilesInDir(), 2u);
}

TEST_F(SpreadsheetExportTest, FolderThatDoesNotExistIsReportedAndNothingIsLeft)
{
    const fs::path file = WriteFile("small.txt", kSmallFile);
    CSpreadsheetExport job(file);
    ASSERT_TRUE(job.Read(prompter));
    const SpreadsheetExportResult result = job.Write(dir / "no such folder" / "out.xlsx", false);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.empty());
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(SpreadsheetExportTest, FileThatChangedAfterReadingIsNotExported)
{
    const fs::path file = WriteFile("small.txt", kSmallFile);
    CSpreadsheetExport job(file);
    ASSERT_TRUE(job.Read(prompter));
    WriteFile("small.txt", "T,Time,Celsius(\xB0" "C),Serial Number\r\n");
    const SpreadsheetExportResult result = job.Write(dir / "out.xlsx", false);
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Error.find("changed"), std::string::npos) << result.Error;
    EXPECT_FALSE(fs::exists(dir / "out.xlsx"));
}

// A file of n temperature readings ten seconds apart.
std::string LongFile(long readings)
{
    std::ostringstream text;
    text << "Long,Time,Celsius(\xB0" "C),High Alarm,Serial Number\r\n";
    CalendarTime t{2021, 3, 1, 0, 0, 0};
    for (long k = 1; k <= readings; ++k) {
        text << k << ',' << FormatTimeStamp(t) << ',' << (k % 50) << ".5,30.0";
        if (k == 1)
            text << ",000000001";
        text << "\r\n";
        t = AddSeconds(t, 10);
    }
    return text.str();
}

struct BoundaryCase {
    long Readings;
    bool Warned;
    std::vector<std::string> Ranges; // the X range of each chart
};

void PrintTo(const BoundaryCase& c, std::ostream* os)
{
    *os << c.Readings << " readings: " << c.Ranges.size() << (c.Ranges.size() == 1 ? " chart" : " charts")
        << (c.Warned ? ", with the warning" : "");
}

class SpreadsheetExportChartsTest : public SpreadsheetExportTest,
                                    public testing::WithParamInterface<BoundaryCase> {};

TEST_P(SpreadsheetExportChartsTest, OneChartSheetPerBlockOfRows)
{
    const BoundaryCase c = GetParam();
    const fs::path file = WriteFile("long.txt", LongFile(c.Readings));
    CSpreadsheetExport job(file);
    ASSERT_TRUE(job.Read(prompter));
    EXPECT_EQ(job.NeedsSeveralCharts(), c.Warned);
    EXPECT_EQ(job.ChartCount(), static_cast<int>(c.Ranges.size()));

    long lastDone = 0;
    long calls = 0;
    const SpreadsheetExportResult result = job.Write(dir / "long.xlsx", false, [&](long done, long total) {
        EXPECT_GE(done, lastDone);
        EXPECT_EQ(total, c.Readings);
        lastDone = done;
        ++calls;
    });
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(lastDone, c.Readings);
    EXPECT_GT(calls, 10);

    const WorkbookDump book = ReadWorkbook(dir / "long.xlsx", true);
    std::vector<std::string> order{"Data"};
    for (std::size_t k = 1; k <= c.Ranges.size(); ++k)
        order.push_back("Chart" + std::to_string(k));
    EXPECT_EQ(book.Order, order);
    for (std::size_t k = 0; k < c.Ranges.size(); ++k) {
        const WorkbookDump::Chart& chart = book.Charts.at(order[k + 1]);
        ASSERT_EQ(chart.Series.size(), 2u);
        EXPECT_EQ(chart.Series[0].X, c.Ranges[k]);
        EXPECT_LT(chart.TimeFrom, chart.TimeTo);
        if (k > 0) {
            EXPECT_LT(book.Charts.at(order[k]).TimeTo, chart.TimeFrom);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, SpreadsheetExportChartsTest,
    testing::Values(BoundaryCase{31998, false, {"Data!$B$2:$B$31999"}},
                    BoundaryCase{31999, true, {"Data!$B$2:$B$16000", "Data!$B$16001:$B$32000"}},
                    BoundaryCase{2 * 31999, true,
                                 {"Data!$B$2:$B$21333", "Data!$B$21334:$B$42666", "Data!$B$42667:$B$63999"}}),
    [](const testing::TestParamInfo<BoundaryCase>& p) {
        return "Readings" + std::to_string(p.param.Readings);
    });

} // namespace
