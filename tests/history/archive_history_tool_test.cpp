// "vantrel archive history": the time line's text, JSON and CSV, the download
// file of one log, and the command's failures.

#include "history_fixtures.h"

#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs the vantrel tool's "archive history" command against a test archive and checks its output,
// the files it writes and its exit codes. SetUp adds six downloads of one logger made by MakeLog:
// a log and a shorter copy of it, a second log with a new interval and high alarm, a third log
// downloaded twice with one reading changed, and a fourth entry damaged after it is added, plus
// one setup event. History puts the archive address and command words before each test's
// arguments, and At builds a time on a given day, hour and minute of one fixed month.
CalendarTime At(int day, int hour, int minute) { return CalendarTime{2026, 6, day, hour, minute, 0}; }

// June of a fridge: a log downloaded whole and cut short, set up again with a
// new interval and levels, a weekend without a download, and two downloads of
// the last log that disagree on one reading; one entry damaged in the archive.
class HistoryToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TZ is set to UTC before the archive is built, so the readings' times come out in UTC, as
        // the CSV's +00:00 offsets show.
        setenv("TZ", "UTC", 1);
        LogShape first;
        first.Count = 12; // 06-01 09:00 to 10:50
        LogShape cut = first;
        // The cut download holds the first 5 readings of the same log, so it joins stretch 1 as
        // entry 2 rather than making a stretch of its own.
        cut.Count = 5;
        archive.AddFile("week1.txt", MakeLog(first));
        archive.AddFile("week1 cut.txt", MakeLog(cut));
        LogShape second;
        second.Start = At(1, 11, 5);
        // A 300 s interval and a high alarm of 6.0 make this a new log, reported as a join.
        second.Interval = 300;
        second.Count = 6; // to 11:30
        second.High = "6.0";
        archive.AddFile("week2.txt", MakeLog(second));
        LogShape third;
        third.Start = At(3, 8, 0);
        third.Count = 4; // to 08:30
        archive.AddFile("week3.txt", MakeLog(third));
        LogShape third2 = third;
        // Line-feed-only line ends do not keep this download from joining the same stretch as
        // entry 4.
        third2.LineFeedOnly = true;
        // Reading index 2, at 08:00 plus 2 × 10 min = 08:20, gets 7.5 instead of the default
        // value, which makes the one conflict.
        third2.Value = [](long i) { return i == 2 ? std::string("7.5") : DefaultValue(i); };
        archive.AddFile("week3 again.txt", MakeLog(third2));
        LogShape lost;
        lost.Start = At(4, 8, 0);
        // The damaged entry is number 6, which the output lists as left out.
        const std::int64_t damaged = archive.AddFile("week4.txt", MakeLog(lost));
        archive.Damage(damaged, 1);
        archive.AddEvent("setup", "42", "2026-06-01T11:02:00+02:00", {"Sample interval: 10 min -> 5 min"});
    }

    ToolResult History(std::vector<std::string> args)
    {
        // The caller's arguments come after the archive address and "archive history".
        args.insert(args.begin(), {"--archive", archive.Address(), "archive", "history"});
        return RunTool(args);
    }

    CTestArchive archive;
};

