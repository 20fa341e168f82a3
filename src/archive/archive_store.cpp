// The archive's logic, written once over SqlConnection for both stores: the
// schema and its upgrades, adding, listing, showing, getting and verifying.

#include "archive/archive.h"
#include "archive/archive_address.h"
#include "archive/archive_codec.h"
#include "archive/sql_connection.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>

namespace {

constexpr std::string_view kSchemaName = "vantrel download archive";
constexpr std::string_view kMetaTable = "vantrel_archive";

std::string Number(std::int64_t value) { return std::to_string(value); }

std::string Real(double value)
{
    std::array<char, 32> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), ec == std::errc() ? end : text.data());
}

std::int64_t IntegerOf(const std::optional<std::string>& text)
{
    std::int64_t value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

std::optional<double> RealOf(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

std::string TextOf(const std::optional<std::string>& text) { return text.value_or(""); }

// The statements that make schema version 1, in order.
std::vector<std::string> SchemaVersion1(const SqlConnection& c)
{
    const std::string key(c.KeyType());
    const std::string blob(c.BlobType());
    const std::string real(c.RealType());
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

constexpr std::string_view kEntryColumns =
    "id, sha256, file_bytes, file_name, serial_number, logger_name, model, logger_type, type_code, first_reading, "
    "last_reading, interval_seconds, readings, missing, excursions, added_at, computer, user_name, program, how";

ArchiveEntry EntryOf(const SqlRow& r)
{
    ArchiveEntry e;
    e.Id = IntegerOf(r[0]);
    e.Sha256 = TextOf(r[1]);
    e.FileBytes = IntegerOf(r[2]);
    e.FileName = TextOf(r[3]);
    e.SerialNumber = TextOf(r[4]);
    e.LoggerName = TextOf(r[5]);
    e.Model = TextOf(r[6]);
    e.LoggerType = TextOf(r[7]);
    e.TypeCode = static_cast<int>(IntegerOf(r[8]));
    e.FirstReading = TextOf(r[9]);
    e.LastReading = TextOf(r[10]);
    e.Interval = static_cast<int>(IntegerOf(r[11]));
    e.Readings = static_cast<long>(IntegerOf(r[12]));
    e.Missing = static_cast<long>(IntegerOf(r[13]));
    e.Excursions = static_cast<long>(IntegerOf(r[14]));
    e.Origin.At = IntegerOf(r[15]);
    e.Origin.Computer = TextOf(r[16]);
    e.Origin.User = TextOf(r[17]);
    e.Origin.Program = TextOf(r[18]);
    e.Origin.How = TextOf(r[19]);
    return e;
}

// '%', '_' and the escape itself stand for themselves in a LIKE pattern.
std::string LikePattern(std::string_view text)
{
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

class CSqlArchive final : public Archive {
public:
    CSqlArchive(std::unique_ptr<SqlConnection> connection, std::string description)
        : db_(std::move(connection)), description_(std::move(description))
    {
    }

    std::string Describe() const override { return description_; }

    // Checks that the database is an archive of a version this program knows,
    // or makes it one when it holds no tables at all; never touches another's.
    bool Initialise(std::string& error)
    {
        int version = 0;
        if (!SchemaVersion(version, error))
            return false;
        if (version < kArchiveSchemaVersion) {
            if (!db_->Begin(true, error))
                return false;
            // Another process may have made it while this one waited.
            if (!SchemaVersion(version, error) || !Upgrade(version, error)) {
                db_->Rollback();
                return false;
            }
            if (!db_->Commit(error)) {
                db_->Rollback();
                return false;
            }
        }
        return db_->Settle(error);
    }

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
        try {
            if (!db_->Begin(false, error))
                return false;
            for (std::size_t i : order)
                if (!AddOne(downloads[i], results[i], error)) {
                    db_->Rollback();
                    results.assign(downloads.size(), {});
                    return false;
                }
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
        std::string sql = "SELECT " + std::string(kEntryColumns) + " FROM downloads WHERE 1 = 1";
        std::vector<std::string> values;
        auto condition = [&](std::string_view text, std::string value) {
            values.push_back(std::move(value));
            sql += " AND ";
            sql += text;
            sql += "$" + std::to_string(values.size());
        };
        if (filter.SerialNumber)
            condition("serial_number = ", NormalisedSerialNumber(*filter.SerialNumber));
        if (filter.NameContains) {
            condition("lower(logger_name) LIKE lower(", LikePattern(*filter.NameContains));
            sql += ") ESCAPE '\\'";
        }
        if (filter.From)
            condition("last_reading >= ", *filter.From);
        if (filter.To)
            condition("first_reading <= ", *filter.To);
        if (filter.WithExcursions)
            sql += " AND excursions > 0";
        sql += " ORDER BY id";
        std::vector<SqlParam> params;
        for (const std::string& v : values)
            params.push_back(SqlParam::Text(v));
        SqlRows rows;
        if (!db_->Execute(sql, params, &rows, error))
            return false;
        entries.clear();
        for (const SqlRow& row : rows)
            entries.push_back(EntryOf(row));
        return true;
    }

    bool ListLoggers(std::vector<ArchiveLogger>& loggers, std::string& error) override
    {
        SqlRows rows;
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
            l.Downloads = static_cast<long>(IntegerOf(r[4]));
            l.LastDownloadAt = IntegerOf(r[5]);
            loggers.push_back(std::move(l));
        }
        return true;
    }

    bool Show(std::int64_t id, ArchiveEntry& entry, std::string& error) override
    {
        const std::string idText = Number(id);
        const std::array<SqlParam, 1> params{SqlParam::Text(idText)};
        SqlRows rows;
        if (!db_->Execute("SELECT " + std::string(kEntryColumns) + " FROM downloads WHERE id = $1", params, &rows,
                          error))
            return false;
        if (rows.empty()) {
            error = "there is no entry " + idText + " in the archive";
            return false;
        }
        entry = EntryOf(rows.front());
        SqlRows traces;
        SqlRows levels;
        if (!db_->Execute("SELECT position, name, units, readings, missing, min_value, max_value, mean_value"
                          " FROM download_traces WHERE download_id = $1 ORDER BY position",
                          params, &traces, error) ||
            !db_->Execute("SELECT trace_position, label, above, level_value, seconds_beyond, readings_beyond,"
                          " excursions FROM download_levels WHERE download_id = $1"
                          " ORDER BY trace_position, position",
                          params, &levels, error))
            return false;
        for (const SqlRow& r : traces) {
            ArchiveTraceSummary t;
            t.Name = TextOf(r[1]);
            t.Units = TextOf(r[2]);
            t.Readings = static_cast<long>(IntegerOf(r[3]));
            t.Missing = static_cast<long>(IntegerOf(r[4]));
            t.Min = RealOf(r[5]);
            t.Max = RealOf(r[6]);
            t.Mean = RealOf(r[7]);
            entry.Traces.push_back(std::move(t));
        }
        for (const SqlRow& r : levels) {
            const std::int64_t trace = IntegerOf(r[0]);
            if (trace < 0 || trace >= static_cast<std::int64_t>(entry.Traces.size()))
                continue;
            ArchiveLevelSummary l;
            l.Label = TextOf(r[1]);
            l.Above = IntegerOf(r[2]) != 0;
            l.Level = RealOf(r[3]);
            l.SecondsBeyond = IntegerOf(r[4]);
            l.ReadingsBeyond = static_cast<long>(IntegerOf(r[5]));
            l.Excursions = static_cast<long>(IntegerOf(r[6]));
            entry.Traces[static_cast<std::size_t>(trace)].Levels.push_back(std::move(l));
        }
        return true;
    }

    bool Get(std::int64_t id, std::string& bytes, std::string& error) override
    {
        const std::string idText = Number(id);
        const std::array<SqlParam, 1> params{SqlParam::Text(idText)};
        SqlRows rows;
        if (!db_->Execute("SELECT d.sha256, d.file_bytes, f.content FROM downloads d"
                          " JOIN download_files f ON f.download_id = d.id WHERE d.id = $1",
                          params, &rows, error))
            return false;
        if (rows.empty()) {
            error = "there is no entry " + idText + " in the archive";
            return false;
        }
        std::string problem;
        if (!Unpack(rows.front()[0], rows.front()[1], rows.front()[2], bytes, problem)) {
            error = "entry " + idText + " is damaged: " + problem;
            bytes.clear();
            return false;
        }
        return true;
    }

    bool Verify(std::vector<ArchiveMismatch>& mismatches, std::string& error,
                const std::function<void(std::int64_t, std::int64_t)>& progress) override
    {
        mismatches.clear();
        SqlRows count;
        if (!db_->Execute("SELECT COUNT(*) FROM downloads", {}, &count, error))
            return false;
        const std::int64_t total = count.empty() ? 0 : IntegerOf(count.front()[0]);
        std::int64_t done = 0;
        std::int64_t after = 0;
        // A page at a time: the whole archive never sits in memory.
        for (;;) {
            const std::string afterText = Number(after);
            const std::array<SqlParam, 1> params{SqlParam::Text(afterText)};
            SqlRows rows;
            if (!db_->Execute("SELECT d.id, d.sha256, d.file_bytes, f.content FROM downloads d"
                              " LEFT JOIN download_files f ON f.download_id = d.id WHERE d.id > $1"
                              " ORDER BY d.id LIMIT 64",
                              params, &rows, error))
                return false;
            if (rows.empty())
                break;
            for (const SqlRow& r : rows) {
                after = IntegerOf(r[0]);
                std::string bytes;
                std::string problem;
                if (!Unpack(r[1], r[2], r[3], bytes, problem))
                    mismatches.push_back({after, problem});
                if (progress)
                    progress(++done, std::max(total, done));
            }
        }
        return true;
    }

private:
    bool SchemaVersion(int& version, std::string& error)
    {
        std::vector<std::string> tables;
        if (!db_->Tables(tables, error))
            return false;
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
        version = -1;
        for (const SqlRow& r : rows) {
            if (TextOf(r[0]) == "schema")
                schema = TextOf(r[1]);
            else if (TextOf(r[0]) == "version")
                version = static_cast<int>(IntegerOf(r[1]));
        }
        if (schema != kSchemaName || version < 1) {
            error = "it is not a Vantrel archive; it is left as it is";
            return false;
        }
        if (version > kArchiveSchemaVersion) {
            error = "it was made by a newer version of the suite (archive version " + std::to_string(version) +
                    ", this program knows up to " + std::to_string(kArchiveSchemaVersion) + ")";
            return false;
        }
        return true;
    }

    // Brings the schema from version to the current one, within the caller's transaction.
    bool Upgrade(int version, std::string& error)
    {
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
            version = 1;
        }
        // Later versions add their steps here, each from the one before.
        return version == kArchiveSchemaVersion;
    }

    bool AddOne(const ArchiveDownload& download, ArchiveAddResult& result, std::string& error)
    {
        const ArchiveEntry& e = download.Entry;
        const std::string fileBytes = Number(e.FileBytes);
        const std::string typeCode = Number(e.TypeCode);
        const std::string interval = Number(e.Interval);
        const std::string readings = Number(e.Readings);
        const std::string missing = Number(e.Missing);
        const std::string excursions = Number(e.Excursions);
        const std::string at = Number(e.Origin.At);
        const std::array<SqlParam, 19> params{
            SqlParam::Text(e.Sha256),        SqlParam::Text(fileBytes),        SqlParam::Text(e.FileName),
            SqlParam::Text(e.SerialNumber),  SqlParam::Text(e.LoggerName),     SqlParam::Text(e.Model),
            SqlParam::Text(e.LoggerType),    SqlParam::Text(typeCode),         SqlParam::Text(e.FirstReading),
            SqlParam::Text(e.LastReading),   SqlParam::Text(interval),         SqlParam::Text(readings),
            SqlParam::Text(missing),         SqlParam::Text(excursions),       SqlParam::Text(at),
            SqlParam::Text(e.Origin.Computer), SqlParam::Text(e.Origin.User), SqlParam::Text(e.Origin.Program),
            SqlParam::Text(e.Origin.How),
        };
        SqlRows rows;
        if (!db_->Execute("INSERT INTO downloads (sha256, file_bytes, file_name, serial_number, logger_name, model,"
                          " logger_type, type_code, first_reading, last_reading, interval_seconds, readings,"
                          " missing, excursions, added_at, computer, user_name, program, how)"
                          " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17,"
                          " $18, $19) ON CONFLICT (sha256) DO NOTHING RETURNING id",
                          params, &rows, error))
            return false;
        if (rows.empty()) {
            // Kept already, perhaps by another computer a moment ago.
            const std::array<SqlParam, 1> key{SqlParam::Text(e.Sha256)};
            if (!db_->Execute("SELECT id FROM downloads WHERE sha256 = $1", key, &rows, error))
                return false;
            if (rows.empty()) {
                error = "the entry of " + e.Sha256 + " vanished while it was added";
                return false;
            }
            result.Id = IntegerOf(rows.front()[0]);
            result.Added = false;
            return true;
        }
        result.Id = IntegerOf(rows.front()[0]);
        result.Added = true;
        const std::string id = Number(result.Id);
        const std::string blob = CompressFileBytes(download.Bytes);
        const std::array<SqlParam, 2> file{SqlParam::Text(id), SqlParam::Bytes(blob)};
        if (!db_->Execute("INSERT INTO download_files (download_id, content) VALUES ($1, $2)", file, nullptr, error))
            return false;
        for (std::size_t t = 0; t < e.Traces.size(); ++t) {
            const ArchiveTraceSummary& s = e.Traces[t];
            const std::string position = Number(static_cast<std::int64_t>(t));
            const std::string tReadings = Number(s.Readings);
            const std::string tMissing = Number(s.Missing);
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
        if (!blob) {
            problem = "its file's bytes are missing";
            return false;
        }
        if (!DecompressFileBytes(*blob, static_cast<std::size_t>(IntegerOf(size)), bytes, problem))
            return false;
        if (Sha256Hex(bytes) != TextOf(sha256)) {
            problem = "its bytes no longer match their SHA-256";
            return false;
        }
        return true;
    }

    std::unique_ptr<SqlConnection> db_;
    std::string description_;
};

} // namespace

std::unique_ptr<Archive> OpenArchive(const std::string& address, std::string& error)
{
    const std::string description = MaskArchiveAddress(address);
    std::unique_ptr<SqlConnection> connection;
    std::string problem;
    try {
        ArchiveStore store = ArchiveStore::Sqlite;
        std::string target;
        // An address that is neither a server's URL nor a file's name makes nothing.
        if (ParseArchiveAddress(address, store, target, problem))
            connection = store == ArchiveStore::Postgres ? OpenPostgresConnection(target, problem)
                                                         : OpenSqliteConnection(std::filesystem::path(target), problem);
        if (connection) {
            auto archive = std::make_unique<CSqlArchive>(std::move(connection), description);
            if (archive->Initialise(problem))
                return archive;
        }
    } catch (const std::exception& ex) {
        problem = ex.what();
    }
    error = "cannot open the archive " + description + ": " + problem;
    return nullptr;
}
