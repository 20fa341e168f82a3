// The archive's logic, written once over SqlConnection for both stores: the
// schema and its upgrades, adding, listing, showing, getting and verifying.

#include "archive/archive.h"
#include "archive/archive_address.h"
#include "archive/archive_codec.h"
#include "archive/archive_record.h"
#include "archive/name_fold.h"
#include "archive/sql_connection.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Stored under the name 'schema' in the meta table when an archive is made; SchemaVersion refuses
// any database whose value differs, so changing this text makes every existing archive unreadable.
constexpr std::string_view kSchemaName = "vantrel download archive";
// Whether this table exists decides what a database is: absent with no other tables means empty
// (version 0), absent beside other tables means a foreign database that is never touched.
constexpr std::string_view kMetaTable = "vantrel_archive";

// Every value reaches the database as a text parameter, ids and counts included, so integers are
// turned into their decimal text here.
std::string Number(std::int64_t value) { return std::to_string(value); }

// Shortest text that reads back as the same double (0.1 gives "0.1"), so a stored minimum, maximum
// or mean loses nothing.
std::string Real(double value)
{
    std::array<char, 32> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    // On a conversion error end is ignored and the text is empty, since the length then runs from
    // the start to the start.
    return std::string(text.data(), ec == std::errc() ? end : text.data());
}

