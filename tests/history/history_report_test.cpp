// The report of a logger's history, read back with pdftotext: a gap, a join
// and a conflict in plain words, the downloads it was drawn from, figures that
// never run across a join.

#include "history_fixtures.h"

#include "archive/reviews.h"
#include "graph_app/history_report.h"
#include "support/pdf_text.h"
#include "support/scripted_prompter.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// A time on the given day of June 2026, to the minute.
CalendarTime At(int day, int hour, int minute) { return CalendarTime{2026, 6, day, hour, minute, 0}; }

// Each test gets a fresh archive of five downloads and one event of logger 42. The report is
// pointed at that archive through an environment variable, and a temporary folder holds the PDFs.
class HistoryReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip in SetUp covers every test of this fixture, even those that read no PDF back.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "poppler's pdftotext is not installed";
        // With the zone fixed, anything that converts to local time gives the same times on any
        // machine as the times written in the files.
        setenv("TZ", "UTC", 1);
        qputenv("VANTREL_ARCHIVE", QByteArray::fromStdString(archive.Address()));
        // Week 1 whole and cut short; set up again with new levels; a gap; two
        // downloads of week 3 that disagree on one reading.
        LogShape first;
        // Twelve readings every 10 minutes, 09:00 to 10:50; readings 10 and 11 (10:40 and 10:50)
        // read 9.0, above the 8.0 alarm, which makes the first excursion.
        first.Count = 12;
        first.Value = [](long i) { return i >= 10 ? std::string("9.0") : std::string("5.0"); };
        // The same log cut to its first five readings, so it overlaps the first download instead
        // of starting a stretch; five downloads give three stretches.
        LogShape cut = first;
        cut.Count = 5;
        archive.AddFile("week1.txt", MakeLog(first));
        archive.AddFile("week1 cut.txt", MakeLog(cut));
        LogShape second;
        // Starts at 11:05 with 5-minute steps and a 6.0 high alarm, so it is a new log joined on;
        // its first two readings, 9.5, make the second excursion.
        second.Start = At(1, 11, 5);
        second.Interval = 300;
        second.Count = 6;
        second.High = "6.0";
        second.Value = [](long i) { return i < 2 ? std::string("9.5") : std::string("5.0"); };
        archive.AddFile("week2.txt", MakeLog(second));
        LogShape third;
        // Four readings from June 3 08:00 to 08:30 with the default values 4.0 to 4.3; the
        // expected gap runs from 11:35 to 08:00.
        third.Start = At(3, 8, 0);
        third.Count = 4;
        archive.AddFile("week3.txt", MakeLog(third));
        // Same log with other line ends and a different reading 2 (08:20): 7.5 here against 4.2,
        // the one conflict the report states.
        LogShape again = third;
        again.LineFeedOnly = true;
        again.Value = [](long i) { return i == 2 ? std::string("7.5") : DefaultValue(i); };
        archive.AddFile("week3 again.txt", MakeLog(again));
        archive.AddEvent("setup", "42", "2026-06-01T11:02:00+02:00", {"Sample interval: 10 min -> 5 min"});
    }
    // Removes the variable that SetUp and some tests set, so it does not carry over into later
    // tests.
    void TearDown() override { qunsetenv("VANTREL_ARCHIVE"); }

    // Clears err first so each call's messages stand alone, and returns the command's exit status.
    int Make(const QString& pdf, std::optional<QString> from = std::nullopt, std::optional<QString> to = std::nullopt,
             const QString& serial = "42")
    {
        err.str({});
        return MakeHistoryReportFromCommandLine({pdf, serial, from, to, std::nullopt}, clock, err);
    }

    CTestArchive archive;
    QTemporaryDir folder;
    // A fixed clock, so anything the report takes from the clock is the same on every run.
    CFixedClock clock{CalendarTime{2026, 7, 1, 12, 0, 0}};
    std::ostringstream err;
};

