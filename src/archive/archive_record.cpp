// The archive as a record: events, the chain and its checks (see archive_record.h).

#include "archive/archive_record.h"

#include "logger/number_format.h"
#include "readings_stats/file_digest.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

std::string Number(std::int64_t value) { return std::to_string(value); }

// With no precision given, to_chars writes the shortest text that reads back to the same double.
// If the conversion fails, the result is an empty string.
std::string Real(double value)
{
    std::array<char, 32> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), ec == std::errc() ? end : text.data());
}

// "-" marks an absent value, so absence and any number give different canonical text.
std::string RealText(const std::optional<double>& value) { return value ? Real(*value) : std::string("-"); }

// The whole text must be an integer. A null, empty or "12x" text fails, while "12" sets value to
// 12.
bool StrictInteger(const std::optional<std::string>& text, std::int64_t& value)
{
    if (!text || text->empty())
        return false;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    return ec == std::errc() && end == text->data() + text->size();
}

// A lenient read: a null or unparsable text gives 0, and trailing text is ignored, so "12x" gives
// 12.
std::int64_t IntegerOf(const std::optional<std::string>& text)
{
    std::int64_t value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

// A null or unparsable text gives no value. Trailing text after a number is ignored.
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

// NULL and an empty text both read as "", so the two cannot be told apart afterwards.
std::string TextOf(const std::optional<std::string>& text) { return text.value_or(""); }

// A set-up's changes are kept one a line; a line break within one (there is
// none in the program's own words) is kept as a space.
std::string JoinChanges(const std::vector<std::string>& changes)
{
    std::string text;
    // Each change is taken by value, so the newline replacement does not touch the caller's
    // vector.
    for (std::string c : changes) {
        std::replace(c.begin(), c.end(), '\n', ' ');
        if (!text.empty())
            text += '\n';
        text += c;
    }
    return text;
}

// Undoes JoinChanges. Empty text gives no changes, a trailing newline adds no empty change, and
// "a\n\nb" gives three changes with an empty middle one. JoinChanges turns both {} and {""} into
// "", so the canonical form is the same either way.
std::vector<std::string> SplitChanges(const std::string& text)
{
    std::vector<std::string> changes;
    std::size_t start = 0;
    while (start < text.size()) {
        // find returns npos when there is no further break, and min clamps that to the end of the
        // text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        changes.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return changes;
}

// EventOf reads these columns by index, so their order here and the indexes there must change
// together. chain_position and previous_hash (indexes 19 and 20) are fetched, but EventOf skips
// them: the position reaches CanonicalEvent as its own argument.
constexpr std::string_view kEventColumns =
    "id, kind, at_utc, local_time, user_name, computer, program, serial_number, type_code, settings_before,"
    " settings_after, changes, reason, entry_id, period_from, period_to, meaning, comment, sha256, chain_position,"
    " previous_hash, record_hash";

ArchiveEvent EventOf(const SqlRow& r)
{
    ArchiveEvent e;
    e.Id = IntegerOf(r[0]);
    e.Kind = TextOf(r[1]);
    e.At = IntegerOf(r[2]);
    e.LocalTime = TextOf(r[3]);
    e.User = TextOf(r[4]);
    e.Computer = TextOf(r[5]);
    e.Program = TextOf(r[6]);
    e.SerialNumber = TextOf(r[7]);
    e.TypeCode = static_cast<int>(IntegerOf(r[8]));
    e.SettingsBefore = TextOf(r[9]);
    e.SettingsAfter = TextOf(r[10]);
    e.Changes = SplitChanges(TextOf(r[11]));
    e.Reason = TextOf(r[12]);
    // A NULL entry id stays unset, so it is not confused with id 0.
    if (r[13])
        e.EntryId = IntegerOf(r[13]);
    e.From = TextOf(r[14]);
    e.To = TextOf(r[15]);
    e.Meaning = TextOf(r[16]);
    e.Comment = TextOf(r[17]);
    e.Sha256 = TextOf(r[18]);
    e.RecordHash = TextOf(r[21]);
    return e;
}

// What every record's canonical form begins with: which kind of record it
// is, its id and its place in the chain.
std::string CanonicalStart(std::string_view kind, std::int64_t id, std::int64_t position)
{
    // The record kind is part of the hashed text, so an entry and an event with the same id and
    // position never share a canonical form.
    std::string out = "vantrel archive ";
    out += kind;
    out += '\n';
    CanonicalField(out, "id", Number(id));
    CanonicalField(out, "position", Number(position));
    return out;
}

// Gives, for example, "event 7" or "entry 3".
std::string RecordName(bool event, std::int64_t id) { return (event ? "event " : "entry ") + Number(id); }

// Second 0 gives "1970-01-01T00:00:00Z". If gmtime_r cannot convert the value, the bare number of
// seconds is returned.
std::string UtcText(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (::gmtime_r(&t, &utc) == nullptr)
        return Number(seconds);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text.data();
}

// Two absent values match, and one absent value never matches a present one. The tolerance is
// relative to the larger magnitude and never below 1e-12 absolute. For example, 1000 and
// 1000.0000000001 differ by 1e-10, which is within 1e-9, so they match.
bool Near(const std::optional<double>& a, const std::optional<double>& b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    // SQLite gives a real back to 15 digits.
    return std::fabs(*a - *b) <= 1e-12 * std::max({1.0, std::fabs(*a), std::fabs(*b)});
}

} // namespace

// The byte length before the value keeps fields apart even when a value holds "=" or a newline.
// Name "user" with value "ab" gives "user=2:ab\n".
void CanonicalField(std::string& out, std::string_view name, std::string_view value)
{
    out += name;
    out += '=';
    out += std::to_string(value.size());
    out += ':';
    out += value;
    out += '\n';
}

// Turns raw bytes such as stored settings into text, so they can go into a canonical form.
std::string HexOfBytes(std::string_view bytes)
{
    return ToHex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Reads columns by position, so any select list used with it must keep this order. Traces and
// levels are not read here: LoadArchiveEntry adds them.
ArchiveEntry EntryFromRow(const SqlRow& r)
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
    e.SummaryRule = static_cast<int>(IntegerOf(r[20]));
    return e;
}

std::vector<std::string> SchemaVersion2Steps(const SqlConnection& c)
{
    // Key and blob type names come from the connection, so the same steps suit each database type
    // it supports.
    const std::string key(c.KeyType());
    const std::string blob(c.BlobType());
    // The steps run in this order. The new downloads columns allow NULL, because rows kept earlier
    // are not yet chained, while every event row must carry its chain place and hashes. The two
    // meta rows start the noted chain at 0 records with an empty head.
    return {
        "ALTER TABLE downloads ADD COLUMN chain_position BIGINT",
        "ALTER TABLE downloads ADD COLUMN previous_hash TEXT",
        "ALTER TABLE downloads ADD COLUMN record_hash TEXT",
        // Entries kept before this version were summarised by the first rule.
        "ALTER TABLE downloads ADD COLUMN summary_rule INTEGER NOT NULL DEFAULT 1",
        "CREATE UNIQUE INDEX downloads_chain ON downloads (chain_position)",
        "CREATE TABLE events ("
        " id " + key + ","
        " kind TEXT NOT NULL,"
        " at_utc BIGINT NOT NULL,"
        " local_time TEXT NOT NULL,"
        " user_name TEXT NOT NULL,"
        " computer TEXT NOT NULL,"
        " program TEXT NOT NULL,"
        " serial_number TEXT NOT NULL,"
        " type_code INTEGER NOT NULL,"
        " settings_before " + blob + ","
        " settings_after " + blob + ","
        " changes TEXT NOT NULL,"
        " reason TEXT NOT NULL,"
        " entry_id BIGINT,"
        " period_from TEXT NOT NULL,"
        " period_to TEXT NOT NULL,"
        " meaning TEXT NOT NULL,"
        " comment TEXT NOT NULL,"
        " sha256 TEXT NOT NULL,"
        " chain_position BIGINT NOT NULL UNIQUE,"
        " previous_hash TEXT NOT NULL,"
        " record_hash TEXT NOT NULL)",
        "CREATE INDEX events_serial ON events (serial_number, at_utc)",
        "INSERT INTO vantrel_archive (name, value) VALUES ('chain_records', '0')",
        "INSERT INTO vantrel_archive (name, value) VALUES ('chain_head', '')",
    };
}

// The events table exists only from version 2 on.
std::vector<std::string> ArchiveTables(int version)
{
    std::vector<std::string> tables{"vantrel_archive", "downloads", "download_files", "download_traces",
                                    "download_levels"};
    if (version >= 2)
        tables.push_back("events");
    return tables;
}

// Every field name, its order and its number format go into the hash. Changing any of them changes
// the hash of every entry already chained, and VerifyChain would then report them all as altered.
// Counts come before each repeated group, so the group boundaries are unambiguous.
std::string CanonicalEntry(const ArchiveEntry& e, std::int64_t position)
{
    std::string out = CanonicalStart("entry", e.Id, position);
    CanonicalField(out, "sha256", e.Sha256);
    CanonicalField(out, "file_bytes", Number(e.FileBytes));
    CanonicalField(out, "file_name", e.FileName);
    CanonicalField(out, "serial_number", e.SerialNumber);
    CanonicalField(out, "logger_name", e.LoggerName);
    CanonicalField(out, "model", e.Model);
    CanonicalField(out, "logger_type", e.LoggerType);
    CanonicalField(out, "type_code", Number(e.TypeCode));
    CanonicalField(out, "first_reading", e.FirstReading);
    CanonicalField(out, "last_reading", e.LastReading);
    CanonicalField(out, "interval", Number(e.Interval));
    CanonicalField(out, "readings", Number(e.Readings));
    CanonicalField(out, "missing", Number(e.Missing));
    CanonicalField(out, "excursions", Number(e.Excursions));
    CanonicalField(out, "added_at", Number(e.Origin.At));
    CanonicalField(out, "computer", e.Origin.Computer);
    CanonicalField(out, "user", e.Origin.User);
    CanonicalField(out, "program", e.Origin.Program);
    CanonicalField(out, "how", e.Origin.How);
    CanonicalField(out, "summary_rule", Number(e.SummaryRule));
    CanonicalField(out, "traces", Number(static_cast<std::int64_t>(e.Traces.size())));
    for (const ArchiveTraceSummary& t : e.Traces) {
        CanonicalField(out, "trace", t.Name);
        CanonicalField(out, "units", t.Units);
        CanonicalField(out, "readings", Number(t.Readings));
        CanonicalField(out, "missing", Number(t.Missing));
        CanonicalField(out, "min", RealText(t.Min));
        CanonicalField(out, "max", RealText(t.Max));
        CanonicalField(out, "mean", RealText(t.Mean));
        CanonicalField(out, "levels", Number(static_cast<std::int64_t>(t.Levels.size())));
        for (const ArchiveLevelSummary& l : t.Levels) {
            CanonicalField(out, "level", l.Label);
            CanonicalField(out, "above", l.Above ? "1" : "0");
            CanonicalField(out, "value", RealText(l.Level));
            CanonicalField(out, "seconds_beyond", Number(l.SecondsBeyond));
            CanonicalField(out, "readings_beyond", Number(l.ReadingsBeyond));
            CanonicalField(out, "excursions", Number(l.Excursions));
        }
    }
    return out;
}

// Neither the record hash nor previous_hash is part of this text. The position comes from
// CanonicalStart and the previous hash from ChainHash. An absent entry id is written as an empty
// value.
std::string CanonicalEvent(const ArchiveEvent& e, std::int64_t position)
{
    std::string out = CanonicalStart("event", e.Id, position);
    CanonicalField(out, "kind", e.Kind);
    CanonicalField(out, "at", Number(e.At));
    CanonicalField(out, "local_time", e.LocalTime);
    CanonicalField(out, "user", e.User);
    CanonicalField(out, "computer", e.Computer);
    CanonicalField(out, "program", e.Program);
    CanonicalField(out, "serial_number", e.SerialNumber);
    CanonicalField(out, "type_code", Number(e.TypeCode));
    CanonicalField(out, "settings_before", HexOfBytes(e.SettingsBefore));
    CanonicalField(out, "settings_after", HexOfBytes(e.SettingsAfter));
    CanonicalField(out, "changes", JoinChanges(e.Changes));
    CanonicalField(out, "reason", e.Reason);
    CanonicalField(out, "entry_id", e.EntryId ? Number(*e.EntryId) : std::string());
    CanonicalField(out, "from", e.From);
    CanonicalField(out, "to", e.To);
    CanonicalField(out, "meaning", e.Meaning);
    CanonicalField(out, "comment", e.Comment);
    CanonicalField(out, "sha256", e.Sha256);
    return out;
}

// The previous record's hash is added as the last field before SHA-256, so each hash depends on
// every record before it in the chain.
std::string ChainHash(const std::string& canonical, const std::string& previousHash)
{
    std::string input = canonical;
    CanonicalField(input, "previous", previousHash);
    return Sha256Hex(input);
}

// The id is bound as a text parameter. Traces are read in position order, and levels in trace
// order and then level order.
bool LoadArchiveEntry(SqlConnection& db, std::int64_t id, ArchiveEntry& entry, std::string& error)
{
    const std::string idText = Number(id);
    const std::array<SqlParam, 1> params{SqlParam::Text(idText)};
    SqlRows rows;
    if (!db.Execute("SELECT " + std::string(kEntryColumns) + " FROM downloads WHERE id = $1", params, &rows, error))
        return false;
    if (rows.empty()) {
        error = "there is no entry " + idText + " in the archive";
        return false;
    }
    ArchiveEntry e = EntryFromRow(rows.front());
    SqlRows traces;
    SqlRows levels;
    if (!db.Execute("SELECT position, name, units, readings, missing, min_value, max_value, mean_value"
                    " FROM download_traces WHERE download_id = $1 ORDER BY position",
                    params, &traces, error) ||
        !db.Execute("SELECT trace_position, label, above, level_value, seconds_beyond, readings_beyond,"
                    " excursions FROM download_levels WHERE download_id = $1 ORDER BY trace_position, position",
                    params, &levels, error))
        return false;
    for (const SqlRow& t : traces) {
        ArchiveTraceSummary s;
        s.Name = TextOf(t[1]);
        s.Units = TextOf(t[2]);
        s.Readings = static_cast<long>(IntegerOf(t[3]));
        s.Missing = static_cast<long>(IntegerOf(t[4]));
        s.Min = RealOf(t[5]);
        s.Max = RealOf(t[6]);
        s.Mean = RealOf(t[7]);
        e.Traces.push_back(std::move(s));
    }
    for (const SqlRow& l : levels) {
        const std::int64_t trace = IntegerOf(l[0]);
        ArchiveLevelSummary s;
        s.Label = TextOf(l[1]);
        s.Above = IntegerOf(l[2]) != 0;
        s.Level = RealOf(l[3]);
        s.SecondsBeyond = IntegerOf(l[4]);
        s.ReadingsBeyond = static_cast<long>(IntegerOf(l[5]));
        s.Excursions = static_cast<long>(IntegerOf(l[6]));
        // trace_position is used as an index into the traces in read order, so it matches only
        // while trace positions run 0, 1, 2 with no gaps.
        if (trace < 0 || trace >= static_cast<std::int64_t>(e.Traces.size())) {
            // A level without its trace is kept apart, so it changes the form.
            ArchiveTraceSummary orphan;
            // A level with trace 5 becomes a trace named "(level of trace 5)". Orphans are
            // appended after the real traces, so a later level whose trace number equals an
            // orphan's index joins that orphan.
            orphan.Name = "(level of trace " + Number(trace) + ")";
            orphan.Levels.push_back(std::move(s));
            e.Traces.push_back(std::move(orphan));
            continue;
        }
        e.Traces[static_cast<std::size_t>(trace)].Levels.push_back(std::move(s));
    }
    entry = std::move(e);
    return true;
}

// The tail is the highest position in either table. Unchained downloads are left out. With no
// chained record, the tail is 0 records at kChainStart. The head noted in vantrel_archive is not
// read here.
bool ChainTail(SqlConnection& db, ArchiveHead& tail, std::string& error)
{
    SqlRows rows;
    if (!db.Execute("SELECT chain_position, record_hash FROM downloads WHERE chain_position IS NOT NULL"
                    " UNION ALL SELECT chain_position, record_hash FROM events ORDER BY 1 DESC LIMIT 1",
                    {}, &rows, error))
        return false;
    if (rows.empty()) {
        tail = {0, kChainStart};
        return true;
    }
    tail.Records = IntegerOf(rows.front()[0]);
    tail.Hash = TextOf(rows.front()[1]);
    return true;
}

// The entry is loaded back first, so the hash covers the values as the database stores them, which
// is how VerifyChain rebuilds them. The tail moves on only after the update succeeds, so
// successive calls extend the chain one position at a time.
bool ChainEntry(SqlConnection& db, std::int64_t id, ArchiveHead& tail, std::string& error)
{
    ArchiveEntry entry;
    if (!LoadArchiveEntry(db, id, entry, error))
        return false;
    const std::int64_t position = tail.Records + 1;
    const std::string hash = ChainHash(CanonicalEntry(entry, position), tail.Hash);
    const std::string positionText = Number(position);
    const std::string idText = Number(id);
    const std::array<SqlParam, 4> params{SqlParam::Text(positionText), SqlParam::Text(tail.Hash),
                                         SqlParam::Text(hash), SqlParam::Text(idText)};
    if (!db.Execute("UPDATE downloads SET chain_position = $1, previous_hash = $2, record_hash = $3 WHERE id = $4",
                    params, nullptr, error))
        return false;
    tail = {position, hash};
    return true;
}

bool InsertEvent(SqlConnection& db, const ArchiveEvent& event, ArchiveHead& tail, std::int64_t& id,
                 std::string& error)
{
    // The event is written with an empty record_hash, then read back and hashed. Its id is part of
    // the canonical form and is known only once the database assigns it.
    const std::int64_t position = tail.Records + 1;
    const std::string at = Number(event.At);
    const std::string typeCode = Number(event.TypeCode);
    const std::string changes = JoinChanges(event.Changes);
    const std::string entryId = event.EntryId ? Number(*event.EntryId) : std::string();
    const std::string positionText = Number(position);
    // The serial is normalised before it is stored, matching the form that SelectEvents searches
    // by.
    const std::string serial = NormalisedSerialNumber(event.SerialNumber);
    // Every text is a bound parameter: a user's comment is data, never SQL.
    const std::array<SqlParam, 21> params{
        SqlParam::Text(event.Kind),
        SqlParam::Text(at),
        SqlParam::Text(event.LocalTime),
        SqlParam::Text(event.User),
        SqlParam::Text(event.Computer),
        SqlParam::Text(event.Program),
        SqlParam::Text(serial),
        SqlParam::Text(typeCode),
        event.SettingsBefore.empty() ? SqlParam::Null() : SqlParam::Bytes(event.SettingsBefore),
        event.SettingsAfter.empty() ? SqlParam::Null() : SqlParam::Bytes(event.SettingsAfter),
        SqlParam::Text(changes),
        SqlParam::Text(event.Reason),
        event.EntryId ? SqlParam::Text(entryId) : SqlParam::Null(),
        SqlParam::Text(event.From),
        SqlParam::Text(event.To),
        SqlParam::Text(event.Meaning),
        SqlParam::Text(event.Comment),
        SqlParam::Text(event.Sha256),
        SqlParam::Text(positionText),
        SqlParam::Text(tail.Hash),
        SqlParam::Text(""),
    };
    SqlRows rows;
    if (!db.Execute("INSERT INTO events (kind, at_utc, local_time, user_name, computer, program, serial_number,"
                    " type_code, settings_before, settings_after, changes, reason, entry_id, period_from, period_to,"
                    " meaning, comment, sha256, chain_position, previous_hash, record_hash) VALUES ($1, $2, $3, $4,"
                    " $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21) RETURNING id",
                    params, &rows, error))
        return false;
    if (rows.empty()) {
        error = "the event was not numbered";
        return false;
    }
    // RETURNING gives the id the database assigned to the new row.
    id = IntegerOf(rows.front()[0]);
    // The hash is taken over the event as the database gives it back.
    const std::string idText = Number(id);
    const std::array<SqlParam, 1> key{SqlParam::Text(idText)};
    SqlRows stored;
    if (!db.Execute("SELECT " + std::string(kEventColumns) + " FROM events WHERE id = $1", key, &stored, error))
        return false;
    if (stored.empty()) {
        error = "the event vanished while it was added";
        return false;
    }
    const std::string hash = ChainHash(CanonicalEvent(EventOf(stored.front()), position), tail.Hash);
    const std::array<SqlParam, 2> update{SqlParam::Text(hash), SqlParam::Text(idText)};
    if (!db.Execute("UPDATE events SET record_hash = $1 WHERE id = $2", update, nullptr, error))
        return false;
    tail = {position, hash};
    return true;
}

bool StoreHead(SqlConnection& db, const ArchiveHead& head, std::string& error)
{
    const std::string records = Number(head.Records);
    const std::array<SqlParam, 1> count{SqlParam::Text(records)};
    // With no records, an empty hash is stored in place of kChainStart, as the version 2 steps
    // first wrote it. VerifyChain ignores the noted hash when the count is 0.
    const std::string hashText = head.Records == 0 ? std::string() : head.Hash;
    const std::array<SqlParam, 1> hash{SqlParam::Text(hashText)};
    return db.Execute("UPDATE vantrel_archive SET value = $1 WHERE name = 'chain_records'", count, nullptr, error) &&
           db.Execute("UPDATE vantrel_archive SET value = $1 WHERE name = 'chain_head'", hash, nullptr, error);
}

// Accepts a date with time to seconds (a trailing Z or z means UTC), a date with time to minutes,
// or a date alone. All but the Z form are read as local time. %n records how many characters were
// used, so any trailing text is rejected.
bool ParseArchiveEventTime(const std::string& text, bool endOfDay, std::int64_t& seconds, std::string& error)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    char zone = 0;
    int used = 0;
    std::tm tm{};
    bool utc = false;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s, &used) == 7 &&
        (sep == 'T' || sep == ' ')) {
        // Text left over after the seconds is accepted only as a single Z or z. Anything else
        // rejects the input.
        if (static_cast<std::size_t>(used) == text.size() - 1 && (text.back() == 'Z' || text.back() == 'z'))
            utc = true, zone = 'Z';
        else if (static_cast<std::size_t>(used) != text.size())
            used = -1;
    } else if (s = 0, used = 0,
               std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &used) == 6 &&
                   (sep == 'T' || sep == ' ') && static_cast<std::size_t>(used) == text.size()) {
        // minutes only
    } else if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) == 3 &&
               static_cast<std::size_t>(used) == text.size()) {
        // A date alone means the day's first second, or its last second 23:59:59 when endOfDay is
        // set, so a To date includes that whole day.
        h = endOfDay ? 23 : 0;
        mi = s = endOfDay ? 59 : 0;
    } else {
        used = -1;
    }
    (void)zone;
    // A second value of 60 is allowed.
    if (used < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) {
        error = "\"" + text + "\" is not a time (YYYY-MM-DD, YYYY-MM-DD HH:MM:SS, or YYYY-MM-DDTHH:MM:SSZ in UTC)";
        return false;
    }
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // tm_isdst -1 lets mktime decide whether daylight saving applies at that local time.
    tm.tm_isdst = -1;
    seconds = utc ? static_cast<std::int64_t>(::timegm(&tm)) : static_cast<std::int64_t>(std::mktime(&tm));
    return true;
}

