// The time line of one logger put together from hand-made downloads, checked
// stretch by stretch.

#include "history/history_export.h"
#include "history/history_figures.h"
#include "history/history_report.h"
#include "history/logger_history.h"
#include "history_fixtures.h"

#include "download_file/download_reader.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// Builds a time in the fixed test month with seconds always zero, so each test names only the day,
// hour and minute.
CalendarTime At(int day, int hour, int minute) { return CalendarTime{2026, 6, day, hour, minute, 0}; }

// The default request is logger "42" with neither period bound. A failed load is recorded against
// the test with its error text, but the history is still returned, so the caller's own assertions
// also run and report.
LoggerHistory Load(CTestArchive& archive, HistoryRequest request = {"42", std::nullopt, std::nullopt})
{
    LoggerHistory history;
    std::string error;
    EXPECT_EQ(LoadLoggerHistory(archive.Get(), request, history, error), HistoryFailure::None) << error;
    return history;
}

// Reads the k-th value of a stretch's primary readings set; k counts from that stretch's first
// reading, not from the history's.
double Reading(const HistoryStretch& s, long k) { return s.Data.Primary.Data.Set(CSeriesData::ReadingsSet).Y(static_cast<std::size_t>(k)); }
// Reads the same way as Reading, from the high alarm set, so a test can see the level in force at
// each reading.
double High(const HistoryStretch& s, long k) { return s.Data.Primary.Data.Set(CSeriesData::HighSet).Y(static_cast<std::size_t>(k)); }

// Follows a reading to its archive entry through ReadingSource, an index into h.Sources. A
// negative index gives -1, as the reading the downloads disagree on shows in the conflict test.
std::int64_t EntryOf(const LoggerHistory& h, const HistoryStretch& s, long k)
{
    const int source = s.ReadingSource.at(static_cast<std::size_t>(k));
    return source < 0 ? -1 : h.Sources.at(static_cast<std::size_t>(source)).EntryId;
}

class HistoryTest : public ::testing::Test {
protected:
    // TZ is reset to UTC before every test, so a test that switches it, as the CSV test does,
    // cannot carry its zone into the next.
    void SetUp() override { setenv("TZ", "UTC", 1); }
    CTestArchive archive;
};

TEST_F(HistoryTest, AWholeDownloadAndOneCutShortOfTheSameLogGiveOneStretchEachReadingOnce)
{
    LogShape whole;
    whole.Count = 100;
    LogShape cut = whole;
    cut.Count = 60;
    cut.LineFeedOnly = true; // an earlier program: other bytes, the same readings
    // The cut download is added first, so it gets the earlier entry id that the source checks
    // below compare against.
    const std::int64_t cutId = archive.AddFile("cut.txt", MakeLog(cut));
    const std::int64_t wholeId = archive.AddFile("whole.txt", MakeLog(whole));

    const LoggerHistory h = Load(archive);
    ASSERT_EQ(h.Stretches.size(), 1u);
    const HistoryStretch& s = h.Stretches[0];
    EXPECT_EQ(s.Readings, 100);
    EXPECT_EQ(s.First(), At(1, 9, 0));
    // With 100 readings at the 600 s default interval, the last sits at index 99: 99 * 600 = 59400
    // s, which is 16 h 30 min after 09:00, or 01:30 the next day.
    EXPECT_EQ(s.Last(), AddSeconds(At(1, 9, 0), 99 * 600));
    EXPECT_EQ(s.Data.Interval, 600);
    EXPECT_EQ(s.Sources.size(), 2u);
    EXPECT_DOUBLE_EQ(Reading(s, 0), 4.0);
    EXPECT_DOUBLE_EQ(Reading(s, 59), 4.9);
    EXPECT_DOUBLE_EQ(Reading(s, 99), 4.9);
    // The earlier entry gives the shared readings, the whole one the rest.
    EXPECT_EQ(EntryOf(h, s, 59), cutId);
    // Index 60 is the first reading past the cut download's 60 (indices 0 to 59), so only the
    // whole download can supply it.
    EXPECT_EQ(EntryOf(h, s, 60), wholeId);
    EXPECT_TRUE(h.Breaks.empty());
    EXPECT_TRUE(h.Conflicts.empty());
    EXPECT_TRUE(h.LeftOut.empty());
    // With a single stretch, the history's total equals that stretch's count.
    EXPECT_EQ(h.Readings(), 100);
}