TEST_F(HistoryReport, StatesTheGapTheJoinTheConflictAndTheDownloads)
{
    const QString pdf = folder.filePath("june.pdf");
    // With no period given, the expected period runs from the first reading (09:00) to the last
    // (08:30).
    ASSERT_EQ(Make(pdf), 0) << err.str();
    const QString text = PdfWords(pdf);
    for (const char* words :
         {"Period reported: 2026-06-01 09:00 to 2026-06-03 08:30", "Serial number: 000000042",
          "Sample interval: 10 min, 5 min", "Drawn from: 5 downloads in 3 stretches (1 gap, 1 join, 1 conflict)",
          "No readings from 2026-06-01 11:35 to 2026-06-03 08:00.",
          "A new log begins at 2026-06-01 11:05 (interval 10 min to 5 min; alarm levels or columns changed).",
          "Downloads disagree on 1 reading at 2026-06-03 08:20: entry 4 (week3.txt) holds 4.2 °C; entry 5 (week3 "
          "again.txt) holds 7.5 °C; neither value is taken.",
          "week1 cut.txt", "week3 again.txt",
          "2026-06-01 11:02 set-up by anna@lab-pc (Vantrel USB 5.01): Sample interval: 10 min -> 5 min"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
    // Two excursions above the two high alarms, one each side of the join, never one across it.
    EXPECT_TRUE(text.contains("1 excursion above the high alarm (8.0) of 8.0 °C")) << text.toStdString();
    // The second log's own alarm, 6.0, is counted against its own readings only.
    EXPECT_TRUE(text.contains("Above High Alarm (6.0): excursions 1")) << text.toStdString();
    EXPECT_TRUE(text.contains("1 excursion above the high alarm (6.0) of 6.0 °C")) << text.toStdString();
}

// One refused request: Name labels the test instance, Code is the expected exit status and Says a
// fragment expected in err.
struct Refusal {
    const char* Name;
    std::optional<QString> From;
    std::optional<QString> To;
    QString Serial;
    int Code;
    const char* Says;
};

// Inherits SetUp, so each refusal runs against the same five downloads.
class HistoryReportRefusal : public HistoryReport, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HistoryReportRefusal, LeavesNoFile)
{
    const Refusal& r = GetParam();
    const QString pdf = folder.filePath("refused.pdf");
    EXPECT_EQ(Make(pdf, r.From, r.To, r.Serial), r.Code);
    EXPECT_NE(err.str().find(r.Says), std::string::npos) << err.str();
    EXPECT_FALSE(QFile::exists(pdf));
}

// The cases expect 2 for a period that is refused and 1 for a logger the archive lacks; June 2
// 00:00 to 12:00 lies wholly inside the gap.
INSTANTIATE_TEST_SUITE_P(
    Refusals, HistoryReportRefusal,
    ::testing::Values(Refusal{"PeriodWithoutReadings", QString("2026-06-02 00:00"), QString("2026-06-02 12:00"), "42", 2,
                              "no download of logger 000000042 has readings"},
                      Refusal{"FromAfterTo", QString("2026-06-03 00:00"), QString("2026-06-02 00:00"), "42", 2,
                              "--from must not be later than --to"},
                      Refusal{"UnknownLogger", std::nullopt, std::nullopt, "77", 1,
                              "holds no download of logger 000000077"}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.Name); });

TEST_F(HistoryReport, AnArchiveThatIsOffIsSaid)
{
    // The value off overrides the archive address that SetUp set.
    qputenv("VANTREL_ARCHIVE", "off");
    const QString pdf = folder.filePath("off.pdf");
    EXPECT_EQ(Make(pdf), 1);
    EXPECT_NE(err.str().find("the archive is off"), std::string::npos) << err.str();
}

// The report prints the archive's head above the signature lines, and the
// reviews recorded of the period it reports (by the digest of the downloads a
// review of that period covers), not those of another period.
TEST_F(HistoryReport, PrintsTheArchivesHeadAndThePeriodsReviews)
{
    // A period from the start of June 1 to the end of June 3, which covers all five downloads, as
    // the size check confirms.
    std::string error;
    const std::string from = "2026-06-01 00:00:00";
    const std::string to = "2026-06-03 23:59:59";
    ArchiveFilter period;
    period.SerialNumber = "42";
    period.From = from;
    period.To = to;
    std::vector<ArchiveEntry> covered;
    ASSERT_TRUE(archive.Get().List(period, covered, error)) << error;
    ASSERT_EQ(covered.size(), 5u);
    std::int64_t id = 0;
    // A review of the whole period, made from the entries that period covers; the report is
    // expected to print it.
    ASSERT_TRUE(archive.Get().AddEvent(PeriodReviewEvent("vantrel 5.01", "000000042", from, to, covered, "Approved",
                                                         "June checked"),
                                       id, error))
        << error;
    // Of a shorter period: another digest, not this report's.
    std::vector<ArchiveEntry> fewer(covered.begin(), covered.begin() + 2);
    ASSERT_TRUE(archive.Get().AddEvent(
                    PeriodReviewEvent("vantrel 5.01", "000000042", from, from, fewer, "Rejected", "not this one"), id,
                    error))
        << error;
    // Read after both events are added, so the head includes them.
    ArchiveHead head;
    ASSERT_TRUE(archive.Get().Head(head, error)) << error;

    const QString pdf = folder.filePath("reviewed.pdf");
    ASSERT_EQ(Make(pdf, QString::fromStdString(from), QString::fromStdString(to)), 0) << err.str();
    const QString text = PdfWords(pdf);
    // The line the report is expected to print, built from the same head and with the head named
    // twice.
    const QString headLine = QString::fromStdString("Archive: " + FormatArchiveHead(head) +
                                                    " (vantrel archive verify --since " + FormatArchiveHead(head) +
                                                    " checks that the archive still continues from here)");
    EXPECT_TRUE(text.contains(headLine)) << headLine.toStdString() << "\n" << text.toStdString();
    // The head must come before the signature lines.
    EXPECT_LT(text.indexOf(headLine), text.indexOf("Reviewed by:")) << text.toStdString();
    const qsizetype reviews = text.indexOf("Reviews Approved by ");
    EXPECT_GE(reviews, 0) << text.toStdString();
    EXPECT_TRUE(text.contains("June checked")) << text.toStdString();
    EXPECT_FALSE(text.contains("Rejected")) << text.toStdString();
    EXPECT_FALSE(text.contains("not this one")) << text.toStdString();
}

TEST_F(HistoryReport, ReadingMakesNoArchiveWhereThereIsNone)
{
    // A path in the temporary folder where nothing exists; the test also checks that the failed
    // read does not create it.
    const QString nowhere = folder.filePath("none.sqlite3");
    qputenv("VANTREL_ARCHIVE", nowhere.toUtf8());
    const QString pdf = folder.filePath("none.pdf");
    EXPECT_EQ(Make(pdf), 1);
    EXPECT_NE(err.str().find("there is no archive at"), std::string::npos) << err.str();
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
