// The archive's interface, the same tests against each store.

#include "archive/archive.h"
#include "archive/archive_address.h"
#include "archive/archive_codec.h"
#include "archive_backend.h"
#include "archive_fixtures.h"
#include "writers_at_once.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

ArchiveOrigin Origin(std::int64_t at = 1700000000)
{
    return {"bench-pc", "ann", at, "vantrel 5.01", "import"};
}

ArchiveDownload Prepared(const std::string& bytes, const std::string& name = "f.txt")
{
    ArchiveDownload d;
    std::string error;
    EXPECT_TRUE(PrepareArchiveDownload(bytes, name, Origin(), {}, d, error)) << error;
    return d;
}

// A verify report in words, for a failing test's message.
std::string Described(const ArchiveVerifyReport& report)
{
    std::string text;
    for (const ArchiveMismatch& m : report.Mismatches)
        text += "\n" + m.Record + ": " + m.Reason;
    return text;
}

class ArchiveContract : public ::testing::Test {
protected:
    void SetUp() override
    {
        address = FreshArchiveAddress();
        if (address.empty())
            GTEST_SKIP() << "postgres-archive: SKIPPED, no PostgreSQL server programs under /usr/lib/postgresql";
        archive = Open();
    }
    std::unique_ptr<Archive> Open()
    {
        std::string error;
        auto a = OpenArchive(address, error);
        EXPECT_TRUE(a) << error;
        return a;
    }
    std::int64_t Add(const std::string& bytes, bool expectAdded = true)
    {
        std::vector<ArchiveDownload> batch{Prepared(bytes)};
        std::vector<ArchiveAddResult> results;
        std::string error;
        EXPECT_TRUE(archive->Add(batch, results, error)) << error;
        EXPECT_EQ(results.at(0).Added, expectAdded);
        return results.at(0).Id;
    }
    std::vector<ArchiveEntry> List(const ArchiveFilter& filter = {})
    {
        std::vector<ArchiveEntry> entries;
        std::string error;
        EXPECT_TRUE(archive->List(filter, entries, error)) << error;
        return entries;
    }

    std::string address;
    std::unique_ptr<Archive> archive;
};

TEST_F(ArchiveContract, KeepsWhatTheFileSays)
{
    // A warm spell of two readings above -15, a missing reading, then one below -25.
    const std::string file = TemperatureFile("Freezer", 42, {"-18.0", "-12.0", "-14.0", "-18.0", "SUSPEND", "-26.5"});
    const std::int64_t id = Add(file);
    ArchiveEntry e;
    std::string error;
    ASSERT_TRUE(archive->Show(id, e, error)) << error;
    EXPECT_EQ(e.Sha256, Sha256Hex(file));
    EXPECT_EQ(e.FileBytes, static_cast<std::int64_t>(file.size()));
    EXPECT_EQ(e.SerialNumber, "000000042");
    EXPECT_EQ(e.LoggerName, "Freezer");
    EXPECT_EQ(e.LoggerType, "temperature");
    EXPECT_EQ(e.FirstReading, "2009-06-15 23:55:00");
    EXPECT_EQ(e.LastReading, "2009-06-16 00:45:00");
    EXPECT_EQ(e.Interval, 600);
    EXPECT_EQ(e.Readings, 6);
    EXPECT_EQ(e.Missing, 1);
    EXPECT_EQ(e.Excursions, 2);
    EXPECT_EQ(e.Origin.Computer, "bench-pc");
    EXPECT_EQ(e.Origin.User, "ann");
    EXPECT_EQ(e.Origin.At, 1700000000);
    EXPECT_EQ(e.Origin.Program, "vantrel 5.01");
    ASSERT_EQ(e.Traces.size(), 1u);
    const ArchiveTraceSummary& t = e.Traces[0];
    EXPECT_EQ(t.Name, "Celsius");
    EXPECT_EQ(t.Units, "\xC2\xB0" "C");
    EXPECT_EQ(t.Readings, 5);
    EXPECT_EQ(t.Missing, 1);
    EXPECT_EQ(t.Min, -26.5);
    EXPECT_EQ(t.Max, -12.0);
    ASSERT_TRUE(t.Mean);
    EXPECT_NEAR(*t.Mean, -17.7, 1e-9);
    ASSERT_EQ(t.Levels.size(), 2u);
    EXPECT_EQ(t.Levels[0].Label, "High Alarm");
    EXPECT_EQ(t.Levels[0].Level, -15.0);
    EXPECT_EQ(t.Levels[0].Excursions, 1);
    EXPECT_EQ(t.Levels[0].SecondsBeyond, 1200);
    EXPECT_EQ(t.Levels[1].Label, "Low Alarm");
    EXPECT_FALSE(t.Levels[1].Above);
    EXPECT_EQ(t.Levels[1].Level, -25.0);
    EXPECT_EQ(t.Levels[1].Excursions, 1);
}