TEST_F(HistoryTest, ALogSetUpAgainWithANewIntervalAndLevelsIsAJoinWithEachStretchKeepingItsOwn)
{
    LogShape first;
    first.Count = 6; // 09:00 to 09:50
    LogShape second;
    second.Start = At(1, 10, 2); // set up again two minutes after the first ended
    second.Interval = 300;
    second.Count = 4;
    second.High = "6.0";
    second.Low = "1.0";
    archive.AddFile("a.txt", MakeLog(first));
    archive.AddFile("b.txt", MakeLog(second));

    // The first log's last reading is at 09:50, and at 600 s it covers to 10:00. The second starts
    // at 10:02, so the two stretches meet in a join rather than a gap.
    const LoggerHistory h = Load(archive);
    ASSERT_EQ(h.Stretches.size(), 2u);
    EXPECT_EQ(h.Stretches[0].Data.Interval, 600);
    EXPECT_DOUBLE_EQ(High(h.Stretches[0], 5), 8.0);
    EXPECT_EQ(h.Stretches[1].Data.Interval, 300);
    EXPECT_DOUBLE_EQ(High(h.Stretches[1], 0), 6.0);
    EXPECT_NE(h.Stretches[0].Log, h.Stretches[1].Log);
    ASSERT_EQ(h.Breaks.size(), 1u);
    EXPECT_EQ(h.Breaks[0].Kind, HistoryBreakKind::Join);
    // Before is the index of the stretch the break comes in front of, here the second of the two.
    EXPECT_EQ(h.Breaks[0].Before, 1u);
    EXPECT_EQ(h.Breaks[0].To, At(1, 10, 2));
    // The sentence gives the intervals of 600 s and 300 s as minutes.
    EXPECT_EQ(BreakSentence(h, h.Breaks[0]),
              "A new log begins at 2026-06-01 10:02 (interval 10 min to 5 min; alarm levels or columns changed)");
}

// Each case starts a second log after a first that covers 17:00 to 18:00 on day 12, and names the
// break kind and the sentence expected for it.
struct BreakCase {
    const char* Name;
    CalendarTime SecondStart;
    long Skip; // readings of the second log overwritten before its download
    HistoryBreakKind Kind;
    const char* Sentence;
};

class HistoryBreakTest : public HistoryTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(HistoryBreakTest, TimeNoDownloadCoversIsAGap)
{
    const BreakCase& c = GetParam();
    LogShape first;
    first.Start = At(12, 17, 0);
    first.Count = 6; // to 17:50; covered to 18:00
    LogShape second;
    second.Start = c.SecondStart;
    second.Skip = c.Skip;
    second.Count = 5;
    archive.AddFile("a.txt", MakeLog(first));
    archive.AddFile("b.txt", MakeLog(second));
    // Each case loads two stretches with exactly one break between them, whatever its kind.
    const LoggerHistory h = Load(archive);
    ASSERT_EQ(h.Stretches.size(), 2u);
    ASSERT_EQ(h.Breaks.size(), 1u);
    EXPECT_EQ(h.Breaks[0].Kind, c.Kind);
    EXPECT_EQ(BreakSentence(h, h.Breaks[0]), c.Sentence);
    // The second stretch starts after its Skip lost readings at the 600 s default interval. For
    // WrappedMemory, 300 * 600 = 180000 s = 50 h, which moves 18:05 on day 12 to 20:05 on day 14,
    // the end of the gap its sentence names.
    EXPECT_EQ(h.Stretches[1].First(), AddSeconds(c.SecondStart, static_cast<std::uint64_t>(c.Skip) * 600));
}

