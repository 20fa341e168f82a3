// vantrel archive review: a review of one download names the download and its
// SHA-256; a review of a period names the logger, the period and the digest of
// the downloads it covers, so one more or one fewer download makes another
// digest. The reviewer's words are kept as given and printed escaped; nothing
// is recorded for what does not exist.

#include "archive/archive.h"
#include "archive/archive_event.h"
#include "cli/vantrel_tool.h"
#include "readings_stats/file_digest.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Download builds one logger file as text: a header row, then three readings numbered 1 to 3 at
// 10:00:00, 10:01:00 and 10:02:00 on 06/<day>/2009. Each row ends in CR LF, which the binary write
// in Write keeps as given.
std::string Download(const std::string& serial, const std::string& day, double first)
{
    std::string file = "Fridge,Time,Celsius(\xB0" "C),Serial Number\r\n";
    for (int i = 0; i < 3; ++i) {
        // std::to_string of a double prints six decimals, so substr(0, 4) keeps "5.00" for first
        // 5.0, then "6.00" and "7.00". The minute digit is the loop index, so it only reads as a
        // minute while there are at most ten rows.
        file += std::to_string(i + 1) + ",06/" + day + "/2009 10:0" + std::to_string(i) + ":00," +
                std::to_string(first + i).substr(0, 4);
        // Only the first row carries the serial number column; the other rows end right after the
        // reading.
        file += i == 0 ? "," + serial + "\r\n" : "\r\n";
    }
    return file;
}

// Each test imports the same four downloads into an archive of its own, then runs review commands
// against it through the tool.
class Review : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and the test name make the directory unique per test, so tests run in
        // parallel do not share an archive.
        dir = fs::temp_directory_path() / ("vantrel-review-" + std::to_string(::getpid()) + "-" + name);
        // Anything left from an earlier run under the same name is removed first, so the archive
        // starts empty.
        fs::remove_all(dir);
        fs::create_directories(dir / "files");
        // The tool finds its archive through these variables; Open expects it at
        // data/vantrel/archive.sqlite3 under this directory.
        environment["XDG_DATA_HOME"] = (dir / "data").string();
        environment["XDG_STATE_HOME"] = (dir / "state").string();
        // Three downloads of logger 42 on three days, one of logger 7.
        Write("a.txt", Download("000000042", "20", 5.0));
        Write("b.txt", Download("000000042", "21", 6.0));
        Write("c.txt", Download("000000042", "22", 7.0));
        Write("d.txt", Download("000000007", "21", 8.0));
        // Imports run in the order a, b, c, d; the period test asserts that b's id is below c's
        // before it relies on that order.
        for (const char* f : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
            const ToolResult r = Run({"archive", "import", (dir / "files" / f).string()});
            ASSERT_EQ(r.Code, 0) << r.Err;
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / "files" / name, std::ios::binary) << bytes;
    }
    ToolResult Run(std::vector<std::string> args) { return RunTool(std::move(args), environment); }
    // EXPECT rather than ASSERT, so a failed open is reported and the caller gets null; Reviews
    // and Entry both check for it.
    std::unique_ptr<Archive> Open()
    {
        std::string error;
        std::unique_ptr<Archive> archive = OpenArchive((dir / "data" / "vantrel" / "archive.sqlite3").string(), error);
        EXPECT_TRUE(archive) << error;
        return archive;
    }
    // Returns only events of kind "review", and an empty list when the archive cannot be opened.
    std::vector<ArchiveEvent> Reviews()
    {
        std::vector<ArchiveEvent> events;
        std::string error;
        ArchiveEventFilter filter;
        filter.Kind = "review";
        if (const auto archive = Open()) {
            EXPECT_TRUE(archive->ListEvents(filter, events, error)) << error;
        }
        return events;
    }
    // Lists every entry with an empty filter and returns the first one whose file name matches.
    // With no match, it records a failure and returns a default entry.
    ArchiveEntry Entry(const std::string& fileName)
    {
        std::vector<ArchiveEntry> entries;
        std::string error;
        if (const auto archive = Open()) {
            EXPECT_TRUE(archive->List({}, entries, error)) << error;
        }
        for (const ArchiveEntry& e : entries)
            if (e.FileName == fileName)
                return e;
        ADD_FAILURE() << "no entry " << fileName;
        return {};
    }

    fs::path dir;
    ToolEnvironment environment;
};

} // namespace

