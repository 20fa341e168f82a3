// vantrel archive: import, list, show, get and verify through the tool, on an
// SQLite archive chosen by --archive or VANTREL_ARCHIVE.

#include "archive/archive.h"
#include "cli/vantrel_tool.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Result = ToolResult;

void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Download(const std::string& name, int serial, const std::string& second)
{
    char serialText[16];
    std::snprintf(serialText, sizeof serialText, "%09d", serial);
    return name + ",Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n" +
           "1,06/15/2009 23:55:00,4.0,8.0,2.0," + serialText + "\r\n" + "2,06/16/2009 00:05:00," + second +
           ",8.0,2.0\r\n";
}

class ArchiveCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("vantrel-archive-cli-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        archive = (dir / "data" / "archive.sqlite3").string();
        environment["VANTREL_ARCHIVE"] = archive;
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(std::vector<std::string> args) { return RunTool(std::move(args), environment); }

    fs::path dir;
    std::string archive;
    ToolEnvironment environment;
};

TEST_F(ArchiveCommandTest, ImportTakesFoldersRecursivelyAndListsWhatItRefuses)
{
    WriteFile(dir / "in" / "fridge.txt", Download("Fridge", 42, "9.5"));
    WriteFile(dir / "in" / "2026" / "march" / "freezer.txt", Download("Freezer", 43, "4.5"));
    WriteFile(dir / "in" / "2026" / "copy.txt", Download("Fridge", 42, "9.5"));
    WriteFile(dir / "in" / "notes.txt", "shopping list\r\n");
    WriteFile(dir / "in" / ".fridge.txt.tmp", "half a file");
    const Result r = Run({"archive", "import", (dir / "in").string()});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("notes.txt: "), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find(".fridge.txt.tmp"), std::string::npos) << r.Err;
    EXPECT_NE(r.Out.find("imported 2 files"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("1 already there"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("1 refused"), std::string::npos) << r.Out;

    const Result again = Run({"archive", "import", (dir / "in" / "fridge.txt").string()});
    EXPECT_EQ(again.Code, 0) << again.Err;
    const Result missing = Run({"archive", "import", (dir / "nothing").string()});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(Run({"archive", "import", "--bogus", (dir / "in").string()}).Code, 2);
}

TEST_F(ArchiveCommandTest, ListShowAndGetGiveBackWhatWentIn)
{
    const std::string fridge = Download("Fridge", 42, "9.5");
    WriteFile(dir / "fridge.txt", fridge);
    WriteFile(dir / "freezer.txt", Download("Freezer", 43, "4.5"));
    ASSERT_EQ(Run({"archive", "import", (dir / "fridge.txt").string(), (dir / "freezer.txt").string()}).Code, 0);

    const Result list = Run({"archive", "list", "--serial", "42", "--json"});
    ASSERT_EQ(list.Code, 0) << list.Err;
    EXPECT_NE(list.Out.find("\"serial_number\": \"000000042\""), std::string::npos) << list.Out;
    EXPECT_EQ(list.Out.find("000000043"), std::string::npos) << list.Out;
    const Result excursions = Run({"archive", "list", "--with-excursions"});
    EXPECT_NE(excursions.Out.find("Fridge"), std::string::npos) << excursions.Out;
    EXPECT_EQ(excursions.Out.find("Freezer"), std::string::npos) << excursions.Out;
    EXPECT_EQ(Run({"archive", "list", "--from", "2026-01-01", "--to", "2025-01-01"}).Code, 2);

    const Result show = Run({"archive", "show", "1"});
    ASSERT_EQ(show.Code, 0) << show.Err;
    EXPECT_NE(show.Out.find("Logger name: Fridge"), std::string::npos) << show.Out;
    EXPECT_NE(show.Out.find("High Alarm 8: 1 excursion, "), std::string::npos) << show.Out;
    EXPECT_EQ(Run({"archive", "show", "99"}).Code, 1);

    const fs::path out = dir / "back.txt";
    ASSERT_EQ(Run({"archive", "get", "1", "-o", out.string()}).Code, 0);
    EXPECT_EQ(ReadFileBytes(out), fridge);
    // An existing file stays unless --force.
    WriteFile(out, "mine");
    const Result refused = Run({"archive", "get", "1", "-o", out.string()});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_NE(refused.Err.find("--force"), std::string::npos) << refused.Err;
    EXPECT_EQ(ReadFileBytes(out), "mine");
    EXPECT_EQ(Run({"archive", "get", "1", "-o", out.string(), "--force"}).Code, 0);
    EXPECT_EQ(ReadFileBytes(out), fridge);
}

TEST_F(ArchiveCommandTest, VerifyNamesTheAlteredEntryAndFails)
{
    WriteFile(dir / "in" / "a.txt", Download("A", 1, "4.0"));
    WriteFile(dir / "in" / "b.txt", Download("B", 2, "4.0"));
    ASSERT_EQ(Run({"archive", "import", (dir / "in").string()}).Code, 0);
    EXPECT_EQ(Run({"archive", "verify"}).Code, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archive.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE download_files SET content = x'00112233' WHERE download_id = 2", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const Result r = Run({"archive", "verify"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Out.find("entry 2:"), std::string::npos) << r.Out;
    EXPECT_EQ(r.Out.find("entry 1:"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("1 damaged"), std::string::npos) << r.Out;
}

TEST_F(ArchiveCommandTest, TheCommandLineChoosesTheArchive)
{
    WriteFile(dir / "a.txt", Download("A", 1, "4.0"));
    const std::string other = (dir / "other.sqlite3").string();
    ASSERT_EQ(Run({"--archive", other, "archive", "import", (dir / "a.txt").string()}).Code, 0);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_NE(Run({"archive", "list", "--archive=" + other}).Out.find("\tA\t"), std::string::npos);

    const Result off = Run({"--archive", "off", "archive", "list"});
    EXPECT_EQ(off.Code, 1);
    EXPECT_NE(off.Err.find("off"), std::string::npos);
    environment["VANTREL_ARCHIVE"] = "postgresql://ann:s3cret@/nodb?host=" + (dir / "no-socket").string();
    const Result unreachable = Run({"archive", "list"});
    EXPECT_EQ(unreachable.Code, 1);
    EXPECT_EQ(unreachable.Err.find("s3cret"), std::string::npos) << unreachable.Err;
    EXPECT_NE(unreachable.Err.find("ann:***@"), std::string::npos) << unreachable.Err;
}

// A file that is not a download, too large for the reader to take, is refused
// by its size before a byte of it is read: a sparse file of 200 GB is refused
// at once, and the downloads beside it go in.
TEST_F(ArchiveCommandTest, ImportRefusesAFileTooLargeToBeADownloadBeforeReadingIt)
{
    WriteFile(dir / "big" / "fridge.txt", Download("Fridge", 42, "9.5"));
    const fs::path big = dir / "big" / "x.img";
    WriteFile(big, "");
    if (::truncate(big.c_str(), static_cast<off_t>(200) << 30) != 0)
        GTEST_SKIP() << "no sparse file of 200 GB can be made here";
    const Result r = Run({"archive", "import", (dir / "big").string()});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("x.img: too large to be a download file (214748364800 bytes"), std::string::npos) << r.Err;
    EXPECT_NE(r.Out.find("imported 1 file into"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("1 refused"), std::string::npos) << r.Out;
}

// A download of many readings, each file its own: its bytes do not compress
// to nothing, so a batch of them needs room in the archive.
std::string LongDownload(int serial)
{
    char line[96];
    std::snprintf(line, sizeof line, "1,06/15/2009 00:00:00,%d.%d,8.0,2.0,%09d\r\n", serial % 7, serial % 10, serial);
    std::string file = "Store " + std::to_string(serial) +
                       ",Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n" + line;
    unsigned noise = static_cast<unsigned>(serial) * 2654435761u;
    for (int n = 1; n < 300; ++n) {
        const int minutes = n * 10;
        noise = noise * 1103515245u + 12345u;
        std::snprintf(line, sizeof line, "%d,06/%02d/2009 %02d:%02d:00,%d.%u,8.0,2.0\r\n", n + 1, 15 + minutes / 1440,
                      minutes / 60 % 24, minutes % 60, static_cast<int>(noise >> 28), (noise >> 20) % 10);
        file += line;
    }
    return file;
}

// A batch the archive cannot take (here: the files may grow no further, as on
// a full disk) names exactly the files that are not in the archive, one a
// line, those after the batch too, and ends with the error that stopped it.
// The first ten files are in the archive already: they are not named.
TEST_F(ArchiveCommandTest, ABatchThatFailsNamesEveryFileNotAdded)
{
    std::vector<std::string> all;
    for (int i = 1; i <= 250; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.txt", i);
        WriteFile(dir / "in" / name, LongDownload(i));
        all.push_back((dir / "in" / name).string());
    }
    std::vector<std::string> first{"archive", "import"};
    first.insert(first.end(), all.begin(), all.begin() + 10);
    ASSERT_EQ(Run(first).Code, 0);
    std::uintmax_t limit = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(archive).parent_path()))
        limit = std::max(limit, entry.file_size());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No file may grow beyond the archive's size now: a write past it fails, as on a full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        ::setrlimit(RLIMIT_FSIZE, &size);
        const Result r = Run({"archive", "import", (dir / "in").string()});
        std::ofstream(dir / "out.txt", std::ios::binary) << r.Out;
        std::ofstream(dir / "err.txt", std::ios::binary) << r.Err;
        ::_exit(r.Code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string out = ReadFileBytes(dir / "out.txt");
    const std::string err = ReadFileBytes(dir / "err.txt");
    std::istringstream lines(err);
    std::vector<std::string> notAdded;
    std::string last;
    for (std::string text; std::getline(lines, text);) {
        const std::string suffix = ": not added";
        if (text.size() > suffix.size() && text.ends_with(suffix))
            notAdded.push_back(text.substr(9, text.size() - 9 - suffix.size()));
        last = text;
    }
    EXPECT_EQ(notAdded, std::vector<std::string>(all.begin() + 10, all.end())) << err;
    EXPECT_TRUE(last.starts_with("vantrel: import stopped: " + archive + ": ")) << err;
    EXPECT_NE(out.find("240 not added"), std::string::npos) << out;

    const Result list = Run({"archive", "list", "--json"});
    ASSERT_EQ(list.Code, 0) << list.Err;
    std::size_t entries = 0;
    for (std::size_t at = list.Out.find("\"sha256\""); at != std::string::npos; at = list.Out.find("\"sha256\"", at + 1))
        ++entries;
    EXPECT_EQ(entries, 10u);
}

// One logger's downloads come in the order of their readings, however they
// were added (an import adds a folder's files in no order of time).
TEST_F(ArchiveCommandTest, ListGivesALoggersDownloadsInTheOrderOfTheirReadings)
{
    const auto logOf = [](const std::string& month) {
        return "Fridge,Time,Celsius(\xB0" "C),Serial Number\r\n1," + month + "/15/2009 10:00:00,4.0,000000042\r\n2," +
               month + "/15/2009 10:10:00,4.5\r\n";
    };
    for (const char* month : {"06", "04", "05"}) {
        WriteFile(dir / (std::string(month) + ".txt"), logOf(month));
        ASSERT_EQ(Run({"archive", "import", (dir / (std::string(month) + ".txt")).string()}).Code, 0);
    }
    const Result r = Run({"archive", "list", "--serial", "42"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::istringstream lines(r.Out);
    std::string line;
    std::getline(lines, line); // the heading
    std::vector<std::string> firstReadings;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');)
            fields.push_back(field);
        ASSERT_GE(fields.size(), 4u) << line;
        firstReadings.push_back(fields[0] + " " + fields[3]);
    }
    EXPECT_EQ(firstReadings, (std::vector<std::string>{"2 2009-04-15 10:00:00", "3 2009-05-15 10:00:00",
                                                       "1 2009-06-15 10:00:00"}));
}

} // namespace


namespace {

// Reading commands on a path where there is no archive say so and make nothing;
// only import makes one.
TEST_F(ArchiveCommandTest, ReadingCommandsOnAMissingArchiveSaySoAndMakeNothing)
{
    const std::vector<std::vector<std::string>> commands = {
        {"archive", "list"}, {"archive", "show", "1"}, {"archive", "get", "1", "-o", (dir / "x.txt").string()},
        {"archive", "verify"}, {"archive", "events"}};
    for (const std::vector<std::string>& command : commands) {
        const Result r = Run(command);
        EXPECT_EQ(r.Code, 1) << command[1];
        EXPECT_NE(r.Err.find("there is no archive at " + archive), std::string::npos) << r.Err;
        EXPECT_FALSE(fs::exists(dir / "data")) << command[1];
    }
    WriteFile(dir / "in" / "a.txt", Download("A", 1, "4.0"));
    ASSERT_EQ(Run({"archive", "import", (dir / "in").string()}).Code, 0);
    EXPECT_TRUE(fs::exists(archive));
}

TEST_F(ArchiveCommandTest, VerifyPrintsTheHeadAndSinceChecksAnArchiveStillContinuesFromIt)
{
    WriteFile(dir / "in" / "a.txt", Download("A", 1, "4.0"));
    ASSERT_EQ(Run({"archive", "import", (dir / "in" / "a.txt").string()}).Code, 0);
    const Result first = Run({"archive", "verify"});
    ASSERT_EQ(first.Code, 0) << first.Out << first.Err;
    const std::size_t at = first.Out.find("head: ");
    ASSERT_NE(at, std::string::npos) << first.Out;
    const std::string head = first.Out.substr(at + 6, first.Out.find('\n', at) - at - 6);
    ASSERT_EQ(head.size(), 2u + 64u) << head; // "1:" and the hash

    WriteFile(dir / "in" / "b.txt", Download("B", 2, "4.0"));
    ASSERT_EQ(Run({"archive", "import", (dir / "in" / "b.txt").string()}).Code, 0);
    const Result since = Run({"archive", "verify", "--since", head});
    EXPECT_EQ(since.Code, 0) << since.Out;
    EXPECT_NE(since.Out.find("continues from " + head), std::string::npos) << since.Out;

    const Result json = Run({"archive", "verify", "--json", "--since", head});
    EXPECT_EQ(json.Code, 0) << json.Out;
    EXPECT_NE(json.Out.find("\"sound\": true"), std::string::npos) << json.Out;
    EXPECT_NE(json.Out.find("\"continues_from_since\": true"), std::string::npos) << json.Out;
    EXPECT_NE(json.Out.find("\"entries\": 2"), std::string::npos) << json.Out;

    // The older record altered: verify names it, and the head no longer holds.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archive.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE downloads SET logger_name = 'Z' WHERE id = 1", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const Result after = Run({"archive", "verify", "--since", head});
    EXPECT_EQ(after.Code, 1);
    EXPECT_NE(after.Out.find("entry 1: "), std::string::npos) << after.Out;
    EXPECT_NE(after.Out.find("no longer continues from the head " + head), std::string::npos) << after.Out;

    for (const char* bad : {"12", "1:xyz", "head"}) {
        const Result r = Run({"archive", "verify", "--since", bad});
        EXPECT_EQ(r.Code, 2) << bad << r.Err;
    }
}

TEST_F(ArchiveCommandTest, EventsAreListedWithUserTextsEscaped)
{
    WriteFile(dir / "in" / "a.txt", Download("A", 1, "4.0"));
    ASSERT_EQ(Run({"archive", "import", (dir / "in" / "a.txt").string()}).Code, 0);
    {
        std::string error;
        auto opened = OpenArchive(archive, error, ArchiveOpenMode::Existing);
        ASSERT_TRUE(opened) << error;
        ArchiveEvent setup;
        setup.Kind = "setup";
        setup.At = 1781000000;
        setup.User = "ann";
        setup.Computer = "bench";
        setup.Program = "vantrel 5.01";
        setup.SerialNumber = "42";
        setup.Changes = {"High alarm: 8.0 \xC2\xB0" "C -> 10.0 \xC2\xB0" "C"};
        setup.Reason = "line\n\x1b[2Jfake line";
        std::int64_t id = 0;
        ASSERT_TRUE(opened->AddEvent(setup, id, error)) << error;
        ArchiveEvent stop = setup;
        stop.Kind = "stop";
        stop.At = 1781000100;
        stop.SerialNumber = "43";
        stop.Changes.clear();
        stop.Reason.clear();
        ASSERT_TRUE(opened->AddEvent(stop, id, error)) << error;
    }
    const Result all = Run({"archive", "events"});
    ASSERT_EQ(all.Code, 0) << all.Err;
    EXPECT_NE(all.Out.find("2026-06-09T10:13:20Z  setup  000000042  ann@bench (vantrel 5.01): High alarm: 8.0 \xC2\xB0"
                           "C -> 10.0 \xC2\xB0" "C; reason: \"line\\n\\x1b[2Jfake line\""),
              std::string::npos)
        << all.Out;
    EXPECT_EQ(all.Out.find('\x1b'), std::string::npos);
    EXPECT_LT(all.Out.find("setup"), all.Out.find("stop")); // oldest first

    const Result serial = Run({"archive", "events", "--serial", "43"});
    EXPECT_EQ(serial.Out.find("setup"), std::string::npos) << serial.Out;
    EXPECT_NE(serial.Out.find("stop"), std::string::npos) << serial.Out;
    const Result kind = Run({"archive", "events", "--kind", "setup", "--from", "2026-06-09T10:00:00Z", "--json"});
    ASSERT_EQ(kind.Code, 0) << kind.Err;
    EXPECT_NE(kind.Out.find("\"at\": \"2026-06-09T10:13:20Z\""), std::string::npos) << kind.Out;
    EXPECT_NE(kind.Out.find("\"reason\": \"line\\n\\u001b[2Jfake line\""), std::string::npos) << kind.Out;
    EXPECT_EQ(kind.Out.find("\"stop\""), std::string::npos) << kind.Out;
    const Result none = Run({"archive", "events", "--to", "2026-01-01"});
    EXPECT_NE(none.Out.find("no events"), std::string::npos) << none.Out;

    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"archive", "events", "--kind", "party"}, {"archive", "events", "--from", "soon"},
             {"archive", "events", "--serial", "4x"}}) {
        const Result r = Run(bad);
        EXPECT_EQ(r.Code, 2) << bad[3] << r.Err;
    }
}

} // namespace