// The name generator uses each case's Name, so a failing case is reported as Weekend, SetUpAtOnce
// or WrappedMemory rather than by its position.
INSTANTIATE_TEST_SUITE_P(
    Breaks, HistoryBreakTest,
    ::testing::Values(
        BreakCase{"Weekend", At(15, 7, 10), 0, HistoryBreakKind::Gap, "No readings from 2026-06-12 18:00 to 2026-06-15 07:10"},
        BreakCase{"SetUpAtOnce", At(12, 18, 5), 0, HistoryBreakKind::Join, "A new log begins at 2026-06-12 18:05"},
        // Set up at once, but the memory wrapped: its overwritten start is a gap.
        BreakCase{"WrappedMemory", At(12, 18, 5), 300, HistoryBreakKind::Gap,
                  "No readings from 2026-06-12 18:00 to 2026-06-14 20:05"}),
    [](const ::testing::TestParamInfo<BreakCase>& p) { return std::string(p.param.Name); });

TEST_F(HistoryTest, TwoDownloadsThatDisagreeOnAReadingKeepBothAsideAndListTheConflict)
{
    LogShape a;
    a.Count = 12;
    LogShape b = a;
    b.Value = [](long i) { return i == 7 ? std::string("9.5") : DefaultValue(i); };
    b.LineFeedOnly = true;
    const std::int64_t idA = archive.AddFile("a.txt", MakeLog(a));
    const std::int64_t idB = archive.AddFile("b.txt", MakeLog(b));
    const LoggerHistory h = Load(archive);
    ASSERT_EQ(h.Stretches.size(), 1u);
    const HistoryStretch& s = h.Stretches[0];
    // Index 7 is 09:00 + 7 * 600 s = 10:10, the time the conflict reports. That reading holds a
    // gap value and has no source entry, while its neighbours at indices 6 and 8 keep their
    // values.
    EXPECT_TRUE(IsGapValue(Reading(s, 7)));
    EXPECT_EQ(EntryOf(h, s, 7), -1);
    EXPECT_DOUBLE_EQ(Reading(s, 6), 4.6);
    EXPECT_DOUBLE_EQ(Reading(s, 8), 4.8);
    EXPECT_DOUBLE_EQ(High(s, 7), 8.0); // the level stands; only the reading is in doubt
    ASSERT_EQ(h.Conflicts.size(), 1u);
    const HistoryConflict& c = h.Conflicts[0];
    EXPECT_EQ(c.Kind, HistoryConflictKind::Values);
    EXPECT_EQ(c.First, At(1, 10, 10));
    EXPECT_EQ(c.Readings, 1);
    ASSERT_EQ(c.Claims.size(), 2u);
    EXPECT_EQ(c.Claims[0].EntryId, idA);
    EXPECT_EQ(c.Claims[0].Values, "4.7 \xC2\xB0" "C");
    EXPECT_EQ(c.Claims[1].EntryId, idB);
    EXPECT_EQ(c.Claims[1].Values, "9.5 \xC2\xB0" "C");
    EXPECT_EQ(ConflictSentence(c), "Downloads disagree on 1 reading at 2026-06-01 10:10: entry 1 (a.txt) holds 4.7 "
                                   "\xC2\xB0" "C; entry 2 (b.txt) holds 9.5 \xC2\xB0" "C; neither value is taken");
    // The statistics do not see the reading in doubt.
    const std::vector<TraceFigures> f = CombineStretchFigures(ComputeStretchFigures(h, std::nullopt, std::nullopt));
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[0].Readings, 11);
    EXPECT_EQ(f[0].Missing, 1);
}

