// The interface tests on a PostgreSQL server: a throwaway cluster that this
// test program makes in a temporary folder, reachable only through a Unix
// socket in that folder, trusted there only, and removes at the end. The
// system's own cluster is never touched. Run as root, the cluster belongs to
// the "postgres" user, since the server refuses to run as root.

#include "archive/archive.h"
#include "archive_backend.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Cluster {
    fs::path Bin;    // the server's programs
    fs::path Folder; // data folder, socket and log
    std::string User;
    bool Running = false;
    std::string Problem;
};

Cluster& TheCluster()
{
    static Cluster cluster;
    return cluster;
}

fs::path ServerBin()
{
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(entry.path() / "bin" / "initdb") && fs::exists(entry.path() / "bin" / "pg_ctl"))
            found.push_back(entry.path() / "bin");
    std::sort(found.begin(), found.end());
    return found.empty() ? fs::path() : found.back();
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Runs a command line as the cluster's owner.
int RunAsOwner(const std::string& command)
{
    const Cluster& c = TheCluster();
    const std::string line = ::getuid() == 0 ? "runuser -u " + c.User + " -- sh -c " + Quoted(command) : command;
    return std::system(line.c_str());
}

class PostgresEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Cluster& c = TheCluster();
        c.Bin = ServerBin();
        if (c.Bin.empty())
            return; // the tests say they are skipped
        c.User = ::getuid() == 0 ? "postgres" : (::getpwuid(::getuid()) ? ::getpwuid(::getuid())->pw_name : "");
        std::string pattern = (fs::temp_directory_path() / "vantrel-pg-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        c.Folder = pattern;
        if (::getuid() == 0) {
            const passwd* owner = ::getpwnam(c.User.c_str());
            ASSERT_NE(owner, nullptr) << "no postgres user";
            ASSERT_EQ(::chown(c.Folder.c_str(), owner->pw_uid, owner->pw_gid), 0);
        }
        const std::string data = (c.Folder / "data").string();
        ASSERT_EQ(RunAsOwner((c.Bin / "initdb").string() + " -D " + data +
                             " -A trust -U " + c.User + " --no-sync -E UTF8 --locale=C >" +
                             (c.Folder / "initdb.log").string() + " 2>&1"),
                  0)
            << "initdb failed, see " << (c.Folder / "initdb.log");
        // No TCP at all: the socket in the folder is the only way in.
        ASSERT_EQ(RunAsOwner((c.Bin / "pg_ctl").string() + " -D " + data + " -l " + (c.Folder / "server.log").string() +
                             " -w -o \"-c listen_addresses= -c unix_socket_directories=" + c.Folder.string() +
                             " -c fsync=off\" start >/dev/null"),
                  0)
            << "the server did not start, see " << (c.Folder / "server.log");
        c.Running = true;
    }
    void TearDown() override
    {
        Cluster& c = TheCluster();
        if (c.Running)
            RunAsOwner((c.Bin / "pg_ctl").string() + " -D " + (c.Folder / "data").string() +
                       " -m immediate -w stop >/dev/null");
        if (!c.Folder.empty())
            fs::remove_all(c.Folder);
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);

std::string Url(const std::string& database)
{
    const Cluster& c = TheCluster();
    return "postgresql:///" + database + "?host=" + c.Folder.string() + "&user=" + c.User;
}

void Exec(const std::string& url, const std::string& sql, const std::string* blob = nullptr)
{
    PGconn* connection = PQconnectdb(url.c_str());
    ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
    const char* values[1] = {blob ? blob->data() : nullptr};
    const int lengths[1] = {blob ? static_cast<int>(blob->size()) : 0};
    const int formats[1] = {1};
    PGresult* result = PQexecParams(connection, sql.c_str(), blob ? 1 : 0, nullptr, values, lengths, formats, 0);
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
}

} // namespace

std::string FreshArchiveAddress()
{
    if (!TheCluster().Running)
        return {};
    static std::atomic<int> next{0};
    const std::string name = "archive_" + std::to_string(next++);
    Exec(Url("postgres"), "CREATE DATABASE " + name);
    return Url(name);
}

void AlterStoredBytes(const std::string& address, std::int64_t id, const std::string& blob)
{
    Exec(address, "UPDATE download_files SET content = $1 WHERE download_id = " + std::to_string(id), &blob);
}

void CreateForeignTable(const std::string& address)
{
    Exec(address, "CREATE TABLE invoices (number INTEGER, amount DOUBLE PRECISION)");
}

void ExecSql(const std::string& address, const std::string& sql) { Exec(address, sql); }

std::string QuerySql(const std::string& address, const std::string& sql)
{
    PGconn* connection = PQconnectdb(address.c_str());
    std::string value;
    PGresult* result = PQexec(connection, sql.c_str());
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0 && !PQgetisnull(result, 0, 0))
        value = PQgetvalue(result, 0, 0);
    else if (PQresultStatus(result) != PGRES_TUPLES_OK)
        ADD_FAILURE() << sql << ": " << PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
    return value;
}

void SetSchemaVersion(const std::string& address, int version)
{
    Exec(address, "UPDATE vantrel_archive SET value = '" + std::to_string(version) + "' WHERE name = 'version'");
}

namespace {

// A password in the URL goes to libpq (which the trusted socket ignores) and
// never into a message or the archive's description.
TEST(PostgresArchive, APasswordIsNeverShown)
{
    if (!TheCluster().Running)
        GTEST_SKIP() << "postgres-archive: SKIPPED, no PostgreSQL server programs under /usr/lib/postgresql";
    const std::string address = FreshArchiveAddress();
    const std::size_t name = address.find(":///") + 4;
    const std::string database = address.substr(name, address.find('?') - name);
    const std::string withPassword = "postgresql://" + TheCluster().User + ":Pa55word@/" + database +
                                     "?host=" + TheCluster().Folder.string();
    std::string error;
    auto archive = OpenArchive(withPassword, error);
    ASSERT_TRUE(archive) << error;
    EXPECT_EQ(archive->Describe().find("Pa55word"), std::string::npos) << archive->Describe();
    // The scheme in capitals names the same server (the client library knows it in lower case only).
    std::string upper = withPassword;
    upper.replace(0, std::string_view("postgresql").size(), "POSTGRESQL");
    auto again = OpenArchive(upper, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Describe().find("Pa55word"), std::string::npos) << again->Describe();
    auto missing = OpenArchive("postgresql://nobody:Pa55word@/no_such_db?host=" + TheCluster().Folder.string(), error);
    EXPECT_FALSE(missing);
    EXPECT_EQ(error.find("Pa55word"), std::string::npos) << error;
    EXPECT_NE(error.find("***"), std::string::npos) << error;
}

} // namespace
