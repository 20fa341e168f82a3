// A logger's history written as a workbook and read back by the independent
// reader: the CSV's columns as typed cells, an empty row at every gap and
// join, and charts that break their lines there.

#include "history/history_export.h"
#include "history/history_workbook.h"
#include "history/logger_history.h"
#include "history_fixtures.h"
#include "spreadsheet_export/workbook_dump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

CalendarTime At(int day, int hour, int minute) { return CalendarTime{2026, 6, day, hour, minute, 0}; }

const std::string kDegree = "\xC2\xB0";

LoggerHistory Load(CTestArchive& archive)
{
    LoggerHistory history;
    std::string error;
    EXPECT_EQ(LoadLoggerHistory(archive.Get(), {"42", std::nullopt, std::nullopt}, history, error),
              HistoryFailure::None)
        << error;
    return history;
}

std::string Cell(char column, long row) { return std::string(1, column) + std::to_string(row); }

std::vector<std::string> CsvFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

class HistoryWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cells hold the downloads' own wall-clock times, whatever the
        // offset of the zone the CSV states beside them.
        setenv("TZ", "Europe/Berlin", 1);
        out = fs::temp_directory_path() / ("vantrel-history-book-" + std::to_string(::getpid()) + ".xlsx");
        fs::remove(out);
    }
    void TearDown() override { fs::remove(out); }

    CTestArchive archive;
    fs::path out;
};

// Two downloads of one log that disagree on one reading; at once a new log at
// another interval with a lower high alarm (a join); two days later a third
// log (a gap).
TEST_F(HistoryWorkbookTest, TheCsvColumnsAreTypedCellsWithAnEmptyRowAtEveryGapAndJoin)
{
    LogShape first;
    first.Count = 6; // 09:00 to 09:50
    LogShape disagreeing = first;
    disagreeing.Value = [](long i) { return i == 3 ? std::string("9.5") : DefaultValue(i); };
    disagreeing.LineFeedOnly = true;
    LogShape second;
    second.Start = At(1, 10, 5);
    second.Interval = 300;
    second.Count = 4;
    second.High = "6.0";
    LogShape third;
    third.Start = At(3, 8, 0);
    third.Count = 3;
    const std::int64_t firstId = archive.AddFile("a.txt", MakeLog(first));
    archive.AddFile("b.txt", MakeLog(disagreeing));
    const std::int64_t secondId = archive.AddFile("c.txt", MakeLog(second));
    archive.AddFile("d.txt", MakeLog(third));
    const LoggerHistory history = Load(archive);
    ASSERT_EQ(history.Stretches.size(), 3u);
    ASSERT_EQ(history.Breaks.size(), 2u);
    EXPECT_EQ(history.Breaks[0].Kind, HistoryBreakKind::Join);
    EXPECT_EQ(history.Breaks[1].Kind, HistoryBreakKind::Gap);
    ASSERT_EQ(history.Conflicts.size(), 1u);

    const CHistoryWorkbook workbook(history, "Fridge (000000042)");
    EXPECT_EQ(workbook.Rows(), 13 + 2);
    EXPECT_EQ(workbook.ChartCount(), 1);
    const SpreadsheetExportResult result = workbook.Write(out, false);
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(result.Readings, 13);
    EXPECT_EQ(result.Charts, 1);
    const WorkbookDump book = ReadWorkbook(out);
    EXPECT_EQ(book.Order, (std::vector<std::string>{"Data", "Chart1"}));

    // The header and every reading's row are the CSV's, typed; the CSV's
    // lines fill rows 2 to 7, 9 to 12 and 14 to 16.
    std::istringstream csv(HistoryCsv(history));
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    line.pop_back(); // CR
    const std::vector<std::string> header = CsvFields(line);
    ASSERT_EQ(header, (std::vector<std::string>{"Time", "Celsius (" + kDegree + "C)", "High Alarm", "Low Alarm", "Entry"}));
    for (std::size_t c = 0; c < header.size(); ++c) {
        EXPECT_EQ(book.At(Cell(static_cast<char>('A' + c), 1)).Type, "s");
        EXPECT_EQ(book.At(Cell(static_cast<char>('A' + c), 1)).Value, header[c]);
    }
    const std::vector<long> rows{2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16};
    for (const long row : rows) {
        SCOPED_TRACE("row " + std::to_string(row));
        ASSERT_TRUE(std::getline(csv, line));
        line.pop_back();
        const std::vector<std::string> fields = CsvFields(line);
        ASSERT_EQ(fields.size(), header.size());
        const WorkbookDump::Cell& time = book.At(Cell('A', row));
        EXPECT_EQ(time.Type, "d");
        EXPECT_EQ(time.Value, fields[0].substr(0, 19)); // without the offset
        EXPECT_EQ(fields[0].substr(19), "+02:00");
        EXPECT_EQ(time.Format, "yyyy-mm-dd hh:mm:ss");
        for (std::size_t c = 1; c < fields.size(); ++c) {
            const std::string at = Cell(static_cast<char>('A' + c), row);
            if (fields[c].empty()) {
                EXPECT_FALSE(book.Has(at)) << at;
                continue;
            }
            EXPECT_EQ(book.At(at).Type, "n") << at;
            EXPECT_DOUBLE_EQ(std::stod(book.At(at).Value), std::stod(fields[c])) << at;
        }
    }
    EXPECT_FALSE(std::getline(csv, line));

    EXPECT_EQ(book.At("A2").Value, "2026-06-01T09:00:00");
    EXPECT_EQ(book.At("B2").Format, "0.0");
    EXPECT_EQ(book.At("E2").Value, std::to_string(firstId) + ".0");
    // The reading the downloads disagree on: its time and levels, no value, no entry.
    EXPECT_EQ(book.At("A5").Value, "2026-06-01T09:30:00");
    EXPECT_FALSE(book.Has("B5"));
    EXPECT_EQ(book.At("C5").Value, "8.0");
    EXPECT_FALSE(book.Has("E5"));
    // The join and the gap: rows without a cell, so every line breaks there.
    for (const long row : {8L, 13L})
        for (const char column : std::string("ABCDE"))
            EXPECT_FALSE(book.Has(Cell(column, row))) << Cell(column, row);
    EXPECT_EQ(book.At("A9").Value, "2026-06-01T10:05:00");
    EXPECT_EQ(book.At("C9").Value, "6.0");
    EXPECT_EQ(book.At("E9").Value, std::to_string(secondId) + ".0");
    EXPECT_EQ(book.At("A16").Value, "2026-06-03T08:20:00");
    EXPECT_FALSE(book.Has("A17"));

    const WorkbookDump::Chart& chart = book.Charts.at("Chart1");
    EXPECT_EQ(chart.Title, "text:Fridge (000000042)");
    EXPECT_EQ(chart.Blanks, "gap");
    EXPECT_EQ(chart.TimeFrom, "2026-06-01T09:00:00");
    EXPECT_EQ(chart.TimeTo, "2026-06-03T08:20:00");
    ASSERT_EQ(chart.Series.size(), 3u);
    for (std::size_t i = 0; i < chart.Series.size(); ++i) {
        const std::string c(1, static_cast<char>('B' + i));
        EXPECT_EQ(chart.Series[i].Name, "Data!$" + c + "$1");
        EXPECT_EQ(chart.Series[i].X, "Data!$A$2:$A$16");
        EXPECT_EQ(chart.Series[i].Y, "Data!$" + c + "$2:$" + c + "$16");
        EXPECT_EQ(chart.Series[i].ValueAxis, "l");
    }
}