// The placeholder number is the count of values, so the first condition binds $1 and the second
// $2. Values are always passed as parameters and never spliced into the SQL.
void CFilteredSelect::Where(std::string_view condition, std::string value)
{
    values_.push_back(std::move(value));
    sql_ += " AND ";
    sql_ += condition;
    sql_ += "$" + std::to_string(values_.size());
}

// Each value is bound as text, in the order the conditions were added.
bool CFilteredSelect::Run(SqlConnection& db, SqlRows& rows, std::string& error) const
{
    std::vector<SqlParam> params;
    for (const std::string& v : values_)
        params.push_back(SqlParam::Text(v));
    return db.Execute(sql_, params, &rows, error);
}

bool SelectEvents(SqlConnection& db, const ArchiveEventFilter& filter, std::vector<ArchiveEvent>& events,
                  std::string& error)
{
    // Each filter given adds one condition. Serial numbers are normalised as InsertEvent stores
    // them, so "1234" finds "000001234".
    CFilteredSelect select("SELECT " + std::string(kEventColumns) + " FROM events");
    if (filter.SerialNumber)
        select.Where("serial_number = ", NormalisedSerialNumber(*filter.SerialNumber));
    if (filter.Kind)
        select.Where("kind = ", *filter.Kind);
    if (filter.EntryId)
        select.Where("entry_id = ", Number(*filter.EntryId));
    std::int64_t t = 0;
    // From is taken as the start of its day and To as the end of its day, and both bounds are
    // inclusive.
    if (filter.From) {
        if (!ParseArchiveEventTime(*filter.From, false, t, error))
            return false;
        select.Where("at_utc >= ", Number(t));
    }
    if (filter.To) {
        if (!ParseArchiveEventTime(*filter.To, true, t, error))
            return false;
        select.Where("at_utc <= ", Number(t));
    }
    select.Append(" ORDER BY chain_position");
    SqlRows rows;
    if (!select.Run(db, rows, error))
        return false;
    // The caller's list is replaced only after the query succeeds. A bad time or a failed query
    // leaves it as it was.
    events.clear();
    for (const SqlRow& r : rows)
        events.push_back(EventOf(r));
    return true;
}