TEST_F(HistoryTest, DamagedAndUndecodableEntriesAreLeftOutAndNamed)
{
    LogShape a;
    const std::int64_t good = archive.AddFile("good.txt", MakeLog(a));
    LogShape b = a;
    b.Start = At(2, 9, 0);
    const std::int64_t damaged = archive.AddFile("damaged.txt", MakeLog(b));
    // The damaged entry's reason is checked only for naming SHA-256, so the rest of its wording
    // may change without failing this test.
    archive.Damage(damaged, good);
    const std::int64_t garbled = archive.AddUndecodable("garbled.txt", "42", "Fridge,Time\r\n\x01\x02\r\n");

    // Only the good entry becomes a source. Here the left-out list holds the damaged entry before
    // the undecodable one, in the order they were added.
    const LoggerHistory h = Load(archive);
    ASSERT_EQ(h.Stretches.size(), 1u);
    ASSERT_EQ(h.Sources.size(), 1u);
    EXPECT_EQ(h.Sources[0].EntryId, good);
    ASSERT_EQ(h.LeftOut.size(), 2u);
    EXPECT_EQ(h.LeftOut[0].EntryId, damaged);
    EXPECT_NE(h.LeftOut[0].Reason.find("SHA-256"), std::string::npos);
    EXPECT_EQ(h.LeftOut[1].EntryId, garbled);
    EXPECT_NE(LeftOutSentence(h.LeftOut[1]).find("Entry 3 (garbled.txt) left out: cannot be read"), std::string::npos)
        << LeftOutSentence(h.LeftOut[1]);
}

TEST_F(HistoryTest, ThePeriodCutsTheStretchesAndNamesTheUncoveredTimeAtItsEnds)
{
    LogShape a;
    a.Count = 20; // 09:00 to 12:10
    archive.AddFile("a.txt", MakeLog(a));
    LogShape other;
    other.Serial = 43;
    archive.AddFile("other.txt", MakeLog(other));

    // The serial is asked with leading zeros and still finds logger 42's download. The period of
    // 08:00 to 10:05 keeps the readings from 09:00 to 10:00, seven at 10 min. The hour before the
    // first reading is named as a break, even though only one stretch remains.
    const LoggerHistory h = Load(archive, {"000000042", At(1, 8, 0), At(1, 10, 5)});
    ASSERT_EQ(h.Stretches.size(), 1u);
    EXPECT_EQ(h.Stretches[0].First(), At(1, 9, 0));
    EXPECT_EQ(h.Stretches[0].Last(), At(1, 10, 0));
    EXPECT_EQ(h.Stretches[0].Readings, 7);
    ASSERT_EQ(h.Breaks.size(), 1u);
    EXPECT_EQ(BreakSentence(h, h.Breaks[0]), "No readings from 2026-06-01 08:00 to 2026-06-01 09:00");
    // From and To keep the requested bounds, not the span of the readings inside them.
    EXPECT_EQ(h.From, At(1, 8, 0));
    EXPECT_EQ(h.To, At(1, 10, 5));
}

struct FailureCase {
    const char* Name;
    HistoryRequest Request;
    HistoryFailure Failure;
    const char* Says;
};

class HistoryFailureTest : public HistoryTest, public ::testing::WithParamInterface<FailureCase> {};

// The request and the expected outcome come from each case. LoadLoggerHistory is called directly
// because Load expects no failure, and the error text is matched only as a substring.
TEST_P(HistoryFailureTest, IsToldInPlainWords)
{
    const FailureCase& c = GetParam();
    LogShape a;
    archive.AddFile("a.txt", MakeLog(a));
    LoggerHistory h;
    std::string error;
    EXPECT_EQ(LoadLoggerHistory(archive.Get(), c.Request, h, error), c.Failure);
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
}