// A NULL column or text that does not start with a number gives 0, since from_chars leaves value
// untouched on failure; a leading number is taken and the rest ignored ("12x" gives 12).
std::int64_t IntegerOf(const std::optional<std::string>& text)
{
    std::int64_t value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

// A NULL column reads as empty text.
std::string TextOf(const std::optional<std::string>& text) { return text.value_or(""); }

// The statements that make schema version 1, in order.
std::vector<std::string> SchemaVersion1(const SqlConnection& c)
{
    // Column types differ between the stores, so the connection supplies them and the same
    // statements serve both.
    const std::string key(c.KeyType());
    const std::string blob(c.BlobType());
    const std::string real(c.RealType());
    // Order matters: the meta table comes first, and downloads is made before the three tables
    // whose download_id refers to it.
    return {
        "CREATE TABLE vantrel_archive (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
        "CREATE TABLE downloads ("
        " id " + key + ","
        " sha256 TEXT NOT NULL UNIQUE,"
        " file_bytes BIGINT NOT NULL,"
        " file_name TEXT NOT NULL,"
        " serial_number TEXT NOT NULL,"
        " logger_name TEXT NOT NULL,"
        " model TEXT NOT NULL,"
        " logger_type TEXT NOT NULL,"
        " type_code INTEGER NOT NULL,"
        " first_reading TEXT NOT NULL,"
        " last_reading TEXT NOT NULL,"
        " interval_seconds INTEGER NOT NULL,"
        " readings BIGINT NOT NULL,"
        " missing BIGINT NOT NULL,"
        " excursions BIGINT NOT NULL,"
        " added_at BIGINT NOT NULL,"
        " computer TEXT NOT NULL,"
        " user_name TEXT NOT NULL,"
        " program TEXT NOT NULL,"
        " how TEXT NOT NULL)",
        "CREATE INDEX downloads_serial ON downloads (serial_number, id)",
        "CREATE INDEX downloads_last_reading ON downloads (last_reading)",
        // The bytes apart from what is listed, so a listing never reads them.
        "CREATE TABLE download_files ("
        " download_id BIGINT PRIMARY KEY REFERENCES downloads (id),"
        " content " + blob + " NOT NULL)",
        "CREATE TABLE download_traces ("
        " download_id BIGINT NOT NULL REFERENCES downloads (id),"
        " position INTEGER NOT NULL,"
        " name TEXT NOT NULL,"
        " units TEXT NOT NULL,"
        " readings BIGINT NOT NULL,"
        " missing BIGINT NOT NULL,"
        " min_value " + real + ","
        " max_value " + real + ","
        " mean_value " + real + ","
        " PRIMARY KEY (download_id, position))",
        "CREATE TABLE download_levels ("
        " download_id BIGINT NOT NULL REFERENCES downloads (id),"
        " trace_position INTEGER NOT NULL,"
        " position INTEGER NOT NULL,"
        " label TEXT NOT NULL,"
        " above INTEGER NOT NULL,"
        " level_value " + real + ","
        " seconds_beyond BIGINT NOT NULL,"
        " readings_beyond BIGINT NOT NULL,"
        " excursions BIGINT NOT NULL,"
        " PRIMARY KEY (download_id, trace_position, position))",
    };
}

// The Archive over one SqlConnection, which it owns; OpenArchive makes it and must call Initialise
// before any other member.
class CSqlArchive final : public Archive {
public:
    CSqlArchive(std::unique_ptr<SqlConnection> connection, std::string description)
        : db_(std::move(connection)), description_(std::move(description))
    {
    }

    // The masked address from OpenArchive, never the address as given.
    std::string Describe() const override { return description_; }

    // Checks that the database is an archive of a version this program knows,
    // or makes it one when it holds no tables at all and mode allows; never
    // touches another's. An older schema is upgraded as OpenArchive says.
    bool Initialise(ArchiveOpenMode mode, bool postgres, const std::string& sqlitePath, std::string* notice,
                    std::string& error)
    {
        // SchemaVersion gives 0 for a database with no tables and fails for a foreign, damaged or
        // newer one.
        int version = 0;
        if (!SchemaVersion(version, error))
            return false;
        if (version == 0 && mode != ArchiveOpenMode::Create) {
            // OpenArchive compares against this exact text to tell a missing archive from a
            // failure, so the wording cannot change alone.
            error = "there is no archive there";
            return false;
        }
        if (version > 0 && version < kArchiveSchemaVersion) {
            // A server archive is shared by many computers, so it is upgraded only in Upgrade
            // mode; otherwise opening an older one fails.
            if (postgres && mode != ArchiveOpenMode::Upgrade) {
                error = "it has the older archive version " + std::to_string(version) +
                        ", which this program does not write; upgrade it (every computer using it then needs this "
                        "version or later) with: vantrel archive upgrade";
                return false;
            }
            // The copy is made before the transaction starts; if it cannot be made, nothing is
            // upgraded.
            if (!postgres) {
                // One user's file: it upgrades itself, but keeps a copy of
                // itself as it was for an older program.
                std::string copy;
                if (!CopyBeside(sqlitePath, version, copy, error))
                    return false;
                if (notice)
                    *notice = "The archive " + description_ + " was upgraded from archive version " +
                              std::to_string(version) + " to " + std::to_string(kArchiveSchemaVersion) +
                              "; a copy of it as it was is in " + copy;
            }
        }
        // Covers both making a new archive (version 0) and upgrading an older one; Begin(true)
        // takes the same lock that adding uses.
        if (version < kArchiveSchemaVersion) {
            if (!db_->Begin(true, error))
                return false;
            // Another process may have made it while this one waited.
            if (!SchemaVersion(version, error) || !Upgrade(version, error)) {
                db_->Rollback();
                return false;
            }
            // A failed commit still needs a rollback to leave the connection out of its
            // transaction.
            if (!db_->Commit(error)) {
                db_->Rollback();
                return false;
            }
            // version still holds the value read under the lock, as Upgrade takes it by value, so
            // the notice names the version upgraded from.
            if (postgres && notice && version > 0)
                *notice = "The archive " + description_ + " was upgraded from archive version " +
                          std::to_string(version) + " to " + std::to_string(kArchiveSchemaVersion);
        }
        return db_->Settle(error);
    }

    // results keeps the order of downloads whatever order they are written in; each result is the
    // default until its entry is added or found.
    bool Add(std::span<const ArchiveDownload> downloads, std::vector<ArchiveAddResult>& results,
             std::string& error) override
    {
        results.assign(downloads.size(), {});
        // Rows are locked in the order of their keys, so two computers adding
        // the same files in one batch each cannot wait for each other.
        std::vector<std::size_t> order(downloads.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return downloads[a].Entry.Sha256 < downloads[b].Entry.Sha256;
        });
        // An exception from the connection becomes the error, and the transaction is rolled back
        // below.
        try {
            // The chain's lock: one writer at a time adds to its end.
            if (!db_->Begin(true, error))
                return false;
            ArchiveHead tail;
            bool ok = ChainTail(*db_, tail, error);
            // The chain's length before this batch; if every download was already kept, tail has
            // not moved and the head is not rewritten.
            const std::int64_t before = tail.Records;
            for (std::size_t i : order) {
                // A download already kept (Added false) is not chained again; the first failure
                // stops the loop with ok false.
                ok = ok && AddOne(downloads[i], results[i], error) &&
                     (!results[i].Added || ChainEntry(*db_, results[i].Id, tail, error));
                if (!ok)
                    break;
            }
            if (ok && tail.Records != before)
                ok = StoreHead(*db_, tail, error);
            if (!ok) {
                db_->Rollback();
                // On failure every result goes back to the default, so a caller never sees ids
                // from a batch that was rolled back.
                results.assign(downloads.size(), {});
                return false;
            }
            // A commit that fails falls through to the rollback below.
            if (db_->Commit(error))
                return true;
        } catch (const std::exception& ex) {
            error = ex.what();
        }
        db_->Rollback();
        results.assign(downloads.size(), {});
        return false;
    }

    bool List(const ArchiveFilter& filter, std::vector<ArchiveEntry>& entries, std::string& error) override
    {
        CFilteredSelect select("SELECT " + std::string(kEntryColumns) + " FROM downloads");
        // The serial number is normalised the way it is stored, so differently written forms of
        // one serial find the same rows.
        if (filter.SerialNumber)
            select.Where("serial_number = ", NormalisedSerialNumber(*filter.SerialNumber));
        // The name is matched here, not by the database: see name_fold.h.
        if (filter.NameContains && NameLength(*filter.NameContains) > kMaxNamePatternCharacters) {
            error = "the name to look for is longer than " + std::to_string(kMaxNamePatternCharacters) +
                    " characters";
            return false;
        }
        // Together with To this keeps each entry whose span of readings overlaps the range: its
        // last reading at or after From and its first at or before To, compared as the stored
        // text.
        if (filter.From)
            select.Where("last_reading >= ", *filter.From);
        if (filter.To)
            select.Where("first_reading <= ", *filter.To);
        if (filter.WithExcursions)
            select.Append(" AND excursions > 0");
        // Ids rise as entries are added, so this lists them in the order they were kept.
        select.Append(" ORDER BY id");
        SqlRows rows;
        if (!select.Run(*db_, rows, error))
            return false;
        entries.clear();
        // Every row the database returns is read and turned into an entry; the name filter then
        // drops those whose logger name does not contain the pattern.
        for (const SqlRow& row : rows)
            if (ArchiveEntry e = EntryFromRow(row); !filter.NameContains || NameContains(e.LoggerName, *filter.NameContains))
                entries.push_back(std::move(e));
        return true;
    }

    bool ListLoggers(std::vector<ArchiveLogger>& loggers, std::string& error) override
    {
        SqlRows rows;
        // Per serial number: the count of downloads, the highest id and the latest added_at; the
        // name, model and type come from the row with the highest id.
        if (!db_->Execute("SELECT d.serial_number, d.logger_name, d.model, d.logger_type, g.downloads, g.last_at"
                          " FROM (SELECT serial_number, COUNT(*) AS downloads, MAX(id) AS last_id,"
                          " MAX(added_at) AS last_at FROM downloads GROUP BY serial_number) g"
                          " JOIN downloads d ON d.id = g.last_id ORDER BY d.serial_number",
                          {}, &rows, error))
            return false;
        loggers.clear();
        for (const SqlRow& r : rows) {
            ArchiveLogger l;
            l.SerialNumber = TextOf(r[0]);
            l.LoggerName = TextOf(r[1]);
            l.Model = TextOf(r[2]);
            l.LoggerType = TextOf(r[3]);
            // A NULL or unreadable count reads as 0 through IntegerOf.
            l.Downloads = static_cast<long>(IntegerOf(r[4]));
            l.LastDownloadAt = IntegerOf(r[5]);
            loggers.push_back(std::move(l));
        }
        return true;
    }

    bool Show(std::int64_t id, ArchiveEntry& entry, std::string& error) override
    {
        // LoadArchiveEntry reads the entry with its traces and names the id when there is none.
        return LoadArchiveEntry(*db_, id, entry, error);
    }

    bool Get(std::int64_t id, std::string& bytes, std::string& error) override
    {
        const std::string idText = Number(id);
        // The id goes as text, as every value does.
        const std::array<SqlParam, 1> params{SqlParam::Text(idText)};
        SqlRows rows;
        // The inner join needs both the entry and its file's row to return anything.
        if (!db_->Execute("SELECT d.sha256, d.file_bytes, f.content FROM downloads d"
                          " JOIN download_files f ON f.download_id = d.id WHERE d.id = $1",
                          params, &rows, error))
            return false;
        if (rows.empty()) {
            error = "there is no entry " + idText + " in the archive";
            return false;
        }
        std::string problem;
        // Unpack decompresses and checks the bytes against the stored SHA-256; on failure bytes is
        // cleared so the caller never holds a partial or wrong file.
        if (!Unpack(rows.front()[0], rows.front()[1], rows.front()[2], bytes, problem)) {
            error = "entry " + idText + " is damaged: " + problem;
            bytes.clear();
            return false;
        }
        return true;
    }

    bool AddEvent(const ArchiveEvent& event, std::int64_t& id, std::string& error) override
    {
        // id stays 0 unless the event is committed.
        id = 0;
        try {
            if (!db_->Begin(true, error))
                return false;
            ArchiveHead tail;
            // Tail, insert, head and commit run in order in one transaction under the chain's
            // lock; the first false skips the rest and rolls back.
            if (ChainTail(*db_, tail, error) && InsertEvent(*db_, event, tail, id, error) &&
                StoreHead(*db_, tail, error) && db_->Commit(error))
                return true;
        } catch (const std::exception& ex) {
            error = ex.what();
        }
        db_->Rollback();
        id = 0;
        return false;
    }

    bool ListEvents(const ArchiveEventFilter& filter, std::vector<ArchiveEvent>& events, std::string& error) override
    {
        return SelectEvents(*db_, filter, events, error);
    }

    bool Head(ArchiveHead& head, std::string& error) override
    {
        if (!ChainTail(*db_, head, error))
            return false;
        // ChainTail gives kChainStart for an empty chain; Head shows that as an empty hash instead
        // of 64 zeros.
        if (head.Records == 0)
            head.Hash.clear();
        return true;
    }

    bool Verify(ArchiveVerifyReport& report, std::string& error, const ArchiveHead* since,
                const std::function<void(std::int64_t, std::int64_t)>& progress) override
    {
        // The report starts empty, so nothing from an earlier run is kept in it.
        report = {};
        SqlRows count;
        // Both counts feed only the progress total; each is read once, before the walk.
        if (!db_->Execute("SELECT (SELECT COUNT(*) FROM downloads), (SELECT COUNT(*) FROM events)", {}, &count, error))
            return false;
        const std::int64_t entries = count.empty() ? 0 : IntegerOf(count.front()[0]);
        // Entries and events share one count of done, since VerifyChain reports each event through
        // the same callback.
        const std::int64_t total = entries + (count.empty() ? 0 : IntegerOf(count.front()[1]));
        std::int64_t done = 0;
        // The highest id seen so far; each page asks for ids above it, so the walk never reads a
        // row twice and needs no offset.
        std::int64_t after = 0;
        // A page at a time: the whole archive never sits in memory.
        for (;;) {
            const std::string afterText = Number(after);
            const std::array<SqlParam, 1> params{SqlParam::Text(afterText)};
            SqlRows rows;
            // A LEFT JOIN, so an entry whose file row is missing still appears and Unpack reports
            // its bytes as missing; 64 rows a page.
            if (!db_->Execute("SELECT d.id, d.sha256, d.file_bytes, f.content, d.file_name, d.type_code FROM downloads d"
                              " LEFT JOIN download_files f ON f.download_id = d.id WHERE d.id > $1"
                              " ORDER BY d.id LIMIT 64",
                              params, &rows, error))
                return false;
            if (rows.empty())
                break;
            for (const SqlRow& r : rows) {
                // The last row of a page sets the start of the next: after a page of ids 1 to 64
                // the next query asks for id > 64.
                after = IntegerOf(r[0]);
                ++report.Entries;
                const std::string name = "entry " + Number(after);
                std::string bytes;
                std::string problem;
                if (!Unpack(r[1], r[2], r[3], bytes, problem)) {
                    report.Mismatches.push_back({after, problem, name});
                } else if (!CheckSummary(after, std::move(bytes), TextOf(r[4]),
                                         static_cast<int>(IntegerOf(r[5])), problem, error)) {
                    return false;
                } else if (!problem.empty()) {
                    report.Mismatches.push_back({after, problem, name});
                }
                // The total may be passed if rows were added after it was counted, so it is raised
                // to done: total 10 with an eleventh row reports (11, 11).
                if (progress)
                    progress(++done, std::max(total, done));
            }
        }
        // The chain is walked after all entries are checked, and its events continue the same
        // progress count.
        return VerifyChain(
            *db_, report, since,
            [&] {
                if (progress)
                    progress(++done, std::max(total, done));
            },
            error);
    }

private:
    bool SchemaVersion(int& version, std::string& error)
    {
        std::vector<std::string> tables;
        if (!db_->Tables(tables, error))
            return false;
        // Without the meta table, any table at all means the database belongs to something else
        // and is refused.
        if (std::find(tables.begin(), tables.end(), kMetaTable) == tables.end()) {
            if (!tables.empty()) {
                error = "it holds other tables and is not a Vantrel archive; it is left as it is";
                return false;
            }
            version = 0;
            return true;
        }
        SqlRows rows;
        if (!db_->Execute("SELECT name, value FROM vantrel_archive", {}, &rows, error))
            return false;
        std::string schema;
        std::optional<std::string> versionText;
        // Names other than schema and version are ignored; a name that appears twice takes its
        // last row.
        for (const SqlRow& r : rows) {
            if (TextOf(r[0]) == "schema")
                schema = TextOf(r[1]);
            else if (TextOf(r[0]) == "version")
                versionText = r[1];
        }
        if (schema != kSchemaName) {
            error = "it is not a Vantrel archive; it is left as it is";
            return false;
        }
        // The whole value is a number, or the archive is not one this program can trust.
        std::int64_t number = 0;
        const std::string text = versionText.value_or("");
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() || number < 1) {
            error = "its archive version \"" + text + "\" is not one this program knows; it is left as it is";
            return false;
        }
        // A newer version is refused so this program never writes a schema it does not know.
        if (number > kArchiveSchemaVersion) {
            error = "it was made by a newer version of the suite (archive version " + text +
                    ", this program knows up to " + std::to_string(kArchiveSchemaVersion) + "); it is left as it is";
            return false;
        }
        version = static_cast<int>(number);
        // Each table that version has must be present; ArchiveTables gives the list.
        for (const std::string& table : ArchiveTables(version))
            if (std::find(tables.begin(), tables.end(), table) == tables.end()) {
                error = "it is damaged: its table " + table + " is missing; it is left as it is";
                return false;
            }
        return true;
    }

    // Brings the schema from version to the current one, within the caller's transaction.
    bool Upgrade(int version, std::string& error)
    {
        // A new archive is written as version 1 and then taken to 2 with the same steps an
        // existing archive takes, so both end with one schema.
        if (version == 0) {
            for (const std::string& statement : SchemaVersion1(*db_))
                if (!db_->Execute(statement, {}, nullptr, error))
                    return false;
            const std::string name(kSchemaName);
            const std::array<SqlParam, 1> params{SqlParam::Text(name)};
            if (!db_->Execute("INSERT INTO vantrel_archive (name, value) VALUES ('schema', $1)", params, nullptr,
                              error) ||
                !db_->Execute("INSERT INTO vantrel_archive (name, value) VALUES ('version', '1')", {}, nullptr,
                              error))
                return false;
            for (const std::string& statement : SchemaVersion2Steps(*db_))
                if (!db_->Execute(statement, {}, nullptr, error))
                    return false;
            // A new archive starts at the current version: nothing to chain, no upgrade to record.
            return db_->Execute("UPDATE vantrel_archive SET value = '2' WHERE name = 'version'", {}, nullptr, error);
        }
        // Version 2 adds chain columns and the events table; the entries already kept must then be
        // linked into the chain.
        if (version == 1) {
            for (const std::string& statement : SchemaVersion2Steps(*db_))
                if (!db_->Execute(statement, {}, nullptr, error))
                    return false;
            // The entries kept so far are chained in the order of their ids,
            // the order they were added in; the upgrade itself is the chain's
            // next record.
            SqlRows ids;
            if (!db_->Execute("SELECT id FROM downloads ORDER BY id", {}, &ids, error))
                return false;
            // The chain starts at position 0 with kChainStart as the previous hash; each
            // ChainEntry moves tail on by one record.
            ArchiveHead tail{0, kChainStart};
            for (const SqlRow& r : ids)
                if (!ChainEntry(*db_, IntegerOf(r[0]), tail, error))
                    return false;
            // The upgrade is itself recorded as an event at the chain's end, after every entry.
            ArchiveEvent upgrade = NewArchiveEvent("upgrade", UpgradingProgram());
            upgrade.Changes = {"Archive version: 1 -> 2",
                               "Entries chained in the order of their ids: " + Number(static_cast<std::int64_t>(ids.size()))};
            std::int64_t id = 0;
            // The head is stored once, after the last record, within the same transaction.
            if (!InsertEvent(*db_, upgrade, tail, id, error) || !StoreHead(*db_, tail, error))
                return false;
            // Moves version on so the final check sees the version reached.
            version = 2;
            if (!db_->Execute("UPDATE vantrel_archive SET value = '2' WHERE name = 'version'", {}, nullptr, error))
                return false;
        }
        // Later versions add their steps here, each from the one before.
        return version == kArchiveSchemaVersion;
    }

    // The program recorded on the upgrade event; the build's version is added when VANTREL_VERSION
    // is defined.
    static std::string UpgradingProgram()
    {
#ifdef VANTREL_VERSION
        return std::string("vantrel ") + VANTREL_VERSION;
#else
        return "vantrel";
#endif
    }

    // Copies an SQLite archive, consistently and readable by its owner only,
    // to the first free name of PATH.version-N-copy[-K] beside it.
    bool CopyBeside(const std::string& path, int version, std::string& copy, std::string& error)
    {
        // For "a.db" at version 1: "a.db.version-1-copy", then "a.db.version-1-copy-1", "-2" and
        // so on.
        const std::string base = path + ".version-" + std::to_string(version) + "-copy";
        // At most 1000 names are tried before giving up.
        for (int k = 0; k < 1000; ++k) {
            copy = k == 0 ? base : base + "-" + std::to_string(k);
            // O_CREAT with O_EXCL fails if the name exists, so an existing file is never
            // overwritten; 0600 makes the new file readable and writable by its owner only.
            const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                // A name already taken moves on to the next suffix; any other error ends the
                // attempt.
                if (errno == EEXIST)
                    continue;
                error = "it needs upgrading, but no copy of it could be made beside it (" + copy + ": " +
                        std::strerror(errno) + "); it is left as it is";
                return false;
            }
            ::close(fd);
            // The empty file just made holds the name; VACUUM INTO then writes a consistent copy
            // of the database there.
            const std::array<SqlParam, 1> target{SqlParam::Text(copy)};
            if (!db_->Execute("VACUUM INTO $1", target, nullptr, error)) {
                ::unlink(copy.c_str());
                error = "it needs upgrading, but no copy of it could be made beside it (" + error +
                        "); it is left as it is";
                return false;
            }
            return true;
        }
        error = "it needs upgrading, but there is no free name for a copy beside it; it is left as it is";
        return false;
    }

    // Makes the entry afresh from its bytes, as filing does, and compares.
    // problem receives the differences; false only for a failure to run.
    bool CheckSummary(std::int64_t id, std::string bytes, std::string fileName, int typeCode, std::string& problem,
                      std::string& error)
    {
        ArchiveEntry kept;
        // The entry as kept, with its traces, is what the fresh summary is compared with.
        if (!LoadArchiveEntry(*db_, id, kept, error))
            return false;
        ArchiveLoggerIdentity identity;
        // A download filed from the logger took its type code and name from
        // the logger's settings, not from the file (whose title may be a
        // scale's label): those two are the chain's to vouch for.
        if (typeCode != 0) {
            identity.TypeCode = typeCode;
            identity.Name = kept.LoggerName;
        }
        // A rule outside 1 to kArchiveSummaryRule cannot be run again, so it is reported as a
        // problem while verify goes on.
        if (kept.SummaryRule < 1 || kept.SummaryRule > kArchiveSummaryRule) {
            problem = "its summary rule " + Number(kept.SummaryRule) + " is not one this program knows";
            return true;
        }
        ArchiveDownload fresh;
        std::string refused;
        // The bytes are read again with the kept origin and summary rule, so the fresh entry
        // differs only where the bytes or the rule's result differ.
        if (!PrepareArchiveDownload(std::move(bytes), std::move(fileName), kept.Origin, identity, fresh, refused,
                                    kept.SummaryRule)) {
            problem = "its bytes no longer read as a download file: " + refused;
            return true;
        }
        const std::vector<std::string> differences = SummaryDifferences(kept, fresh.Entry);
        if (!differences.empty()) {
            problem = "its summary no longer matches its bytes:";
            // With differences "a" and "b" the problem reads "its summary no longer matches its
            // bytes: a; b".
            for (std::size_t i = 0; i < differences.size(); ++i)
                problem += (i == 0 ? " " : "; ") + differences[i];
        }
        return true;
    }

    bool AddOne(const ArchiveDownload& download, ArchiveAddResult& result, std::string& error)
    {
        const ArchiveEntry& e = download.Entry;
        // The text forms live in named variables because the parameters below refer to them until
        // the insert has run.
        const std::string fileBytes = Number(e.FileBytes);
        const std::string typeCode = Number(e.TypeCode);
        const std::string interval = Number(e.Interval);
        const std::string readings = Number(e.Readings);
        const std::string missing = Number(e.Missing);
        const std::string excursions = Number(e.Excursions);
        const std::string at = Number(e.Origin.At);
        const std::string rule = Number(e.SummaryRule);
        // Their order must match the column list of the INSERT, $1 to $20.
        const std::array<SqlParam, 20> params{
            SqlParam::Text(e.Sha256),        SqlParam::Text(fileBytes),        SqlParam::Text(e.FileName),
            SqlParam::Text(e.SerialNumber),  SqlParam::Text(e.LoggerName),     SqlParam::Text(e.Model),
            SqlParam::Text(e.LoggerType),    SqlParam::Text(typeCode),         SqlParam::Text(e.FirstReading),
            SqlParam::Text(e.LastReading),   SqlParam::Text(interval),         SqlParam::Text(readings),
            SqlParam::Text(missing),         SqlParam::Text(excursions),       SqlParam::Text(at),
            SqlParam::Text(e.Origin.Computer), SqlParam::Text(e.Origin.User), SqlParam::Text(e.Origin.Program),
            SqlParam::Text(e.Origin.How),    SqlParam::Text(rule),
        };
        SqlRows rows;
        // ON CONFLICT on the unique sha256 with RETURNING gives a row only when this call inserted
        // the entry.
        if (!db_->Execute("INSERT INTO downloads (sha256, file_bytes, file_name, serial_number, logger_name, model,"
                          " logger_type, type_code, first_reading, last_reading, interval_seconds, readings,"
                          " missing, excursions, added_at, computer, user_name, program, how, summary_rule)"
                          " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17,"
                          " $18, $19, $20) ON CONFLICT (sha256) DO NOTHING RETURNING id",
                          params, &rows, error))
            return false;
        // No row returned: the same bytes are kept already, so their existing id is looked up
        // instead.
        if (rows.empty()) {
            // Kept already, perhaps by another computer a moment ago.
            const std::array<SqlParam, 1> key{SqlParam::Text(e.Sha256)};
            if (!db_->Execute("SELECT id FROM downloads WHERE sha256 = $1", key, &rows, error))
                return false;
            // The conflict proved a row existed, yet it is gone now; that is reported as an error
            // and the batch is rolled back.
            if (rows.empty()) {
                error = "the entry of " + e.Sha256 + " vanished while it was added";
                return false;
            }
            result.Id = IntegerOf(rows.front()[0]);
            result.Added = false;
            return true;
        }
        // Only a new entry gets its file and traces written; a duplicate keeps those it already
        // has.
        result.Id = IntegerOf(rows.front()[0]);
        result.Added = true;
        const std::string id = Number(result.Id);
        // The bytes are stored compressed; Unpack reverses this with the stored size.
        const std::string blob = CompressFileBytes(download.Bytes);
        const std::array<SqlParam, 2> file{SqlParam::Text(id), SqlParam::Bytes(blob)};
        if (!db_->Execute("INSERT INTO download_files (download_id, content) VALUES ($1, $2)", file, nullptr, error))
            return false;
        // Traces are numbered from 0 in their order in the entry, and each level by its trace's
        // position and its own, matching the tables' primary keys.
        for (std::size_t t = 0; t < e.Traces.size(); ++t) {
            const ArchiveTraceSummary& s = e.Traces[t];
            const std::string position = Number(static_cast<std::int64_t>(t));
            const std::string tReadings = Number(s.Readings);
            const std::string tMissing = Number(s.Missing);
            // An absent min, max or mean is sent as NULL below; the empty text is never used then.
            const std::string min = s.Min ? Real(*s.Min) : "";
            const std::string max = s.Max ? Real(*s.Max) : "";
            const std::string mean = s.Mean ? Real(*s.Mean) : "";
            const std::array<SqlParam, 9> trace{
                SqlParam::Text(id),        SqlParam::Text(position),
                SqlParam::Text(s.Name),    SqlParam::Text(s.Units),
                SqlParam::Text(tReadings), SqlParam::Text(tMissing),
                s.Min ? SqlParam::Text(min) : SqlParam::Null(),
                s.Max ? SqlParam::Text(max) : SqlParam::Null(),
                s.Mean ? SqlParam::Text(mean) : SqlParam::Null(),
            };
            if (!db_->Execute("INSERT INTO download_traces (download_id, position, name, units, readings, missing,"
                              " min_value, max_value, mean_value) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                              trace, nullptr, error))
                return false;
            for (std::size_t l = 0; l < s.Levels.size(); ++l) {
                const ArchiveLevelSummary& level = s.Levels[l];
                const std::string lPosition = Number(static_cast<std::int64_t>(l));
                const std::string value = level.Level ? Real(*level.Level) : "";
                const std::string seconds = Number(level.SecondsBeyond);
                const std::string beyond = Number(level.ReadingsBeyond);
                const std::string count = Number(level.Excursions);
                const std::array<SqlParam, 9> row{
                    SqlParam::Text(id),
                    SqlParam::Text(position),
                    SqlParam::Text(lPosition),
                    SqlParam::Text(level.Label),
                    SqlParam::Text(level.Above ? "1" : "0"),
                    level.Level ? SqlParam::Text(value) : SqlParam::Null(),
                    SqlParam::Text(seconds),
                    SqlParam::Text(beyond),
                    SqlParam::Text(count),
                };
                if (!db_->Execute("INSERT INTO download_levels (download_id, trace_position, position, label, above,"
                                  " level_value, seconds_beyond, readings_beyond, excursions)"
                                  " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                                  row, nullptr, error))
                    return false;
            }
        }
        return true;
    }

    // The stored bytes, decompressed and checked against their hash.
    static bool Unpack(const std::optional<std::string>& sha256, const std::optional<std::string>& size,
                       const std::optional<std::string>& blob, std::string& bytes, std::string& problem)
    {
        // A missing file row arrives here as NULL through Verify's LEFT JOIN.
        if (!blob) {
            problem = "its file's bytes are missing";
            return false;
        }
        // The stored size is passed to decompression; a NULL size reads as 0.
        if (!DecompressFileBytes(*blob, static_cast<std::size_t>(IntegerOf(size)), bytes, problem))
            return false;
        // The hash is taken over the decompressed bytes and compared with the stored lower-level
        // SHA-256 text as it stands.
        if (Sha256Hex(bytes) != TextOf(sha256)) {
            problem = "its bytes no longer match their SHA-256";
            return false;
        }
        return true;
    }

    // Owned here: the connection lives as long as the archive.
    std::unique_ptr<SqlConnection> db_;
    std::string description_;
};

} // namespace

std::unique_ptr<Archive> OpenArchive(const std::string& address, std::string& error, ArchiveOpenMode mode,
                                     std::string* notice)
{
    // Every message and Describe use this masked form, never the address as given.
    const std::string description = MaskArchiveAddress(address);
    std::unique_ptr<SqlConnection> connection;
    std::string problem;
    // Cleared first, so the caller sees a notice only when this call upgraded an archive.
    if (notice)
        notice->clear();
    try {
        ArchiveStore store = ArchiveStore::Sqlite;
        std::string target;
        // An address that is neither a server's URL nor a file's name makes nothing.
        if (ParseArchiveAddress(address, store, target, problem)) {
            // Outside Create, a missing SQLite file is reported as no archive instead of being
            // opened, which would make an empty file there.
            if (store == ArchiveStore::Sqlite && mode != ArchiveOpenMode::Create) {
                // Reading makes nothing: a mistyped path is not an empty archive.
                std::error_code ec;
                // An error while checking is treated as the file not existing.
                if (!std::filesystem::exists(std::filesystem::path(target), ec)) {
                    error = "there is no archive at " + description;
                    return nullptr;
                }
            }
            connection = store == ArchiveStore::Postgres ? OpenPostgresConnection(target, problem)
                                                         : OpenSqliteConnection(std::filesystem::path(target), problem);
            if (connection) {
                auto archive = std::make_unique<CSqlArchive>(std::move(connection), description);
                // Initialise decides whether the connection becomes an archive; on failure the
                // archive and its connection are dropped.
                if (archive->Initialise(mode, store == ArchiveStore::Postgres, target, notice, problem))
                    return archive;
                // The one failure reported without the "cannot open" prefix; this text must match
                // the one Initialise sets.
                if (problem == "there is no archive there") {
                    error = "there is no archive at " + description;
                    return nullptr;
                }
            }
        }
    } catch (const std::exception& ex) {
        // An exception from parsing, connecting or initialising ends as the same general error.
        problem = ex.what();
    }
    error = "cannot open the archive " + description + ": " + problem;
    return nullptr;
}
