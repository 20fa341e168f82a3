// The archive as a record, the same tests against each store: events, the one
// chain over entries and events, verify naming whatever was changed behind the
// archive's back, the head and --since, and the upgrade of an earlier archive.

#include "archive/archive.h"
#include "archive/archive_codec.h"
#include "archive/archive_record.h"
#include "archive_backend.h"
#include "archive_fixtures.h"
#include "writers_at_once.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Joins every mismatch as "record: reason" on its own line, then the first break, for use as a
// failure message.
std::string Described(const ArchiveVerifyReport& report)
{
    std::string text;
    for (const ArchiveMismatch& m : report.Mismatches)
        text += "\n" + m.Record + ": " + m.Reason;
    return text + "\nfirst break: " + report.FirstBreak;
}

// Prepares the bytes as a download of f.txt with fixed filing details and no logger identity; a
// failure is reported through EXPECT_TRUE, but the download is still returned so the caller goes
// on.
ArchiveDownload Prepared(const std::string& bytes)
{
    ArchiveDownload d;
    std::string error;
    EXPECT_TRUE(PrepareArchiveDownload(bytes, "f.txt", {"bench-pc", "ann", 1700000000, "vantrel 5.01", "import"}, {},
                                       d, error))
        << error;
    return d;
}

// A set-up event at the given UTC seconds. The serial is given unpadded and comes back padded; the
// settings are 256 bytes each and differ before and after; the changes hold non-ASCII bytes, and
// the reason holds quotes and SQL text, all of which must come back exactly as given.
ArchiveEvent SetUpEvent(std::int64_t at, std::string serial = "42")
{
    ArchiveEvent e;
    e.Kind = "setup";
    e.At = at;
    e.LocalTime = "2026-06-15T14:30:00+02:00";
    e.User = "ann";
    e.Computer = "bench-pc";
    e.Program = "vantrel 5.01";
    e.SerialNumber = std::move(serial);
    e.TypeCode = 1;
    e.SettingsBefore = std::string(256, '\x01');
    e.SettingsAfter = std::string(256, '\x02');
    e.Changes = {"High alarm: 8.0 \xC2\xB0" "C -> 10.0 \xC2\xB0" "C", "Interval: 10 min -> 5 min"};
    e.Reason = "new fridge; it's 'colder'\"; DROP TABLE events; --";
    return e;
}

class ArchiveRecord : public ::testing::Test {
protected:
    // An empty address means no store can be made here, so the test is skipped rather than failed.
    void SetUp() override
    {
        address = FreshArchiveAddress();
        if (address.empty())
            GTEST_SKIP() << "postgres-archive: SKIPPED, no PostgreSQL server programs under /usr/lib/postgresql";
        std::string error;
        archive = OpenArchive(address, error);
        ASSERT_TRUE(archive) << error;
    }
    // Files one download and returns its id; results.at(0) throws if Add produced no result, so
    // the test fails instead of reading past the end.
    std::int64_t Add(const std::string& bytes)
    {
        std::vector<ArchiveDownload> batch{Prepared(bytes)};
        std::vector<ArchiveAddResult> results;
        std::string error;
        EXPECT_TRUE(archive->Add(batch, results, error)) << error;
        return results.at(0).Id;
    }
    std::int64_t AddEvent(const ArchiveEvent& e)
    {
        std::int64_t id = 0;
        std::string error;
        EXPECT_TRUE(archive->AddEvent(e, id, error)) << error;
        return id;
    }
    // With no head the chain is checked by itself; with a head noted earlier, verify also checks
    // that the chain still continues from it.
    ArchiveVerifyReport Verify(const ArchiveHead* since = nullptr)
    {
        ArchiveVerifyReport report;
        std::string error;
        EXPECT_TRUE(archive->Verify(report, error, since)) << error;
        return report;
    }
    // Entries 1-3 and events 1-4 interleaved: entry, event, event, entry, event, entry, event.
    void FillMixed()
    {
        Add(TemperatureFile("Fridge", 42, {"4.0", "9.5"}));
        AddEvent(SetUpEvent(1781000000));
        AddEvent(SetUpEvent(1781000100, "43"));
        Add(TemperatureFile("Freezer", 43, {"-18.0", "-19.0"}));
        AddEvent(SetUpEvent(1781000200));
        Add(TemperatureFile("Cold room", 44, {"2.0", "3.0"}));
        AddEvent(SetUpEvent(1781000300));
    }