// Each line names a field of the kept entry that differs from the fresh reading of its file. The
// serial is compared only when the file gives one, and real numbers are compared through Near.
// Trace and level counts are reported once each, and then only the pairs up to the shorter list
// are compared. Id, file name, hash, origin and summary rule are not compared.
std::vector<std::string> SummaryDifferences(const ArchiveEntry& kept, const ArchiveEntry& fresh)
{
    std::vector<std::string> out;
    auto text = [&](std::string_view what, const std::string& k, const std::string& f) {
        if (k != f)
            out.push_back(std::string(what) + " \"" + k + "\", the file says \"" + f + "\"");
    };
    auto number = [&](std::string_view what, std::int64_t k, std::int64_t f) {
        if (k != f)
            out.push_back(std::string(what) + " " + Number(k) + ", the file says " + Number(f));
    };
    auto real = [&](std::string_view what, const std::optional<double>& k, const std::optional<double>& f) {
        if (!Near(k, f))
            out.push_back(std::string(what) + " " + RealText(k) + ", the file says " + RealText(f));
    };
    if (!fresh.SerialNumber.empty())
        text("serial number", kept.SerialNumber, fresh.SerialNumber);
    text("name", kept.LoggerName, fresh.LoggerName);
    text("model", kept.Model, fresh.Model);
    text("kind", kept.LoggerType, fresh.LoggerType);
    text("first reading", kept.FirstReading, fresh.FirstReading);
    text("last reading", kept.LastReading, fresh.LastReading);
    number("interval", kept.Interval, fresh.Interval);
    number("readings", kept.Readings, fresh.Readings);
    number("missing", kept.Missing, fresh.Missing);
    number("excursions", kept.Excursions, fresh.Excursions);
    number("size", kept.FileBytes, fresh.FileBytes);
    number("traces", static_cast<std::int64_t>(kept.Traces.size()), static_cast<std::int64_t>(fresh.Traces.size()));
    for (std::size_t i = 0; i < std::min(kept.Traces.size(), fresh.Traces.size()); ++i) {
        const ArchiveTraceSummary& k = kept.Traces[i];
        const ArchiveTraceSummary& f = fresh.Traces[i];
        const std::string t = "trace " + Number(static_cast<std::int64_t>(i) + 1) + " ";
        text(t + "name", k.Name, f.Name);
        text(t + "units", k.Units, f.Units);
        number(t + "readings", k.Readings, f.Readings);
        number(t + "missing", k.Missing, f.Missing);
        real(t + "minimum", k.Min, f.Min);
        real(t + "maximum", k.Max, f.Max);
        real(t + "mean", k.Mean, f.Mean);
        number(t + "levels", static_cast<std::int64_t>(k.Levels.size()), static_cast<std::int64_t>(f.Levels.size()));
        for (std::size_t j = 0; j < std::min(k.Levels.size(), f.Levels.size()); ++j) {
            const ArchiveLevelSummary& kl = k.Levels[j];
            const ArchiveLevelSummary& fl = f.Levels[j];
            // The message prefix uses the file's label, while the label line itself shows both.
            const std::string l = t + "level \"" + fl.Label + "\" ";
            text(t + "level label", kl.Label, fl.Label);
            number(l + "above", kl.Above ? 1 : 0, fl.Above ? 1 : 0);
            real(l + "value", kl.Level, fl.Level);
            number(l + "seconds beyond", kl.SecondsBeyond, fl.SecondsBeyond);
            number(l + "readings beyond", kl.ReadingsBeyond, fl.ReadingsBeyond);
            number(l + "excursions", kl.Excursions, fl.Excursions);
        }
    }
    return out;
}

