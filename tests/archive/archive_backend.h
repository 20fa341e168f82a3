#pragma once
// What the interface tests need of one store, supplied by each test program
// (SQLite files, or databases of a throwaway PostgreSQL cluster).

#include <cstdint>
#include <string>

// The address of a new, empty archive (nothing there yet).
std::string FreshArchiveAddress();
// Replaces the stored bytes of entry id behind the program's back.
void AlterStoredBytes(const std::string& address, std::int64_t id, const std::string& blob);
// Makes a table of someone else's in the database at address.
void CreateForeignTable(const std::string& address);
// Says the archive was made by a later version.
void SetSchemaVersion(const std::string& address, int version);
// Runs one statement behind the archive's back.
void ExecSql(const std::string& address, const std::string& sql);
// The first column of the first row a query gives, as text ("" for none or NULL).
std::string QuerySql(const std::string& address, const std::string& sql);