// The default log of one download runs from 09:00 to 10:30, which the PeriodWithoutReadings
// message reports as that download's span. The serial appears padded to nine digits in both
// messages.
INSTANTIATE_TEST_SUITE_P(
    Failures, HistoryFailureTest,
    ::testing::Values(FailureCase{"UnknownSerial", {"77", std::nullopt, std::nullopt}, HistoryFailure::NoDownloads,
                                  "holds no download of logger 000000077"},
                      FailureCase{"PeriodWithoutReadings", {"42", At(20, 0, 0), At(21, 0, 0)},
                                  HistoryFailure::NoReadingsInPeriod,
                                  "no download of logger 000000042 has readings from 2026-06-20 00:00 to 2026-06-21 "
                                  "00:00; its 1 download run from 2026-06-01 09:00:00 to 2026-06-01 10:30:00"}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.Name); });

TEST_F(HistoryTest, AnExcursionNeverRunsAcrossAJoin)
{
    LogShape first;
    first.Count = 6;
    first.Value = [](long i) { return i >= 4 ? std::string("9.0") : std::string("5.0"); }; // beyond at the end
    LogShape second;
    second.Start = At(1, 10, 0);
    second.Count = 6;
    second.Value = [](long i) { return i < 2 ? std::string("9.5") : std::string("5.0"); }; // beyond at the start
    archive.AddFile("a.txt", MakeLog(first));
    archive.AddFile("b.txt", MakeLog(second));
    // The second log starts at 10:00, exactly where the first one's coverage ends, so the loader
    // joins the two logs rather than leaving a gap.
    const LoggerHistory h = Load(archive);
    ASSERT_EQ(h.Stretches.size(), 2u);
    ASSERT_EQ(h.Breaks.size(), 1u);
    EXPECT_EQ(h.Breaks[0].Kind, HistoryBreakKind::Join);

    const std::vector<TraceFigures> f = CombineStretchFigures(ComputeStretchFigures(h, std::nullopt, std::nullopt));
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].Readings, 12);
    // The readings are 5, 5, 5, 5, 9, 9 and then 9.5, 9.5, 5, 5, 5, 5, so the mean is (40 + 18 +
    // 19) / 12 = 77 / 12, about 6.417.
    EXPECT_NEAR(*f[0].Mean, (8 * 5.0 + 2 * 9.0 + 2 * 9.5) / 12, 1e-9);
    ASSERT_TRUE(f[0].Max);
    EXPECT_DOUBLE_EQ(f[0].Max->Value, 9.5);
    EXPECT_EQ(f[0].Max->Time, At(1, 10, 0));
    ASSERT_EQ(f[0].Levels.size(), 2u);
    const LevelFigures& high = f[0].Levels[0];
    EXPECT_EQ(high.Label, "High Alarm"); // one level on both sides of the join
    // Both logs keep the default high level of 8.0, so one label covers both sides. The two 9.0
    // readings end the first log and the two 9.5 readings begin the second: two excursions of two
    // readings each, and 4 * 600 = 2400 s.
    EXPECT_EQ(high.Excursions, 2);
    EXPECT_EQ(high.Readings, 4);
    EXPECT_EQ(high.Seconds, 4 * 600);
    ASSERT_EQ(high.List.size(), 2u);
    EXPECT_EQ(high.List[0].Ended, ExcursionEnd::EndOfLog);
    EXPECT_EQ(high.List[1].Began, ExcursionStart::FirstReading);
    EXPECT_EQ(high.List[1].Start, At(1, 10, 0));
    // The whole period's standard deviation is that of all twelve readings.
    double mean = *f[0].Mean;
    double squares = 0;
    for (double v : {5.0, 5.0, 5.0, 5.0, 9.0, 9.0, 9.5, 9.5, 5.0, 5.0, 5.0, 5.0})
        squares += (v - mean) * (v - mean);
    // Dividing by 11, one less than the twelve readings, makes this the sample standard deviation
    // across both stretches.
    EXPECT_NEAR(*f[0].StdDev, std::sqrt(squares / 11), 1e-9);
}