TEST_F(Review, OfADownloadNamesItAndItsDigestAndKeepsTheWordsAsGiven)
{
    const ArchiveEntry b = Entry("b.txt");
    const ToolResult r = Run({"archive", "review", std::to_string(b.Id), "--meaning", "Approved", "--comment",
                              "checked\nagainst \x1b[2Jthe chart"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // One line, the words escaped: a comment can neither add a line nor drive the terminal.
    EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 1) << r.Out;
    EXPECT_EQ(r.Out.find('\x1b'), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("Approved"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(b.Sha256), std::string::npos) << r.Out;

    const std::vector<ArchiveEvent> reviews = Reviews();
    ASSERT_EQ(reviews.size(), 1u);
    const ArchiveEvent& e = reviews[0];
    EXPECT_EQ(e.EntryId, b.Id);
    EXPECT_EQ(e.Sha256, b.Sha256);
    EXPECT_EQ(e.SerialNumber, "000000042");
    EXPECT_EQ(e.Meaning, "Approved");
    // The stored comment keeps the newline and the escape byte exactly as given; only the printed
    // form is escaped.
    EXPECT_EQ(e.Comment, "checked\nagainst \x1b[2Jthe chart");
    EXPECT_FALSE(e.User.empty());
    EXPECT_GT(e.At, 0);
}

TEST_F(Review, OfAPeriodNamesTheDigestOfTheDownloadsItCovers)
{
    // The period runs from 06/21 00:00 to 06/22 23:59. It covers b (21st) and c (22nd) at 10:00 to
    // 10:02, but not a (20th) or d (serial 7). "42" is given short, yet the stored serial is the
    // full "000000042".
    const ToolResult r = Run({"archive", "review", "--serial", "42", "--from", "2009-06-21 00:00", "--to",
                              "2009-06-22 23:59", "--meaning", "Reviewed"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const std::vector<ArchiveEvent> reviews = Reviews();
    ASSERT_EQ(reviews.size(), 1u);
    const ArchiveEvent& e = reviews[0];
    EXPECT_FALSE(e.EntryId);
    EXPECT_EQ(e.SerialNumber, "000000042");
    // Times given to the minute are stored with ":00" seconds.
    EXPECT_EQ(e.From, "2009-06-21 00:00:00");
    EXPECT_EQ(e.To, "2009-06-22 23:59:00");
    // b and c, in the order of their ids; not a (before), not d (another logger).
    const ArchiveEntry b = Entry("b.txt");
    const ArchiveEntry c = Entry("c.txt");
    ASSERT_LT(b.Id, c.Id);
    // The period digest is the SHA-256 hex of each covered download's SHA-256 followed by a
    // newline, taken in id order.
    EXPECT_EQ(e.Sha256, Sha256Hex(b.Sha256 + "\n" + c.Sha256 + "\n"));
    EXPECT_NE(r.Out.find("2 downloads"), std::string::npos) << r.Out;
}

TEST_F(Review, NothingIsRecordedForWhatIsNotThere)
{
    // Args is a full command line; Code is its expected exit status.
    struct Case {
        std::vector<std::string> Args;
        int Code;
    };
    // The cases: Exit 1 is for an id, period or serial with nothing in it. Exit 2 is for a missing
    // or empty --meaning, --from with an id, --from without --to, or --from after --to.
    const std::vector<Case> cases{
        {{"archive", "review", "999", "--meaning", "Reviewed"}, 1},
        {{"archive", "review", "--serial", "42", "--from", "2010-01-01 00:00", "--to", "2010-01-02 00:00", "--meaning",
          "Reviewed"},
         1},
        {{"archive", "review", "--serial", "99", "--from", "2009-06-01 00:00", "--to", "2009-06-30 00:00", "--meaning",
          "Reviewed"},
         1},
        {{"archive", "review", "1"}, 2},
        {{"archive", "review", "1", "--meaning", ""}, 2},
        {{"archive", "review", "1", "--from", "2009-06-01 00:00", "--meaning", "Reviewed"}, 2},
        {{"archive", "review", "--serial", "42", "--from", "2009-06-01 00:00", "--meaning", "Reviewed"}, 2},
        {{"archive", "review", "--serial", "42", "--from", "2009-06-30 00:00", "--to", "2009-06-01 00:00",
          "--meaning", "Reviewed"},
         2},
    };
    for (const Case& c : cases) {
        const ToolResult r = Run(c.Args);
        EXPECT_EQ(r.Code, c.Code) << ::testing::PrintToString(c.Args) << "\n" << r.Err;
        // Every refusal, whichever code it ends in, must explain itself on stderr.
        EXPECT_FALSE(r.Err.empty());
    }
    // No case, successful or not, may leave a review event behind.
    EXPECT_TRUE(Reviews().empty());
}