// The humidity and its levels are not side by side in the history's columns
// (the quantities come first, then the levels), and still all go on the
// right-hand axis.
TEST_F(HistoryWorkbookTest, HumidityAndItsLevelsAreDrawnAgainstAnAxisOfTheirOwn)
{
    std::string file = "Cellar,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Humidity(%rh),High Alarm rh,Low Alarm rh,"
                       "dew point(\xB0" "C),Serial Number\r\n";
    for (int k = 0; k < 4; ++k)
        file += std::to_string(k + 1) + ",06/01/2026 09:" + std::to_string(k + 1) + "0:00,18.0,30.0,2.0,85.5,80.0,20.0," +
                (k == 2 ? std::string("Error") : std::string("15.5")) + (k == 0 ? ",000000042" : "") + "\r\n";
    archive.AddFile("cellar.txt", file);
    const LoggerHistory history = Load(archive);
    const SpreadsheetExportResult result = CHistoryWorkbook(history, "Cellar").Write(out, false);
    ASSERT_TRUE(result.Ok) << result.Error;
    const WorkbookDump book = ReadWorkbook(out);
    const WorkbookDump::Chart& chart = book.Charts.at("Chart1");
    std::map<std::string, std::string> axes;
    for (const WorkbookDump::ChartSeries& series : chart.Series)
        axes[book.At(series.Name.substr(series.Name.find('$') + 1, 1) + "1").Value] = series.ValueAxis;
    EXPECT_EQ(axes, (std::map<std::string, std::string>{{"Celsius (" + kDegree + "C)", "l"},
                                                        {"Humidity (%rh)", "r"},
                                                        {"dew point (" + kDegree + "C)", "l"},
                                                        {"High Alarm", "l"},
                                                        {"Low Alarm", "l"},
                                                        {"High Alarm rh", "r"},
                                                        {"Low Alarm rh", "r"}}));
    ASSERT_EQ(chart.Axes.size(), 4u);
    EXPECT_EQ(chart.Axes[3].Position, "r");
    EXPECT_EQ(chart.Axes[3].Title, "text:Humidity (%rh)");
    // The dew point's "Error" has no value: its cell is empty.
    EXPECT_EQ(book.At("D3").Value, "15.5");
    EXPECT_FALSE(book.Has("D4"));
}

TEST_F(HistoryWorkbookTest, AHistoryLongerThanAWorksheetIsRefusedAndWritesNothing)
{
    // The empty row between the stretches is what no longer fits.
    LoggerHistory history;
    history.Stretches.resize(2);
    history.Stretches[0].Readings = 1048574;
    history.Stretches[1].Readings = 1;
    const CHistoryWorkbook workbook(history, "Fridge");
    EXPECT_EQ(workbook.Rows(), 1048576);
    const SpreadsheetExportResult result = workbook.Write(out, false);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Error, "The period holds 1048575 readings in 2 stretches, which with an empty row between each "
                            "two take 1048576 rows; a worksheet takes at most 1048575.");
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