TEST_F(HistoryTest, TheLoggersEventsInThePeriodArePlacedOnTheTimeLineByTheirWallClock)
{
    LogShape first;
    first.Count = 6; // 09:00 to 09:50
    LogShape second;
    second.Start = At(1, 10, 2);
    second.Count = 3;
    second.High = "6.0";
    archive.AddFile("a.txt", MakeLog(first));
    archive.AddFile("b.txt", MakeLog(second));
    archive.AddEvent("setup", "42", "2026-06-01T10:01:00+02:00", {"High alarm: 8.0 \xC2\xB0" "C -> 6.0 \xC2\xB0" "C"});
    archive.AddEvent("stop", "42", "2026-06-01T09:55:00+02:00");
    archive.AddEvent("setup", "43", "2026-06-01T09:56:00+02:00"); // another logger
    archive.AddEvent("setup", "42", "2026-05-20T09:00:00+02:00"); // before the period

    // The events were added out of time order and include one from logger 43 and one before the
    // period. The history keeps only logger 42's two events inside the period, sorted by time.
    const LoggerHistory h = Load(archive);
    ASSERT_EQ(h.Events.size(), 2u);
    EXPECT_EQ(h.Events[0].Kind, "stop");
    // Under the UTC zone the events' +02:00 offset is not applied: 09:55+02:00 lands at 09:55 on
    // the time line, beside the readings' own wall-clock times.
    EXPECT_EQ(h.Events[0].At, At(1, 9, 55));
    EXPECT_EQ(h.Events[1].Kind, "setup");
    EXPECT_EQ(h.Events[1].At, At(1, 10, 1));
    EXPECT_EQ(HistoryEventLine(h.Events[1]),
              "2026-06-01 10:01 set-up by anna@lab-pc (Vantrel USB 5.01): High alarm: 8.0 \xC2\xB0" "C -> 6.0 \xC2\xB0" "C");
}

TEST_F(HistoryTest, ChangedLevelsAreHeldApartInTheFigures)
{
    LogShape first;
    first.Count = 3;
    first.Value = [](long) { return std::string("7.0"); };
    LogShape second;
    second.Start = At(1, 9, 30);
    second.Count = 3;
    second.High = "6.0";
    second.Value = [](long) { return std::string("7.0"); };
    archive.AddFile("a.txt", MakeLog(first));
    archive.AddFile("b.txt", MakeLog(second));
    // The first log's three readings, 09:00 to 09:20, cover up to 09:30, where the second begins
    // with a lower high level. The constant 7.0 lies under 8.0 and over 6.0, so each level gets
    // its own label with its value: 0 readings beyond 8.0 and 3 beyond 6.0.
    const std::vector<TraceFigures> f =
        CombineStretchFigures(ComputeStretchFigures(Load(archive), std::nullopt, std::nullopt));
    ASSERT_EQ(f.size(), 1u);
    std::vector<std::pair<std::string, long>> highs;
    for (const LevelFigures& l : f[0].Levels)
        if (l.Label.starts_with("High Alarm"))
            highs.emplace_back(l.Label, l.Readings);
    EXPECT_EQ(highs, (std::vector<std::pair<std::string, long>>{{"High Alarm (8.0)", 0}, {"High Alarm (6.0)", 3}}));
}

TEST_F(HistoryTest, TheCsvHasOneLinePerReadingWithTheLevelsInForceAndTheEntry)
{
    LogShape first;
    first.Count = 2;
    LogShape second;
    second.Start = At(1, 9, 25);
    second.Interval = 300;
    second.Count = 2;
    second.High = "6.0";
    const std::int64_t a = archive.AddFile("a.txt", MakeLog(first));
    const std::int64_t b = archive.AddFile("b.txt", MakeLog(second));
    // The zone is switched after the entries are added and before the history is loaded and
    // written. In June it gives +02:00, which is appended to each reading's own wall-clock time.
    setenv("TZ", "Europe/Berlin", 1);
    const std::string csv = HistoryCsv(Load(archive));
    // Each line holds the reading's time, its value, the high and low levels in force at it and
    // its entry id, ending in CR LF. The second log's 300 s interval shows as 09:25 and then
    // 09:30.
    EXPECT_EQ(csv, "Time,Celsius (\xC2\xB0" "C),High Alarm,Low Alarm,Entry\r\n"
                   "2026-06-01T09:00:00+02:00,4.0,8.0,2.0," + std::to_string(a) + "\r\n"
                   "2026-06-01T09:10:00+02:00,4.1,8.0,2.0," + std::to_string(a) + "\r\n"
                   "2026-06-01T09:25:00+02:00,4.0,6.0,2.0," + std::to_string(b) + "\r\n"
                   "2026-06-01T09:30:00+02:00,4.1,6.0,2.0," + std::to_string(b) + "\r\n");
}