TEST_F(ArchiveContract, TheSameFileIsOneEntry)
{
    const std::string file = TemperatureFile("Fridge", 7, {"4.0", "5.0"});
    const std::int64_t id = Add(file);
    EXPECT_EQ(Add(file, false), id);
    // Twice in one batch, beside a new file.
    const std::string other = TemperatureFile("Fridge", 7, {"4.0", "6.0"});
    std::vector<ArchiveDownload> batch{Prepared(file), Prepared(other), Prepared(other)};
    std::vector<ArchiveAddResult> results;
    std::string error;
    ASSERT_TRUE(archive->Add(batch, results, error)) << error;
    EXPECT_EQ(results[0].Id, id);
    EXPECT_FALSE(results[0].Added);
    EXPECT_TRUE(results[1].Added != results[2].Added);
    EXPECT_EQ(results[1].Id, results[2].Id);
    EXPECT_EQ(List().size(), 2u);
}

TEST_F(ArchiveContract, GetGivesBackTheSameBytes)
{
    // CR LF, a code page 1252 byte and no final line end: nothing may be normalised.
    std::string file = TemperatureFile("Cold \xE9t\xE9", 9, {"-20.0", "-21.0", "-22.5"});
    file.resize(file.size() - 2);
    const std::int64_t id = Add(file);
    std::string bytes;
    std::string error;
    ASSERT_TRUE(archive->Get(id, bytes, error)) << error;
    EXPECT_EQ(bytes, file);
    EXPECT_FALSE(archive->Get(id + 100, bytes, error));
    EXPECT_NE(error.find(std::to_string(id + 100)), std::string::npos) << error;
}

TEST_F(ArchiveContract, ListFilters)
{
    const std::int64_t freezer = Add(TemperatureFile("Freezer 1", 42, {"-18.0", "-10.0"}, 600, 0));
    const std::int64_t fridge = Add(TemperatureFile("fridge_a", 43, {"-18.0", "-19.0"}, 600, 30));
    const std::int64_t later = Add(TemperatureFile("FREEZER 1", 42, {"-18.0", "-19.0"}, 600, 60));
    auto ids = [&](const ArchiveFilter& f) {
        std::vector<std::int64_t> found;
        for (const ArchiveEntry& e : List(f))
            found.push_back(e.Id);
        return found;
    };
    using Ids = std::vector<std::int64_t>;
    EXPECT_EQ(ids({}), (Ids{freezer, fridge, later}));
    EXPECT_EQ(ids({.SerialNumber = "42"}), (Ids{freezer, later}));
    EXPECT_EQ(ids({.SerialNumber = "000000043"}), (Ids{fridge}));
    EXPECT_EQ(ids({.NameContains = "freezer"}), (Ids{freezer, later}));
    // "_" is a character like any other, not a wildcard.
    EXPECT_EQ(ids({.NameContains = "e_a"}), (Ids{fridge}));
    EXPECT_EQ(ids({.NameContains = "r_1"}), Ids{});
    EXPECT_EQ(ids({.From = "2009-07-15 00:00:00"}), (Ids{fridge, later}));
    EXPECT_EQ(ids({.To = "2009-07-16 00:00:00"}), (Ids{freezer, fridge}));
    EXPECT_EQ(ids({.From = "2009-06-16 00:00:00", .To = "2009-07-14 00:00:00"}), (Ids{freezer}));
    EXPECT_EQ(ids({.WithExcursions = true}), (Ids{freezer}));
    EXPECT_EQ(ids({.SerialNumber = "42", .WithExcursions = true}), (Ids{freezer}));

    std::vector<ArchiveLogger> loggers;
    std::string error;
    ASSERT_TRUE(archive->ListLoggers(loggers, error)) << error;
    ASSERT_EQ(loggers.size(), 2u);
    EXPECT_EQ(loggers[0].SerialNumber, "000000042");
    EXPECT_EQ(loggers[0].LoggerName, "FREEZER 1");
    EXPECT_EQ(loggers[0].Downloads, 2);
    EXPECT_EQ(loggers[1].Downloads, 1);
}

// Logger names are code page 1252: their letters beyond ASCII match in either
// case on every store, whatever the database's own lower() knows.
TEST_F(ArchiveContract, NamesMatchInEitherCaseAcrossCodePage1252)
{
    const std::int64_t cold = Add(TemperatureFile("K\xFChlraum", 1, {"4.0", "4.5"}));
    const std::int64_t deep = Add(TemperatureFile("TIEFK\xDCHLER", 2, {"-18.0", "-19.0"}));
    const std::int64_t works = Add(TemperatureFile("\x8C" "UVRE \x8A" "t\xE9", 3, {"4.0", "4.5"}));
    auto ids = [&](const std::string& name) {
        std::vector<std::int64_t> found;
        for (const ArchiveEntry& e : List({.NameContains = name}))
            found.push_back(e.Id);
        return found;
    };
    using Ids = std::vector<std::int64_t>;
    EXPECT_EQ(ids("K\xC3\x9CHL"), (Ids{cold, deep}));      // "KÜHL"
    EXPECT_EQ(ids("k\xC3\xBChl"), (Ids{cold, deep}));      // "kühl"
    EXPECT_EQ(ids("\xC5\x93uvre \xC5\xA1T\xC3\x89"), (Ids{works})); // "œuvre šTÉ"
    EXPECT_EQ(ids("kuhl"), Ids{}); // a letter's case is ignored, not its accent

    std::vector<ArchiveEntry> entries;
    std::string error;
    EXPECT_FALSE(archive->List({.NameContains = std::string(100000, 'a')}, entries, error));
    EXPECT_NE(error.find("longer than"), std::string::npos) << error;
}