    std::string address;
    std::unique_ptr<Archive> archive;
};

TEST_F(ArchiveRecord, EventsAreKeptAsGivenAndListedOldestFirst)
{
    const ArchiveEvent setup = SetUpEvent(1781000000);
    const std::int64_t first = AddEvent(setup);
    ArchiveEvent review;
    review.Kind = "review";
    review.At = 1781000500;
    review.User = "bob";
    // Given already padded, unlike the set-up's "42".
    review.SerialNumber = "000000043";
    review.From = "2026-06-01 00:00:00";
    review.To = "2026-06-30 23:59:59";
    review.Meaning = "Approved";
    // A newline and a terminal escape sequence, which must be kept byte for byte.
    review.Comment = "line one\nline two\x1b[2J";
    review.Sha256 = std::string(64, 'a');
    const std::int64_t second = AddEvent(review);
    const std::int64_t entry = Add(TemperatureFile("Fridge", 42, {"4.0", "9.5"}));
    ArchiveEvent download;
    download.Kind = "download";
    download.At = 1781000600;
    download.SerialNumber = "42";
    download.EntryId = entry;
    AddEvent(download);

    std::vector<ArchiveEvent> events;
    std::string error;
    ASSERT_TRUE(archive->ListEvents({}, events, error)) << error;
    // Only the three events are listed, in the order they were added; the entry between them is
    // not an event.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Id, first);
    EXPECT_EQ(events[1].Id, second);
    EXPECT_EQ(events[0].SerialNumber, "000000042");
    EXPECT_EQ(events[0].SettingsBefore, setup.SettingsBefore);
    EXPECT_EQ(events[0].SettingsAfter, setup.SettingsAfter);
    EXPECT_EQ(events[0].Changes, setup.Changes);
    EXPECT_EQ(events[0].Reason, setup.Reason); // a bound parameter, kept as written
    EXPECT_EQ(events[0].LocalTime, setup.LocalTime);
    EXPECT_EQ(events[1].Comment, review.Comment);
    EXPECT_EQ(events[1].From, review.From);
    // The review names no entry, so its entry id is empty; the download event carries the id of
    // the entry it was filed with.
    EXPECT_FALSE(events[1].EntryId);
    EXPECT_EQ(events[2].EntryId, entry);
    EXPECT_EQ(events[0].RecordHash.size(), 64u);

    struct Case {
        const char* Name;
        ArchiveEventFilter Filter;
        std::size_t Count;
    };
    // The serial filter "42" matches both the set-up and the download, stored as 000000042, but
    // not the review's 000000043. The instant in the time filters falls between the set-up at
    // 1781000000 and the review at 1781000500, so two events fall after it and one before.
    const Case cases[] = {
        {"serial", {.SerialNumber = "42"}, 2},
        {"kind", {.Kind = "review"}, 1},
        {"entry", {.EntryId = entry}, 1},
        {"from UTC", {.From = "2026-06-09T10:20:00Z"}, 2}, // 1781000400
        {"to UTC", {.To = "2026-06-09T10:20:00Z"}, 1},
        {"serial and kind", {.SerialNumber = "000000042", .Kind = "setup"}, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(archive->ListEvents(c.Filter, events, error)) << c.Name << ": " << error;
        EXPECT_EQ(events.size(), c.Count) << c.Name;
    }
    // A time that cannot be read is refused, and the error quotes it.
    EXPECT_FALSE(archive->ListEvents({.From = "yesterday"}, events, error));
    EXPECT_NE(error.find("yesterday"), std::string::npos) << error;

    // The head counts every record in the one chain: 1 entry plus 3 events makes 4, and Head()
    // must agree with verify on both count and hash.
    const ArchiveVerifyReport report = Verify();
    EXPECT_TRUE(report.Mismatches.empty()) << Described(report);
    EXPECT_EQ(report.Entries, 1);
    EXPECT_EQ(report.Events, 3);
    EXPECT_EQ(report.Head.Records, 4);
    ArchiveHead head;
    ASSERT_TRUE(archive->Head(head, error)) << error;
    EXPECT_EQ(head.Records, report.Head.Records);
    EXPECT_EQ(head.Hash, report.Head.Hash);
}

// Name becomes the test's suffix; an empty string returned from Tamper stands for the head, which
// verify reports as a mismatch with an empty record.
struct TamperCase {
    const char* Name;
    // Changes the archive behind its back; returns the record verify must name.
    std::function<std::string(const std::string& address, Archive& archive)> Tamper;
};

class TamperTest : public ArchiveRecord, public ::testing::WithParamInterface<TamperCase> {};

// Each case starts from the seven records of FillMixed, which must verify clean first so that any
// mismatch afterwards comes from the change alone.
TEST_P(TamperTest, IsNamedByVerify)
{
    FillMixed();
    const ArchiveVerifyReport before = Verify();
    ASSERT_TRUE(before.Mismatches.empty()) << Described(before);
    ASSERT_EQ(before.Head.Records, 7);
    const std::string named = GetParam().Tamper(address, *archive);
    const ArchiveVerifyReport after = Verify();
    ASSERT_FALSE(after.Mismatches.empty()) << "nothing found";
    // When the record to be named is an event, verify must also report where the chain first
    // breaks.
    EXPECT_FALSE(after.FirstBreak.empty() && named.rfind("event", 0) == 0) << Described(after);
    bool found = false;
    for (const ArchiveMismatch& m : after.Mismatches)
        found = found || m.Record == named || (named.empty() && m.Record.empty());
    EXPECT_TRUE(found) << "expected " << (named.empty() ? "the head" : named) << " named:" << Described(after);
}

// A different, valid file, used to replace an entry's bytes with consistent ones.
std::string Other() { return TemperatureFile("Stranger", 77, {"5.0", "6.0"}); }

INSTANTIATE_TEST_SUITE_P(
    Stores, TamperTest,
    ::testing::Values(
        TamperCase{"SummaryColumnChanged",
                   [](const std::string& a, Archive&) {
                       // The stored bytes are unchanged, so the summary column no longer agrees
                       // with what they give.
                       ExecSql(a, "UPDATE downloads SET excursions = 0 WHERE id = 1");
                       return std::string("entry 1");
                   }},
        TamperCase{"SerialNumberChanged",
                   [](const std::string& a, Archive&) {
                       ExecSql(a, "UPDATE downloads SET serial_number = '000000099' WHERE id = 2");
                       return std::string("entry 2");
                   }},
        TamperCase{"TraceRowDeleted",
                   [](const std::string& a, Archive&) {
                       // Both the level rows and the trace rows of entry 3 are removed.
                       ExecSql(a, "DELETE FROM download_levels WHERE download_id = 3");
                       ExecSql(a, "DELETE FROM download_traces WHERE download_id = 3");
                       return std::string("entry 3");
                   }},
        TamperCase{"BytesAndDigestSwappedForAnotherFile",
                   [](const std::string& a, Archive&) {
                       // Bytes, digest and size are replaced together, so the bytes still match
                       // their digest; verify must name the entry some other way.
                       const std::string other = Other();
                       AlterStoredBytes(a, 2, CompressFileBytes(other));
                       ExecSql(a, "UPDATE downloads SET sha256 = '" + Sha256Hex(other) +
                                      "', file_bytes = " + std::to_string(other.size()) + " WHERE id = 2");
                       return std::string("entry 2");
                   }},
        TamperCase{"EventDeleted",
                   [](const std::string& a, Archive&) {
                       // Event 2 sat at position 3; entry 2 at position 4 now follows entry 1's
                       // event at 2 directly.
                       ExecSql(a, "DELETE FROM events WHERE id = 2");
                       return std::string("entry 2"); // the record after the gap
                   }},
        TamperCase{"EventInserted",
                   [](const std::string& a, Archive&) {
                       // Room made in the middle of the chain and a made-up set-up put there.
                       ExecSql(a, "UPDATE events SET chain_position = chain_position + 100 WHERE chain_position >= 5");
                       // Positions 5 and above move up 100, then down 99, a net step of one: 5
                       // becomes 105 and then 6, 7 becomes 107 and then 8, leaving position 5
                       // free.
                       ExecSql(a, "UPDATE downloads SET chain_position = chain_position + 100 WHERE chain_position >= 5");
                       ExecSql(a, "UPDATE events SET chain_position = chain_position - 99 WHERE chain_position > 100");
                       ExecSql(a, "UPDATE downloads SET chain_position = chain_position - 99 WHERE chain_position > 100");
                       // The inserted event continues from entry 2 at position 4 but gives a
                       // made-up hash of its own; as the fifth event row it gets id 5.
                       const std::string previous = QuerySql(a, "SELECT record_hash FROM downloads WHERE id = 2");
                       ExecSql(a, "INSERT INTO events (kind, at_utc, local_time, user_name, computer, program,"
                                  " serial_number, type_code, changes, reason, period_from, period_to, meaning,"
                                  " comment, sha256, chain_position, previous_hash, record_hash) VALUES ('setup',"
                                  " 1781000150, '', 'mallory', 'pc', 'vantrel 5.01', '000000042', 1, '', '', '', '',"
                                  " '', '', '', 5, '" + previous + "', '" + std::string(64, 'f') + "')");
                       return std::string("event 5");
                   }},
        TamperCase{"TwoEventsSwapped",
                   [](const std::string& a, Archive&) {
                       // Events 1 and 2 held positions 2 and 3; event 1 is parked at 1000 first,
                       // so the two never hold the same position at once.
                       ExecSql(a, "UPDATE events SET chain_position = 1000 WHERE id = 1");
                       ExecSql(a, "UPDATE events SET chain_position = 2 WHERE id = 2");
                       ExecSql(a, "UPDATE events SET chain_position = 3 WHERE id = 1");
                       return std::string("event 2");
                   }},
        TamperCase{"HashRecomputedWithoutTheChainAfter",
                   [](const std::string& a, Archive& archive) {
                       // The name changed and the row's own hash made to fit: the
                       // record after it no longer continues from it.
                       ExecSql(a, "UPDATE events SET reason = 'nothing to see' WHERE id = 3");
                       std::vector<ArchiveEvent> events;
                       std::string error;
                       EXPECT_TRUE(archive.ListEvents({}, events, error)) << error;
                       // Events are listed oldest first, so the third is event 3, already carrying
                       // the new reason.
                       const ArchiveEvent& e = events.at(2);
                       const std::string position = QuerySql(a, "SELECT chain_position FROM events WHERE id = 3");
                       const std::string previous = QuerySql(a, "SELECT previous_hash FROM events WHERE id = 3");
                       const std::string hash = ChainHash(CanonicalEvent(e, std::stoll(position)), previous);
                       ExecSql(a, "UPDATE events SET record_hash = '" + hash + "' WHERE id = 3");
                       return std::string("entry 3");
                   }},
        TamperCase{"LastRecordRemoved",
                   [](const std::string& a, Archive&) {
                       // Event 4 was last, at position 7; positions 1 to 6 still agree with each
                       // other.
                       ExecSql(a, "DELETE FROM events WHERE id = 4");
                       return std::string(); // only the head the archive noted shows it
                   }}),
    [](const testing::TestParamInfo<TamperCase>& p) { return std::string(p.param.Name); });

// The head is taken after two records, entry 1 and event 1, and must survive being formatted and
// parsed.
TEST_F(ArchiveRecord, AHeadNotedEarlierStillHoldsUntilARecordBeforeItIsAltered)
{
    Add(TemperatureFile("Fridge", 42, {"4.0", "9.5"}));
    AddEvent(SetUpEvent(1781000000));
    const ArchiveHead noted = Verify().Head; // as a report would print it
    ASSERT_EQ(noted.Records, 2);
    ArchiveHead parsed;
    std::string error;
    ASSERT_TRUE(ParseArchiveHead(FormatArchiveHead(noted), parsed, error)) << error;
    EXPECT_EQ(parsed.Hash, noted.Hash);
    // Malformed heads are refused: empty, a count without a hash, a short hash, a count that is
    // not a number, and a count of zero.
    for (const char* bad : {"", "2", "2:abc", "x:" "0000000000000000000000000000000000000000000000000000000000000000",
                            "0:0000000000000000000000000000000000000000000000000000000000000000"})
        EXPECT_FALSE(ParseArchiveHead(bad, parsed, error)) << bad;

    AddEvent(SetUpEvent(1781000100));
    Add(TemperatureFile("Freezer", 43, {"-18.0", "-19.0"}));
    // Records added after the noted head do not disturb it; verify finds the noted head inside the
    // longer chain and says so with SinceChecked.
    ArchiveVerifyReport later = Verify(&noted);
    EXPECT_TRUE(later.Mismatches.empty()) << Described(later);
    EXPECT_TRUE(later.SinceChecked);

    // The whole chain rewritten from the altered record on, every hash made
    // to fit: the archive looks sound by itself, but no longer continues from
    // the head noted outside it.
    ExecSql(address, "UPDATE events SET reason = 'rewritten' WHERE id = 1");
    std::vector<ArchiveEvent> events;
    ASSERT_TRUE(archive->ListEvents({}, events, error)) << error;
    std::string previous = QuerySql(address, "SELECT record_hash FROM downloads WHERE id = 1");
    const std::string first = ChainHash(CanonicalEvent(events[0], 2), previous);
    ExecSql(address, "UPDATE events SET record_hash = '" + first + "' WHERE id = 1");
    const std::string second = ChainHash(CanonicalEvent(events[1], 3), first);
    ExecSql(address, "UPDATE events SET previous_hash = '" + first + "', record_hash = '" + second + "' WHERE id = 2");
    ArchiveEntry freezer;
    ASSERT_TRUE(archive->Show(2, freezer, error)) << error;
    const std::string third = ChainHash(CanonicalEntry(freezer, 4), second);
    ExecSql(address, "UPDATE downloads SET previous_hash = '" + second + "', record_hash = '" + third + "' WHERE id = 2");
    // The head the archive keeps for itself is set to the new last hash, so it matches the
    // rewritten chain.
    ExecSql(address, "UPDATE vantrel_archive SET value = '" + third + "' WHERE name = 'chain_head'");
    const ArchiveVerifyReport alone = Verify();
    EXPECT_TRUE(alone.Mismatches.empty()) << Described(alone); // what verify cannot see by itself
    const ArchiveVerifyReport against = Verify(&noted);
    // The noted head was taken at two records, and position 2 now carries a different hash, so the
    // chain no longer continues from it and SinceChecked stays false.
    EXPECT_FALSE(against.Mismatches.empty());
    EXPECT_FALSE(against.SinceChecked);
}

// A download filed from the logger names the logger as its settings do, which
// the file's title need not: that is no fault of the entry.
TEST_F(ArchiveRecord, AnEntryNamedByTheLoggersSettingsVerifies)
{
    ArchiveDownload d;
    std::string error;
    ArchiveLoggerIdentity identity;
    identity.SerialNumber = "000000042";
    identity.Name = "Cold room by the door";
    identity.TypeCode = 1;
    // The identity names the logger differently from the file's title "Title".
    ASSERT_TRUE(PrepareArchiveDownload(TemperatureFile("Title", 42, {"4.0", "9.5"}), "f.txt",
                                       {"pc", "ann", 1700000000, "vantrel 5.01", "download"}, identity, d, error))
        << error;
    std::vector<ArchiveAddResult> results;
    ASSERT_TRUE(archive->Add({&d, 1}, results, error)) << error;
    const ArchiveVerifyReport report = Verify();
    EXPECT_TRUE(report.Mismatches.empty()) << Described(report);
    // Its figures are still checked against the bytes.
    ExecSql(address, "UPDATE downloads SET readings = 3 WHERE id = " + std::to_string(results[0].Id));
    EXPECT_FALSE(Verify().Mismatches.empty());
}

TEST_F(ArchiveRecord, AClockSetBackIsRecordedAndFlaggedNotRefused)
{
    // The second event is dated earlier than the first; it is still filed with a positive id, and
    // verify reports it as a note, not a mismatch.
    AddEvent(SetUpEvent(1781000000));
    const std::int64_t earlier = AddEvent(SetUpEvent(1780000000));
    EXPECT_GT(earlier, 0);
    const ArchiveVerifyReport report = Verify();
    EXPECT_TRUE(report.Mismatches.empty()) << Described(report);
    ASSERT_EQ(report.Notes.size(), 1u);
    EXPECT_NE(report.Notes[0].find("event " + std::to_string(earlier)), std::string::npos) << report.Notes[0];
    EXPECT_NE(report.Notes[0].find("clock"), std::string::npos) << report.Notes[0];
}

// Remakes the schema of the earlier version from a new archive.
void MakeVersion1(const std::string& address)
{
    ExecSql(address, "DROP INDEX downloads_chain");
    ExecSql(address, "ALTER TABLE downloads DROP COLUMN chain_position");
    ExecSql(address, "ALTER TABLE downloads DROP COLUMN previous_hash");
    ExecSql(address, "ALTER TABLE downloads DROP COLUMN record_hash");
    ExecSql(address, "ALTER TABLE downloads DROP COLUMN summary_rule");
    ExecSql(address, "DROP TABLE events");
    ExecSql(address, "DELETE FROM vantrel_archive WHERE name IN ('chain_records', 'chain_head')");
    SetSchemaVersion(address, 1);
}

TEST_F(ArchiveRecord, AnEarlierArchiveIsUpgradedWithItsEntriesChainedInIdOrder)
{
    const std::int64_t a = Add(TemperatureFile("Fridge", 42, {"4.0", "9.5"}));
    const std::int64_t b = Add(TemperatureFile("Freezer", 43, {"-18.0", "-19.0"}));
    // The archive is closed so nothing holds the old schema open while it is changed.
    archive.reset();
    MakeVersion1(address);
    const bool postgres = address.rfind("postgres", 0) == 0;
    std::string error;
    std::string notice;
    // The PostgreSQL store refuses an old schema under Create and Existing alike, names the
    // upgrade command, and leaves the version at 1; only Upgrade mode changes it. The other store
    // upgrades on an Existing open and keeps a copy of the old archive beside it.
    if (postgres) {
        // Shared by computers that may run the earlier version: only when asked.
        for (ArchiveOpenMode mode : {ArchiveOpenMode::Create, ArchiveOpenMode::Existing}) {
            EXPECT_FALSE(OpenArchive(address, error, mode));
            EXPECT_NE(error.find("vantrel archive upgrade"), std::string::npos) << error;
        }
        EXPECT_EQ(QuerySql(address, "SELECT value FROM vantrel_archive WHERE name = 'version'"), "1");
        archive = OpenArchive(address, error, ArchiveOpenMode::Upgrade, &notice);
    } else {
        archive = OpenArchive(address, error, ArchiveOpenMode::Existing, &notice);
        const std::string copy = address + ".version-1-copy";
        EXPECT_NE(notice.find(copy), std::string::npos) << notice;
        // The copy is the earlier archive, whole, for an earlier program.
        EXPECT_EQ(QuerySql(copy, "SELECT value FROM vantrel_archive WHERE name = 'version'"), "1");
        EXPECT_EQ(QuerySql(copy, "SELECT COUNT(*) FROM downloads"), "2");
    }
    ASSERT_TRUE(archive) << error;
    EXPECT_NE(notice.find("upgraded"), std::string::npos) << notice;
    EXPECT_EQ(QuerySql(address, "SELECT value FROM vantrel_archive WHERE name = 'version'"), "2");
    // Upgraded entries are chained in id order, a at 1 and b at 2.
    EXPECT_EQ(QuerySql(address, "SELECT chain_position FROM downloads WHERE id = " + std::to_string(a)), "1");
    EXPECT_EQ(QuerySql(address, "SELECT chain_position FROM downloads WHERE id = " + std::to_string(b)), "2");
    std::vector<ArchiveEvent> events;
    ASSERT_TRUE(archive->ListEvents({}, events, error)) << error;
    // The upgrade files one event of its own, at position 3, so one more set-up brings the head to
    // 4 records.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, "upgrade");
    AddEvent(SetUpEvent(1781000000));
    const ArchiveVerifyReport report = Verify();
    EXPECT_TRUE(report.Mismatches.empty()) << Described(report);
    EXPECT_EQ(report.Head.Records, 4);
}

// A humidity logger's file whose second humidity reading is "SUSPEND": the
// earlier version summarised it as 0 %rh, today's as a missing reading.
const std::string kHumidityWithSuspend =
    "Lab,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Humidity(%rh),High Alarm rh,dew point(\xB0" "C),"
    "Serial Number\r\n"
    "1,06/25/2009 10:00:00,21.5,30.0,10.0,50.0,80.0,10.8,000000042\r\n"
    "2,06/25/2009 11:00:00,21.0,30.0,10.0,SUSPEND,80.0,Error\r\n"
    "3,06/25/2009 12:00:00,22.25,30.0,10.0,60.0,80.0,14.4\r\n";

// Entries kept by the earlier version are checked by the rule their summaries
// were made under: untouched, they are not named as altered; their rule or a
// figure changed behind the archive's back is named.
TEST_F(ArchiveRecord, AnEntrySummarisedByTheEarlierRuleVerifiesByThatRule)
{
    ArchiveDownload earlier;
    std::string error;
    // The trailing 1 prepares the download under the earlier summary rule.
    ASSERT_TRUE(PrepareArchiveDownload(kHumidityWithSuspend, "lab.txt", {"pc", "ann", 1700000000, "vantrel 5.01",
                                                                          "import"},
                                       {}, earlier, error, 1))
        << error;
    ArchiveDownload today = Prepared(kHumidityWithSuspend);
    ASSERT_EQ(earlier.Entry.Traces.size(), today.Entry.Traces.size());
    std::size_t humidity = 0;
    while (humidity < today.Entry.Traces.size() && today.Entry.Traces[humidity].Units != "%rh")
        ++humidity;
    ASSERT_LT(humidity, today.Entry.Traces.size());
    // The two rules differ on this file, or the test shows nothing.
    EXPECT_EQ(earlier.Entry.Traces[humidity].Missing, 0);
    EXPECT_EQ(today.Entry.Traces[humidity].Missing, 1);
    // Picks the humidity trace row of one entry; the download id is appended at each use.
    const std::string trace = " WHERE position = " + std::to_string(humidity) + " AND download_id = ";

    std::vector<ArchiveAddResult> results;
    ASSERT_TRUE(archive->Add({&earlier, 1}, results, error)) << error;
    const std::string id = std::to_string(results.at(0).Id);
    archive.reset();
    MakeVersion1(address);
    std::string notice;
    // After the schema is taken back to version 1 and upgraded, the entry filed under the earlier
    // rule must be marked as summarised by rule 1.
    archive = OpenArchive(address, error, ArchiveOpenMode::Upgrade, &notice);
    ASSERT_TRUE(archive) << error;
    EXPECT_EQ(QuerySql(address, "SELECT summary_rule FROM downloads WHERE id = " + id), "1");
    // Filed now, by today's rule.
    Add(TemperatureFile("Freezer", 43, {"-18.0", "-19.0"}));
    EXPECT_EQ(QuerySql(address, "SELECT MAX(summary_rule) FROM downloads"), "2");
    const ArchiveVerifyReport clean = Verify();
    EXPECT_TRUE(clean.Mismatches.empty()) << Described(clean);

    struct Change {
        std::string Name;
        std::string Sql;
    };
    // Each change makes the stored summary disagree with the rule it names: rule 2 would give a
    // missing count of 1, rule 7 is unknown, rule 1 gives 0 missing, and rule 1 counts SUSPEND as
    // 0, so the stored minimum cannot be 50.0.
    const std::vector<Change> changes{
        {"rule", "UPDATE downloads SET summary_rule = 2 WHERE id = " + id},
        {"unknown rule", "UPDATE downloads SET summary_rule = 7 WHERE id = " + id},
        {"missing", "UPDATE download_traces SET missing = 1" + trace + id},
        {"minimum", "UPDATE download_traces SET min_value = 50.0" + trace + id},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.Name);
        // The three values are saved before each change and all three are written back after it,
        // so every change starts from the clean entry and differs from it in one thing only.
        const std::string rule = QuerySql(address, "SELECT summary_rule FROM downloads WHERE id = " + id);
        const std::string missing = QuerySql(address, "SELECT missing FROM download_traces" + trace + id);
        const std::string minimum = QuerySql(address, "SELECT min_value FROM download_traces" + trace + id);
        ExecSql(address, change.Sql);
        const ArchiveVerifyReport report = Verify();
        bool named = false;
        for (const ArchiveMismatch& m : report.Mismatches)
            named = named || m.Record == "entry " + id;
        EXPECT_TRUE(named) << Described(report);
        ExecSql(address, "UPDATE downloads SET summary_rule = " + rule + " WHERE id = " + id);
        ExecSql(address, "UPDATE download_traces SET missing = " + missing + ", min_value = " + minimum + trace + id);
        const ArchiveVerifyReport restored = Verify();
        EXPECT_TRUE(restored.Mismatches.empty()) << Described(restored);
    }
}

