// The interface tests on SQLite files, and what only the SQLite store does:
// a private new file, a damaged file refused and left as it was.

#include "archive/archive.h"
#include "archive_backend.h"
#include "archive_fixtures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path TestFolder()
{
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("vantrel-archive-" + std::to_string(::getpid()));
        fs::remove_all(f);
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

void Exec(const std::string& path, const std::string& sql, const std::string* blob = nullptr)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    if (blob != nullptr)
        sqlite3_bind_blob(s, 1, blob->data(), static_cast<int>(blob->size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SqliteEnvironment : public ::testing::Environment {
public:
    void TearDown() override { fs::remove_all(TestFolder()); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SqliteEnvironment);

} // namespace

std::string FreshArchiveAddress()
{
    static std::atomic<int> next{0};
    return (TestFolder() / ("a" + std::to_string(next++)) / "archive.sqlite3").string();
}

void AlterStoredBytes(const std::string& address, std::int64_t id, const std::string& blob)
{
    Exec(address, "UPDATE download_files SET content = ?1 WHERE download_id = " + std::to_string(id), &blob);
}

void CreateForeignTable(const std::string& address)
{
    fs::create_directories(fs::path(address).parent_path());
    Exec(address, "CREATE TABLE invoices (number INTEGER, amount REAL)");
}

void ExecSql(const std::string& address, const std::string& sql) { Exec(address, sql); }

std::string QuerySql(const std::string& address, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open(address.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
            sqlite3_column_text(s, 0) != nullptr)
            value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        else
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
}

void SetSchemaVersion(const std::string& address, int version)
{
    Exec(address, "UPDATE vantrel_archive SET value = '" + std::to_string(version) + "' WHERE name = 'version'");
}

namespace {

TEST(SqliteArchive, ANewArchiveIsTheUsersAlone)
{
    const std::string address = FreshArchiveAddress();
    std::string error;
    ASSERT_TRUE(OpenArchive(address, error)) << error;
    struct stat file {};
    struct stat folder {};
    ASSERT_EQ(::stat(address.c_str(), &file), 0);
    ASSERT_EQ(::stat(fs::path(address).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

struct DamagedCase {
    const char* Name;
    std::string Bytes;
};

class DamagedFileTest : public ::testing::TestWithParam<DamagedCase> {};

// A file that is not an SQLite database, or one whose pages were overwritten,
// is refused with a message and left byte for byte as it was.
TEST_P(DamagedFileTest, IsRefusedAndLeftAsItWas)
{
    const std::string address = FreshArchiveAddress();
    fs::create_directories(fs::path(address).parent_path());
    std::string bytes = GetParam().Bytes;
    if (bytes.empty()) {
        // A real archive with one entry, its pages after the header overwritten.
        std::string error;
        auto archive = OpenArchive(address, error);
        ASSERT_TRUE(archive) << error;
        ArchiveDownload d;
        ASSERT_TRUE(PrepareArchiveDownload(TemperatureFile("A", 1, {"1.0", "2.0"}), "a.txt", {}, {}, d, error));
        std::vector<ArchiveAddResult> results;
        ASSERT_TRUE(archive->Add({&d, 1}, results, error)) << error;
        archive.reset();
        bytes = ReadFile(address);
        for (std::size_t i = 100; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(0xA5 ^ i);
    }
    std::ofstream(address, std::ios::binary | std::ios::trunc) << bytes;
    std::string error;
    EXPECT_FALSE(OpenArchive(address, error));
    EXPECT_NE(error.find(address), std::string::npos) << error;
    EXPECT_EQ(ReadFile(address), bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest,
                         ::testing::Values(DamagedCase{"TextFile", "Freezer,Time,Celsius\r\n1,2,3\r\n"},
                                           DamagedCase{"HeaderOnly", std::string("SQLite format 3\0", 16) +
                                                                         std::string(84, '\xFF')},
                                           DamagedCase{"OverwrittenPages", ""}),
                         [](const testing::TestParamInfo<DamagedCase>& p) { return std::string(p.param.Name); });

} // namespace

namespace {

// An archive whose version is not a number or that lacks one of its tables is
// refused, also for filing, and left byte for byte as it was.
TEST(SqliteArchive, ABrokenArchiveIsRefusedAndLeftByteForByte)
{
    for (const char* damage : {"UPDATE vantrel_archive SET value = '1abc' WHERE name = 'version'",
                               "UPDATE vantrel_archive SET value = '2abc' WHERE name = 'version'",
                               "DROP TABLE download_levels", "DROP TABLE events"}) {
        const std::string address = FreshArchiveAddress();
        {
            std::string error;
            auto archive = OpenArchive(address, error);
            ASSERT_TRUE(archive) << error;
            ArchiveDownload d;
            ASSERT_TRUE(PrepareArchiveDownload(TemperatureFile("A", 1, {"1.0", "2.0"}), "a.txt", {}, {}, d, error));
            std::vector<ArchiveAddResult> results;
            ASSERT_TRUE(archive->Add({&d, 1}, results, error)) << error;
        }
        Exec(address, damage);
        const std::string before = ReadFile(address);
        for (ArchiveOpenMode mode : {ArchiveOpenMode::Create, ArchiveOpenMode::Existing, ArchiveOpenMode::Upgrade}) {
            std::string error;
            EXPECT_FALSE(OpenArchive(address, error, mode)) << damage;
            EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
        }
        EXPECT_EQ(ReadFile(address), before) << damage;
        EXPECT_FALSE(fs::exists(address + ".version-1-copy")) << damage;
    }
}

} // namespace
