#pragma once
// The archive as a record, written once for both stores: the events table,
// the chain that links every entry and event, the canonical form a record is
// hashed in, and the checks verify makes. Used by the store (archive_store.cpp)
// within its transactions, and by the event spool for the field form its
// files share with the canonical form; not for other callers.

#include "archive/archive.h"
#include "archive/sql_connection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The statements that take schema version 1 to 2: chain columns on entries,
// the events table.
std::vector<std::string> SchemaVersion2Steps(const SqlConnection& c);
// The tables each version has; an archive lacking one is damaged.
std::vector<std::string> ArchiveTables(int version);

// The columns of the downloads table an entry is read from (without its
// traces), in the order EntryFromRow takes them.
inline constexpr std::string_view kEntryColumns =
    "id, sha256, file_bytes, file_name, serial_number, logger_name, model, logger_type, type_code, first_reading, "
    "last_reading, interval_seconds, readings, missing, excursions, added_at, computer, user_name, program, how, "
    "summary_rule";
// An entry (without its traces) from a row of kEntryColumns.
ArchiveEntry EntryFromRow(const SqlRow& row);

// One field of a canonical form: its name, its length and its bytes, so a
// value can hold any byte, line breaks included.
void CanonicalField(std::string& out, std::string_view name, std::string_view value);
// Bytes as lower-case hex, for a field whose value is binary.
std::string HexOfBytes(std::string_view bytes);

// The bytes a record's hash is taken over: every field it shows, each with its
// name and length, so no two records share a form. An entry's figures are
// those read back from the database (as Show gives them), so every store
// hashes what it will later show.
std::string CanonicalEntry(const ArchiveEntry& entry, std::int64_t position);
std::string CanonicalEvent(const ArchiveEvent& event, std::int64_t position);
// SHA-256 (hex) of a record's canonical form followed by the previous record's hash.
std::string ChainHash(const std::string& canonical, const std::string& previousHash);
// The previous hash of the chain's first record.
inline const std::string kChainStart(64, '0');

// A SELECT narrowed by conditions that each take a value as a parameter
// ($1, $2, ... in the order they are added), for listing entries and events.
class CFilteredSelect {
public:
    explicit CFilteredSelect(std::string select) : sql_(std::move(select) + " WHERE 1 = 1") {}
    // " AND " + condition + its parameter: condition ends in the comparison ("kind = ").
    void Where(std::string_view condition, std::string value);
    // Text as it is: a condition without a value, the ORDER BY.
    void Append(std::string_view text) { sql_ += text; }
    bool Run(SqlConnection& db, SqlRows& rows, std::string& error) const;

private:
    std::string sql_;
    std::vector<std::string> values_;
};

// An entry with its traces as the archive keeps it; false with an error
// naming the id when there is none.
bool LoadArchiveEntry(SqlConnection& db, std::int64_t id, ArchiveEntry& entry, std::string& error);

// The chain's last record (position 0 and kChainStart when empty). Call with
// the chain's lock held (Begin(true)) when about to add.
bool ChainTail(SqlConnection& db, ArchiveHead& tail, std::string& error);
// Links the entry id (already inserted with its traces) at the chain's end,
// within the caller's transaction; tail moves on.
bool ChainEntry(SqlConnection& db, std::int64_t id, ArchiveHead& tail, std::string& error);
// Inserts and links an event at the chain's end, within the caller's transaction.
bool InsertEvent(SqlConnection& db, const ArchiveEvent& event, ArchiveHead& tail, std::int64_t& id,
                 std::string& error);
// Notes the head in the archive's own table, so a removed last record shows.
bool StoreHead(SqlConnection& db, const ArchiveHead& head, std::string& error);

bool SelectEvents(SqlConnection& db, const ArchiveEventFilter& filter, std::vector<ArchiveEvent>& events,
                  std::string& error);

// Compares an entry as kept with the one made afresh from its bytes; each
// difference in words.
std::vector<std::string> SummaryDifferences(const ArchiveEntry& kept, const ArchiveEntry& fresh);

// Walks the chain in order of position and fills report's chain findings, the
// head and the events' count. entryHashes: the canonical forms of entries
// already loaded (the rest are loaded here). progress counts events.
bool VerifyChain(SqlConnection& db, ArchiveVerifyReport& report, const ArchiveHead* since,
                 const std::function<void()>& eventDone, std::string& error);