TEST_F(ArchiveContract, VerifyNamesAnEntryAlteredBehindItsBack)
{
    const std::int64_t good = Add(TemperatureFile("A", 1, {"1.0", "2.0"}));
    const std::int64_t swapped = Add(TemperatureFile("B", 2, {"1.0", "2.0"}));
    const std::int64_t garbled = Add(TemperatureFile("C", 3, {"1.0", "2.0"}));
    // One entry's bytes replaced by another file of the same length, one by noise.
    AlterStoredBytes(address, swapped, CompressFileBytes(TemperatureFile("X", 2, {"1.0", "2.0"})));
    AlterStoredBytes(address, garbled, "not compressed at all");
    ArchiveVerifyReport report;
    std::string error;
    std::int64_t lastDone = 0;
    ASSERT_TRUE(archive->Verify(report, error, nullptr, [&](std::int64_t done, std::int64_t) { lastDone = done; }))
        << error;
    const std::vector<ArchiveMismatch>& mismatches = report.Mismatches;
    EXPECT_EQ(lastDone, 3);
    ASSERT_EQ(mismatches.size(), 2u) << Described(report);
    EXPECT_EQ(mismatches[0].Id, swapped);
    EXPECT_EQ(mismatches[1].Id, garbled);
    std::string bytes;
    EXPECT_TRUE(archive->Get(good, bytes, error)) << error;
    EXPECT_FALSE(archive->Get(swapped, bytes, error));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(ArchiveContract, ReopeningKeepsEverything)
{
    const std::int64_t id = Add(TemperatureFile("A", 1, {"1.0", "2.0"}));
    archive.reset();
    archive = Open();
    ASSERT_TRUE(archive);
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0].Id, id);
}

TEST_F(ArchiveContract, ADatabaseOfAnotherSchemaIsLeftAlone)
{
    archive.reset();
    const std::string other = FreshArchiveAddress();
    CreateForeignTable(other);
    std::string error;
    EXPECT_FALSE(OpenArchive(other, error));
    EXPECT_NE(error.find("not a Vantrel archive"), std::string::npos) << error;
    // The other program's table is still there, and still refused.
    EXPECT_FALSE(OpenArchive(other, error));
}

TEST_F(ArchiveContract, ANewerSchemaIsRefused)
{
    Add(TemperatureFile("A", 1, {"1.0", "2.0"}));
    archive.reset();
    SetSchemaVersion(address, kArchiveSchemaVersion + 1);
    std::string error;
    EXPECT_FALSE(OpenArchive(address, error));
    EXPECT_NE(error.find("newer version"), std::string::npos) << error;
}

// Two processes add the same files and files of their own at once, in
// several batches: every file is kept once and none is lost.
TEST_F(ArchiveContract, ConcurrentAddsLoseNothingAndMakeNoDuplicate)
{
    archive.reset();
    constexpr int kProcesses = 2;
    constexpr int kShared = 60;
    constexpr int kOwn = 30;
    WriteFromProcessesAtOnce(address, kProcesses, [](Archive& own, int p, std::string& error) {
        for (int batch = 0; batch < 6; ++batch) {
            std::vector<ArchiveDownload> downloads;
            for (int i = batch * 10; i < batch * 10 + 10; ++i)
                downloads.push_back(Prepared(TemperatureFile("Shared", i, {"1.0", "2.0"})));
            for (int i = batch * 5; i < batch * 5 + 5; ++i)
                downloads.push_back(Prepared(TemperatureFile("Own", 1000 * (p + 1) + i, {"1.0", "2.0"})));
            std::vector<ArchiveAddResult> results;
            if (!own.Add(downloads, results, error))
                return false;
        }
        return true;
    });
    archive = Open();
    ASSERT_TRUE(archive);
    const std::vector<ArchiveEntry> entries = List();
    std::set<std::string> hashes;
    for (const ArchiveEntry& e : entries)
        hashes.insert(e.Sha256);
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(kShared + kProcesses * kOwn));
    EXPECT_EQ(hashes.size(), entries.size());
    ArchiveVerifyReport report;
    std::string error;
    ASSERT_TRUE(archive->Verify(report, error)) << error;
    EXPECT_TRUE(report.Mismatches.empty()) << Described(report);
}

} // namespace