bool VerifyChain(SqlConnection& db, ArchiveVerifyReport& report, const ArchiveHead* since,
                 const std::function<void()>& eventDone, std::string& error)
{
    // One row of either table, as far as the chain needs it. Position is unset when the stored
    // value is NULL or not a whole integer.
    struct Link {
        bool Event = false;
        std::int64_t Id = 0;
        std::optional<std::int64_t> Position;
        std::string Previous;
        std::string Hash;
        std::int64_t At = 0;
    };
    SqlRows rows;
    if (!db.Execute("SELECT 0, id, chain_position, previous_hash, record_hash, added_at FROM downloads"
                    " UNION ALL SELECT 1, id, chain_position, previous_hash, record_hash, at_utc FROM events",
                    {}, &rows, error))
        return false;
    std::vector<Link> links;
    links.reserve(rows.size());
    for (const SqlRow& r : rows) {
        Link l;
        l.Event = IntegerOf(r[0]) != 0;
        l.Id = IntegerOf(r[1]);
        std::int64_t p = 0;
        // StrictInteger means a NULL or non-numeric position counts as outside the chain.
        if (StrictInteger(r[2], p))
            l.Position = p;
        l.Previous = TextOf(r[3]);
        l.Hash = TextOf(r[4]);
        l.At = IntegerOf(r[5]);
        // The report is added to, not cleared. Events count whether or not they are chained.
        if (l.Event)
            ++report.Events;
        links.push_back(std::move(l));
    }
    // Only the first failure becomes FirstBreak, but every failure is listed in Mismatches.
    auto fail = [&](const Link& l, std::string reason) {
        const std::string name = RecordName(l.Event, l.Id);
        if (report.FirstBreak.empty())
            report.FirstBreak = name + (l.Position ? " (position " + Number(*l.Position) + ")" : std::string()) +
                                ": " + reason;
        report.Mismatches.push_back({l.Id, std::move(reason), name});
    };
    // Records outside the chain were put in behind the archive's back.
    std::vector<Link> chained;
    for (Link& l : links) {
        if (!l.Position)
            fail(l, "it is not in the chain: it was put into the archive behind its back");
        else
            chained.push_back(std::move(l));
    }
    std::sort(chained.begin(), chained.end(), [](const Link& a, const Link& b) {
        // Records are ordered by position, then entries before events, then by id, so records that
        // share a position always come in the same order.
        return std::tie(*a.Position, a.Event, a.Id) < std::tie(*b.Position, b.Event, b.Id);
    });

    std::string previousHash = kChainStart;
    const Link* previous = nullptr;
    std::int64_t expected = 1;
    std::optional<std::int64_t> firstBadPosition;
    bool sinceFound = false;
    bool sinceHolds = false;
    for (const Link& l : chained) {
        const std::int64_t position = *l.Position;
        bool bad = false;
        auto broken = [&](std::string reason) {
            bad = true;
            fail(l, std::move(reason));
        };
        // The record's content against its own hash.
        std::string canonical;
        if (l.Event) {
            const std::string idText = Number(l.Id);
            const std::array<SqlParam, 1> key{SqlParam::Text(idText)};
            SqlRows event;
            if (!db.Execute("SELECT " + std::string(kEventColumns) + " FROM events WHERE id = $1", key, &event, error))
                return false;
            // If the event row is gone, the canonical text stays empty, and the hash check below
            // then fails.
            if (!event.empty())
                canonical = CanonicalEvent(EventOf(event.front()), position);
            if (eventDone)
                eventDone();
        } else {
            ArchiveEntry entry;
            if (!LoadArchiveEntry(db, l.Id, entry, error))
                return false;
            canonical = CanonicalEntry(entry, position);
        }
        // A record whose position is below the expected one shares or repeats a place already
        // taken by a record earlier in the order.
        if (position < expected) {
            broken("it claims position " + Number(position) + ", which " +
                   (previous ? RecordName(previous->Event, previous->Id) : std::string("another record")) +
                   " holds");
        } else if (position > expected) {
            // For example, with 3 expected and position 6, three records are missing, and the
            // message reads "from position 2 to 6".
            const std::int64_t gone = position - expected;
            broken(Number(gone) + (gone == 1 ? " record is" : " records are") + " missing before it (the chain goes from position " +
                   Number(expected - 1) + " to " + Number(position) + ")");
        }
        if (ChainHash(canonical, l.Previous) != l.Hash)
            broken("it was altered: its content no longer matches its hash");
        if (l.Previous != previousHash)
            broken("it does not continue the chain from " +
                   (previous ? RecordName(previous->Event, previous->Id) : std::string("the chain's start")) +
                   ": a record was removed, inserted or moved here, or the one before was rewritten");
        // Time going backwards is only a note, not a mismatch.
        if (previous && l.At < previous->At)
            report.Notes.push_back(RecordName(l.Event, l.Id) + " (" + UtcText(l.At) + ") is earlier than " +
                                   RecordName(previous->Event, previous->Id) + " (" + UtcText(previous->At) +
                                   ") before it in the chain: the computer's clock was set back between them");
        if (bad && !firstBadPosition)
            firstBadPosition = position;
        // The head given by the caller holds if the record at its position still has its hash.
        if (since && position == since->Records) {
            sinceFound = true;
            sinceHolds = l.Hash == since->Hash;
            if (!sinceHolds)
                fail(l, "the archive no longer continues from the head " + FormatArchiveHead(*since) +
                            ": the record at position " + Number(position) + " now has the hash " + l.Hash);
        }
        previousHash = l.Hash;
        previous = &l;
        // A gap moves the expected position past the record, so with 3 expected and position 6,
        // the next expected position is 7.
        expected = std::max(expected, position) + 1;
    }
    if (previous) {
        report.Head = {static_cast<std::int64_t>(chained.size()), previous->Hash};
        // Records is set to the last record's position, replacing the count of chained records.
        report.Head.Records = *previous->Position;
    }
    // A head that is not found, or a break at or before the head's position, fails the check. A
    // break only after the head still leaves SinceChecked true when the head's hash matches.
    if (since) {
        if (!sinceFound) {
            report.Mismatches.push_back({0,
                                         "the archive no longer continues from the head " + FormatArchiveHead(*since) +
                                             ": the chain holds no record at position " + Number(since->Records),
                                         ""});
            if (report.FirstBreak.empty())
                report.FirstBreak = report.Mismatches.back().Reason;
        } else if (firstBadPosition && *firstBadPosition <= since->Records) {
            report.Mismatches.push_back({0,
                                         "the archive no longer continues from the head " + FormatArchiveHead(*since) +
                                             ": the chain breaks at position " + Number(*firstBadPosition) +
                                             ", before the head",
                                         ""});
        } else {
            report.SinceChecked = sinceHolds;
        }
    }
    // The head the archive noted for itself: a last record removed shows here.
    SqlRows meta;
    if (!db.Execute("SELECT name, value FROM vantrel_archive WHERE name IN ('chain_records', 'chain_head')", {}, &meta,
                    error))
        return false;
    ArchiveHead noted;
    for (const SqlRow& r : meta) {
        if (TextOf(r[0]) == "chain_records")
            noted.Records = IntegerOf(r[1]);
        else
            noted.Hash = TextOf(r[1]);
    }
    const ArchiveHead& head = report.Head;
    // When the noted count is 0, its hash is not compared, since StoreHead writes an empty hash
    // for an empty chain.
    if (noted.Records != head.Records || (noted.Records > 0 && noted.Hash != head.Hash)) {
        std::string reason = "the archive noted its chain as " + Number(noted.Records) + " records ending in " +
                             (noted.Hash.empty() ? std::string("nothing") : noted.Hash) + ", but the chain holds " +
                             Number(head.Records) + (head.Records > 0 ? " ending in " + head.Hash : std::string()) +
                             ": records at its end were removed or added behind the archive's back";
        if (report.FirstBreak.empty())
            report.FirstBreak = reason;
        report.Mismatches.push_back({0, std::move(reason), ""});
    }
    return true;
}
