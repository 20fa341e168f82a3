#pragma once
// What the archive needs of a database: parameterised statements ($1, $2, ...)
// whose results come back as texts, transactions, and the few words in which
// SQLite and PostgreSQL differ. The archive's own logic is written once on top.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SqlParam {
    std::optional<std::string_view> Value; // none: NULL
    bool Blob = false;                     // bytes, not text

    static SqlParam Text(std::string_view text) { return {text, false}; }
    static SqlParam Bytes(std::string_view bytes) { return {bytes, true}; }
    static SqlParam Null() { return {std::nullopt, false}; }
};

using SqlRow = std::vector<std::optional<std::string>>;
using SqlRows = std::vector<SqlRow>;

class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    // Runs one statement. rows (may be null) receives its result, each value as
    // text or, for a blob column, its bytes; every column a query returns for
    // a blob must be a blob or text.
    virtual bool Execute(std::string_view sql, std::span<const SqlParam> params, SqlRows* rows,
                         std::string& error) = 0;

    // A transaction that may write; Begin waits for other writers (SQLite's
    // busy timeout). exclusive also keeps other processes' schema set-up out
    // until Commit.
    virtual bool Begin(bool exclusive, std::string& error) = 0;
    virtual bool Commit(std::string& error) = 0;
    virtual void Rollback() = 0;

    // The tables of the database (its current schema).
    virtual bool Tables(std::vector<std::string>& names, std::string& error) = 0;

    // Column types of the schema.
    virtual std::string_view KeyType() const = 0;  // an integer key that numbers itself
    virtual std::string_view BlobType() const = 0;
    virtual std::string_view RealType() const = 0;

    // Called once the database is known to be an archive (or was made one):
    // settings that change the file are made only then.
    virtual bool Settle(std::string& error) = 0;
};

#include <filesystem>
#include <memory>

// Opens (creating it, readable by its owner only, with its folder) an SQLite file.
std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::filesystem::path& path, std::string& error);
// Connects with a libpq URL, passed through as it is.
std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& url, std::string& error);