TEST_F(HistoryToolTest, TextListsStretchesGapsJoinsAndConflictsInTimeOrder)
{
    // "42" finds logger 000000042, as the output's header shows.
    const ToolResult r = History({"--serial", "42"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // 22 readings are 12 + 6 + 4 from the three stretches, and 5 downloads because entry 6 is left
    // out. The text after the last "left out: " is taken from the output itself, so only its
    // beginning is checked.
    EXPECT_EQ(r.Out,
              "Logger 000000042 (Fridge), 2026-06-01 09:00 to 2026-06-03 08:30: 3 stretches, 22 readings from 5 downloads\n"
              "2026-06-01 09:00:00  stretch 1: 2026-06-01 09:00 to 2026-06-01 10:50, every 10 min, 12 readings, from entries 1, 2\n"
              "2026-06-01 11:02:00  event: setup by anna@lab-pc (Vantrel USB 5.01); Sample interval: 10 min -> 5 min\n"
              "2026-06-01 11:05:00  join: A new log begins at 2026-06-01 11:05 (interval 10 min to 5 min; alarm levels or columns changed)\n"
              "2026-06-01 11:05:00  stretch 2: 2026-06-01 11:05 to 2026-06-01 11:30, every 5 min, 6 readings, from entry 3\n"
              "2026-06-01 11:35:00  gap: No readings from 2026-06-01 11:35 to 2026-06-03 08:00\n"
              "2026-06-03 08:00:00  stretch 3: 2026-06-03 08:00 to 2026-06-03 08:30, every 10 min, 4 readings, from entries 4, 5\n"
              "2026-06-03 08:20:00  conflict: Downloads disagree on 1 reading at 2026-06-03 08:20: entry 4 (week3.txt) "
              "holds 4.2 \xC2\xB0" "C; entry 5 (week3 again.txt) holds 7.5 \xC2\xB0" "C; neither value is taken\n"
              "left out: Entry 6 (week4.txt) left out: " +
                  r.Out.substr(r.Out.rfind("left out: ") + 10));
    // The left-out entry is also reported on the error stream, prefixed with "vantrel: ".
    EXPECT_NE(r.Err.find("vantrel: Entry 6 (week4.txt) left out: "), std::string::npos);
}

TEST_F(HistoryToolTest, JsonCarriesTheSameTimeLine)
{
    // With --from 11:00 the period opens with a gap up to 11:05, where stretch 2 begins.
    const ToolResult r = History({"--serial", "000000042", "--from", "2026-06-01 11:00", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    for (const char* piece :
         {"\"serial_number\": \"000000042\"", "\"from\": \"2026-06-01T11:00:00\"", "\"to\": \"2026-06-03T08:30:00\"",
          "{\"first\": \"2026-06-01T11:05:00\", \"last\": \"2026-06-01T11:30:00\", \"interval\": 300, \"readings\": 6",
          "{\"kind\": \"gap\", \"from\": \"2026-06-01T11:00:00\", \"to\": \"2026-06-01T11:05:00\"",
          "{\"kind\": \"gap\", \"from\": \"2026-06-01T11:35:00\", \"to\": \"2026-06-03T08:00:00\"",
          "{\"kind\": \"values\", \"first\": \"2026-06-03T08:20:00\"", "{\"entry\": 5, \"file_name\": \"week3 again.txt\", "
          "\"values\": \"7.5 \xC2\xB0" "C\"}",
          "\"left_out\": [\n    {\"entry\": 6, \"file_name\": \"week4.txt\"",
          "\"kind\": \"setup\", \"at\": \"2026-06-01T11:02:00\", \"user\": \"anna\""})
        EXPECT_NE(r.Out.find(piece), std::string::npos) << piece << "\n" << r.Out;
    // The first log ends before the period: neither it nor its downloads are in it.
    EXPECT_EQ(r.Out.find("week1"), std::string::npos);
}

TEST_F(HistoryToolTest, CsvWritesEveryReadingOnceWithItsEntry)
{
    const std::filesystem::path out = std::filesystem::path(archive.Folder()) / "june.csv";
    const ToolResult r = History({"--serial", "42", "--csv", "-o", out.string()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const std::string csv = ReadFileBytes(out);
    // One header line plus one line for each of the 22 readings.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 22);
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "Time,Celsius (\xC2\xB0" "C),High Alarm,Low Alarm,Entry\r\n");
    // 10:50 is the last reading of the first log and only entry 1 holds it; entry 2 stops earlier.
    EXPECT_NE(csv.find("2026-06-01T10:50:00+00:00,4.1,8.0,2.0,1\r\n"), std::string::npos);
    // The first reading of the second log carries its 6.0 high alarm and entry 3.
    EXPECT_NE(csv.find("2026-06-01T11:05:00+00:00,4.0,6.0,2.0,3\r\n"), std::string::npos);
    EXPECT_NE(csv.find("2026-06-03T08:20:00+00:00,,8.0,2.0,\r\n"), std::string::npos); // in doubt: no value, no entry
    // Written again only when asked to.
    EXPECT_EQ(History({"--serial", "42", "--csv", "-o", out.string()}).Code, 1);
    EXPECT_EQ(History({"--serial", "42", "--csv", "-o", out.string(), "--force"}).Code, 0);
}

TEST_F(HistoryToolTest, ADownloadFileIsWrittenForOneLogAndRefusedNamingTheStretchesOtherwise)
{
    const std::filesystem::path out = std::filesystem::path(archive.Folder()) / "week1 whole.txt";
    // 09:00 to 10:00 at 10 minutes is 7 readings, and the file written must equal MakeLog of those
    // 7 byte for byte.
    ToolResult r = History({"--serial", "42", "--to", "2026-06-01 10:00", "--download-file", "-o", out.string()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    LogShape expected;
    expected.Count = 7;
    EXPECT_EQ(ReadFileBytes(out), MakeLog(expected));

    // The whole period holds three stretches, so no file is written and the error names each one.
    r = History({"--serial", "42", "--download-file", "-o", (out.string() + "2")});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err.substr(r.Err.find("vantrel: no download file")),
              "vantrel: no download file written: the period holds 3 stretches, not one log at one interval:\n"
              "  2026-06-01 09:00 to 2026-06-01 10:50, every 10 min, 12 readings\n"
              "  2026-06-01 11:05 to 2026-06-01 11:30, every 5 min, 6 readings\n"
              "  2026-06-03 08:00 to 2026-06-03 08:30, every 10 min, 4 readings\n");
    EXPECT_FALSE(std::filesystem::exists(out.string() + "2"));

    // One log, but a reading in doubt: no file pretends to know it.
    r = History({"--serial", "42", "--from", "2026-06-03 00:00", "--download-file", "-o", (out.string() + "3")});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("the downloads disagree on 1 reading"), std::string::npos) << r.Err;
    EXPECT_FALSE(std::filesystem::exists(out.string() + "3"));
}

// One failing call: its arguments, the exit code expected and a piece of text the error stream
// must contain.
struct ToolFailure {
    const char* Name;
    std::vector<std::string> Args;
    int Code;
    const char* Says;
};

// Each failure case runs on the same fixture archive as the tests above.
class HistoryToolFailureTest : public HistoryToolTest, public ::testing::WithParamInterface<ToolFailure> {};

TEST_P(HistoryToolFailureTest, SaysWhy)
{
    const ToolFailure& c = GetParam();
    std::vector<std::string> args = c.Args;
    // Cases that start with --archive are run as given; all others go through History.
    const bool own = !args.empty() && args.front() == "--archive";
    const ToolResult r = own ? RunTool(args) : History(args);
    EXPECT_EQ(r.Code, c.Code) << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
}

// Exit code 2 is expected for the bad argument cases and for a period without readings, and 1 for
// an unknown logger or an archive that is off or cannot be reached. The unreachable case checks
// only the "vantrel: " prefix, and each instance is named after its Name field.
INSTANTIATE_TEST_SUITE_P(
    Failures, HistoryToolFailureTest,
    ::testing::Values(
        ToolFailure{"NoSerial", {}, 2, "archive history needs --serial N"},
        ToolFailure{"FromAfterTo", {"--serial", "42", "--from", "2026-06-05 00:00", "--to", "2026-06-04 00:00"}, 2,
                    "--from is later than --to"},
        ToolFailure{"PeriodWithoutReadings", {"--serial", "42", "--from", "2026-06-02 00:00", "--to", "2026-06-02 12:00"},
                    2, "no download of logger 000000042 has readings from 2026-06-02 00:00 to 2026-06-02 12:00"},
        ToolFailure{"UnknownLogger", {"--serial", "7"}, 1, "holds no download of logger 000000007"},
        ToolFailure{"CsvWithoutFile", {"--serial", "42", "--csv"}, 2, "--csv needs -o FILE"},
        ToolFailure{"ArchiveOff", {"--archive", "off", "archive", "history", "--serial", "42"}, 1, "the archive is off"},
        ToolFailure{"ArchiveUnreachable",
                    {"--archive", "postgresql://127.0.0.1:1/vantrel?connect_timeout=2", "archive", "history", "--serial", "42"},
                    1, "vantrel: "}),
    [](const ::testing::TestParamInfo<ToolFailure>& p) { return std::string(p.param.Name); });

} // namespace
