// The archive's SQLite store: one file per user. Several processes may write
// at once: the journal is a write-ahead log, and a writer waits its turn for
// up to a minute instead of failing.

#include "archive/sql_connection.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace {

// A minute: a writer blocked by another process retries for this long before SQLite reports
// SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 60000;

// Keeps one prepared statement per distinct SQL text for the life of the connection, so a
// statement run again is reset and rebound rather than prepared anew.
class CSqliteConnection final : public SqlConnection {
public:
    explicit CSqliteConnection(sqlite3* db) : db_(db) {}
    ~CSqliteConnection() override
    {
        // Every cached statement is finalized before the close, because sqlite3_close refuses to
        // close a handle that still has unfinalized statements.
        for (auto& [sql, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    CSqliteConnection(const CSqliteConnection&) = delete;
    CSqliteConnection& operator=(const CSqliteConnection&) = delete;

    bool Execute(std::string_view sql, std::span<const SqlParam> params, SqlRows* rows, std::string& error) override
    {
        sqlite3_stmt* statement = Statement(sql, error);
        if (statement == nullptr)
            return false;
        // A cached statement may still hold the previous call's bindings, so it is reset and its
        // bindings cleared before new ones are bound.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < params.size(); ++i) {
            // Parameters are bound by name: params[0] goes to "$1", params[1] to "$2". A name the
            // statement does not use gets index 0 and is skipped.
            const std::string name = "$" + std::to_string(i + 1);
            const int index = sqlite3_bind_parameter_index(statement, name.c_str());
            if (index == 0)
                continue;
            const SqlParam& p = params[i];
            int rc = SQLITE_OK;
            if (!p.Value)
                rc = sqlite3_bind_null(statement, index);
            else if (p.Blob)
                rc = sqlite3_bind_blob64(statement, index, p.Value->data(), p.Value->size(), SQLITE_STATIC);
            else
                rc = sqlite3_bind_text64(statement, index, p.Value->data(), p.Value->size(), SQLITE_STATIC,
                                         SQLITE_UTF8);
            if (rc != SQLITE_OK)
                return Fail(error);
        }
        // Rows are appended to what rows already holds. When rows is null, the statement is still
        // stepped to the end.
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW) {
                Fail(error);
                // The statement is reset after a failed step so that the cached statement is not
                // left part-way through its run.
                sqlite3_reset(statement);
                return false;
            }
            if (rows == nullptr)
                continue;
            SqlRow& row = rows->emplace_back();
            const int columns = sqlite3_column_count(statement);
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                // Only blob columns are read as bytes. Integers and reals come back through
                // sqlite3_column_text as their text form.
                const int type = sqlite3_column_type(statement, c);
                if (type == SQLITE_NULL) {
                    row.emplace_back();
                } else if (type == SQLITE_BLOB) {
                    const void* data = sqlite3_column_blob(statement, c);
                    const int size = sqlite3_column_bytes(statement, c);
                    // A zero-length blob may come back as a null pointer, so the size is taken
                    // only when there is data.
                    row.emplace_back(std::string(static_cast<const char*>(data), data ? size : 0));
                } else {
                    const unsigned char* text = sqlite3_column_text(statement, c);
                    const int size = sqlite3_column_bytes(statement, c);
                    row.emplace_back(std::string(reinterpret_cast<const char*>(text), text ? size : 0));
                }
            }
        }
        sqlite3_reset(statement);
        return true;
    }

    // exclusive is not used here. BEGIN IMMEDIATE takes the write lock at once, so the wait for
    // other writers happens at Begin, under the busy timeout.
    bool Begin(bool, std::string& error) override { return Execute("BEGIN IMMEDIATE", {}, nullptr, error); }
    bool Commit(std::string& error) override { return Execute("COMMIT", {}, nullptr, error); }
    void Rollback() override
    {
        std::string ignored;
        // Autocommit is off only while a transaction is open, so Rollback does nothing outside
        // one.
        if (sqlite3_get_autocommit(db_) == 0)
            Execute("ROLLBACK", {}, nullptr, ignored);
    }

    bool Tables(std::vector<std::string>& names, std::string& error) override
    {
        SqlRows rows;
        // The underscore is escaped because LIKE treats "_" as a wildcard. Views are listed along
        // with tables.
        if (!Execute("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' "
                     "ESCAPE '\\'",
                     {}, &rows, error))
            return false;
        for (const SqlRow& row : rows)
            names.push_back(row[0].value_or(""));
        return true;
    }

    // An INTEGER PRIMARY KEY column stands for the rowid, so SQLite numbers each new row itself.
    std::string_view KeyType() const override { return "INTEGER PRIMARY KEY"; }
    std::string_view BlobType() const override { return "BLOB"; }
    std::string_view RealType() const override { return "REAL"; }

    bool Settle(std::string& error) override
    {
        SqlRows rows;
        return Execute("PRAGMA journal_mode=WAL", {}, &rows, error);
    }

private:
    sqlite3_stmt* Statement(std::string_view sql, std::string& error)
    {
        const std::string key(sql);
        if (auto found = statements_.find(key); found != statements_.end())
            return found->second;
        sqlite3_stmt* statement = nullptr;
        // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and used many
        // times.
        if (sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK) {
            Fail(error);
            // A failed prepare may leave statement null; finalizing null does nothing.
            sqlite3_finalize(statement);
            return nullptr;
        }
        statements_.emplace(key, statement);
        return statement;
    }

    bool Fail(std::string& error)
    {
        error = sqlite3_errmsg(db_);
        return false;
    }

    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// A new archive's folder and file are the user's alone: downloads may be
// confidential, and SQLite gives its journal files the file's own mode.
bool MakePrivateFile(const std::filesystem::path& path, std::string& error)
{
    // Each missing folder on the way is created with mode 0700. EEXIST is tolerated because
    // another process may create the same folder between the exists check and mkdir.
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder)) {
        std::filesystem::path made;
        for (const auto& part : folder) {
            made /= part;
            if (std::filesystem::exists(made))
                continue;
            if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
                error = "cannot create the folder " + made.string() + ": " + std::strerror(errno);
                return false;
            }
        }
    }
    // O_EXCL creates the file only if it is absent, with mode 0600. An existing archive keeps its
    // mode, and EEXIST is not treated as an error.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST) {
        error = "cannot create " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::filesystem::path& path, std::string& error)
{
    if (!MakePrivateFile(path, error))
        return nullptr;
    sqlite3* db = nullptr;
    // There is no SQLITE_OPEN_CREATE: MakePrivateFile has already made the file with its private
    // mode. NOMUTEX means the connection does no locking of its own, so one thread at a time must
    // use it.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // Without a handle there is no connection error message, so the text for the result code
        // is used instead.
        error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    return std::make_unique<CSqliteConnection>(db);
}