TEST_F(ArchiveRecord, ReadingNeverMakesAnArchive)
{
    // The fixture's archive is closed before any other archive is opened.
    archive.reset();
    const std::string nowhere = FreshArchiveAddress();
    std::string error;
    // An Existing open of an address with no archive fails with this message and makes nothing, as
    // the second attempt shows; only Create makes one.
    EXPECT_FALSE(OpenArchive(nowhere, error, ArchiveOpenMode::Existing));
    EXPECT_NE(error.find("there is no archive at"), std::string::npos) << error;
    EXPECT_FALSE(OpenArchive(nowhere, error, ArchiveOpenMode::Existing)); // still none
    EXPECT_TRUE(OpenArchive(nowhere, error, ArchiveOpenMode::Create)) << error;
    EXPECT_TRUE(OpenArchive(nowhere, error, ArchiveOpenMode::Existing)) << error;
}

TEST_F(ArchiveRecord, ABrokenSchemaIsRefused)
{
    Add(TemperatureFile("Fridge", 42, {"4.0", "9.5"}));
    archive.reset();
    std::string error;
    SetSchemaVersion(address, 2);
    // A version that does not read fully as a number is refused, and the error quotes it.
    ExecSql(address, "UPDATE vantrel_archive SET value = '2abc' WHERE name = 'version'");
    EXPECT_FALSE(OpenArchive(address, error));
    EXPECT_NE(error.find("2abc"), std::string::npos) << error;
    ExecSql(address, "UPDATE vantrel_archive SET value = '2' WHERE name = 'version'");
    // With the version sound again, a missing events table is refused and named; the refusals
    // leave the one download in place.
    ExecSql(address, "DROP TABLE events");
    EXPECT_FALSE(OpenArchive(address, error));
    EXPECT_NE(error.find("events"), std::string::npos) << error;
    EXPECT_EQ(QuerySql(address, "SELECT COUNT(*) FROM downloads"), "1");
}