TEST_F(HistoryTest, OneLogGivesADownloadFileTheReaderTakesAndSeveralAreRefusedByName)
{
    LogShape whole;
    whole.Count = 30;
    LogShape cut = whole;
    cut.Count = 12;
    archive.AddFile("cut.txt", MakeLog(cut));
    archive.AddFile("whole.txt", MakeLog(whole));
    // The period of 10:00 to 12:00 takes readings 6 to 18 of the whole log: 6 * 600 s after 09:00
    // is 10:00, and 13 readings at 10 min end at 12:00.
    LoggerHistory h = Load(archive, {"42", At(1, 10, 0), At(1, 12, 0)});
    std::string bytes;
    std::string error;
    ASSERT_TRUE(HistoryDownloadFile(h, bytes, error)) << error;
    LogShape expected = whole;
    expected.Skip = 6;
    expected.Count = 13;
    // The bytes must equal the fixture's own rendering of a download cut the same way, and the
    // download reader must then accept them.
    EXPECT_EQ(bytes, MakeLog(expected));
    CDownloadData data;
    CScriptedPrompter prompter;
    std::istringstream in(bytes);
    ASSERT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(bytes.size()), data, prompter));
    EXPECT_EQ(data.ReadingCount, 13);

    LogShape later;
    later.Start = At(3, 9, 0);
    later.Count = 3;
    archive.AddFile("later.txt", MakeLog(later));
    // Loaded again without a period, the later log on day 3 leaves a gap. That makes two stretches
    // and no single download file, and the error lists each stretch with its span, interval and
    // count.
    h = Load(archive);
    EXPECT_FALSE(HistoryDownloadFile(h, bytes, error));
    EXPECT_EQ(error, "the period holds 2 stretches, not one log at one interval:\n"
                     "  2026-06-01 09:00 to 2026-06-01 13:50, every 10 min, 30 readings\n"
                     "  2026-06-03 09:00 to 2026-06-03 09:20, every 10 min, 3 readings");
}

TEST_F(HistoryTest, TwoLogsClaimingTheSameTimeAreAConflictNotAMerge)
{
    LogShape first;
    first.Count = 10; // 09:00 to 10:30
    LogShape second;
    second.Start = At(1, 10, 5); // a computer whose clock ran ahead, or a file of another logger's readings
    second.Count = 10;
    second.High = "6.0";
    archive.AddFile("a.txt", MakeLog(first));
    archive.AddFile("b.txt", MakeLog(second));
    const LoggerHistory h = Load(archive);
    ASSERT_EQ(h.Stretches.size(), 2u);
    // The second log's readings at 10:05, 10:15 and 10:25 fall within the first log's 09:00 to
    // 10:30, so they are the three left out, and its stretch begins at 10:35.
    EXPECT_EQ(h.Stretches[1].First(), At(1, 10, 35));
    ASSERT_EQ(h.Conflicts.size(), 1u);
    EXPECT_EQ(h.Conflicts[0].Kind, HistoryConflictKind::Overlap);
    EXPECT_EQ(h.Conflicts[0].Readings, 3);
    EXPECT_EQ(ConflictSentence(h.Conflicts[0]),
              "Two logs claim 3 readings from 2026-06-01 10:05 to 2026-06-01 10:25: entry 1 (a.txt), entry 2 "
              "(b.txt); the later log's readings there are left out");
}

} // namespace