// Two processes filing downloads and events into one archive at once make one
// unbroken chain and lose nothing.
TEST_F(ArchiveRecord, TwoProcessesAddingAtOnceMakeOneChain)
{
    // The fixture's archive is closed, so only the child processes write; each opens its own
    // archive and returns false on the first failure, with the error set.
    archive.reset();
    constexpr int kProcesses = 2;
    constexpr int kRounds = 25;
    WriteFromProcessesAtOnce(address, kProcesses, [](Archive& own, int p, std::string& error) {
        for (int i = 0; i < kRounds; ++i) {
            // Each round each process files its own download, with a serial unique to process and
            // round, such as 1003 for process 0 in round 3, and a "Shared" download identical in
            // both processes for that round.
            std::vector<ArchiveDownload> downloads{Prepared(TemperatureFile("Own", 1000 * (p + 1) + i, {"1.0", "2.0"})),
                                                   Prepared(TemperatureFile("Shared", i, {"1.0", "2.0"}))};
            std::vector<ArchiveAddResult> results;
            std::int64_t id = 0;
            if (!own.Add(downloads, results, error) ||
                !own.AddEvent(SetUpEvent(1781000000 + i, std::to_string(p + 1)), id, error))
                return false;
        }
        return true;
    });
    std::string error;
    archive = OpenArchive(address, error);
    ASSERT_TRUE(archive) << error;
    const ArchiveVerifyReport report = Verify();
    EXPECT_TRUE(report.Mismatches.empty()) << Described(report);
    // 25 rounds of 2 own entries plus 25 shared entries make 75: the two identical shared
    // downloads of a round end up as one entry. Each process adds one event per round, making 50
    // events and 125 records in the chain.
    EXPECT_EQ(report.Entries, kRounds * (kProcesses + 1));
    EXPECT_EQ(report.Events, kRounds * kProcesses);
    EXPECT_EQ(report.Head.Records, report.Entries + report.Events);
}

} // namespace
