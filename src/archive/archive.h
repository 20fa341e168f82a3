#pragma once
// The download archive: every download file the suite saves or the user
// imports, kept byte for byte (compressed) with what it says: the logger, the
// readings' range, the alarm levels and a summary of each trace. One interface,
// two stores: an SQLite file per user (the default) and a PostgreSQL database a
// whole site shares. A file is kept once, however often it is added: its SHA-256
// is the key.
//
// Failures are returned as false with a one-line error for people; no call
// throws. Texts in the records are UTF-8 (the file's code page 1252 texts are
// converted when the entry is made).

#include "archive/archive_event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Who added a file, where, when and with what.
struct ArchiveOrigin {
    std::string Computer;  // host name
    std::string User;      // login name
    std::int64_t At = 0;   // seconds since 1970-01-01 UTC
    std::string Program;   // "vantrel 5.01", "Vantrel USB 5.01"
    std::string How;       // "download" or "import"
};

// What the caller knows about the logger beyond the file: the download paths
// have the settings block at hand. Fields left empty are taken from the file
// (serial number from its first line, name from its title, the kind of logger
// from its columns).
struct ArchiveLoggerIdentity {
    std::optional<std::string> SerialNumber; // digits as the file writes them ("000000042")
    std::optional<std::string> Name;
    std::optional<int> TypeCode;
};

// One alarm level of a trace and the time the readings spent beyond it.
struct ArchiveLevelSummary {
    std::string Label;            // the level's column title ("High Alarm", "Low Alarm rh")
    bool Above = true;            // a high alarm or warning level; false for a low alarm
    std::optional<double> Level;  // the level as the file's first line states it
    std::int64_t SecondsBeyond = 0;
    long ReadingsBeyond = 0;
    long Excursions = 0;
};

// One trace of the file (readings, dew point, humidity), from the statistics core.
struct ArchiveTraceSummary {
    std::string Name;  // "Celsius", "dew point", "Humidity"
    std::string Units; // "°C", "%rh"
    long Readings = 0; // with a value
    long Missing = 0;
    std::optional<double> Min;
    std::optional<double> Max;
    std::optional<double> Mean;
    std::vector<ArchiveLevelSummary> Levels;
};

// The rule entries are summarised by today.
inline constexpr int kArchiveSummaryRule = 2;

// Everything the archive keeps of one file except its bytes.
struct ArchiveEntry {
    std::int64_t Id = 0;
    std::string Sha256;       // 64 lower-case hex digits of the file's bytes
    std::int64_t FileBytes = 0;
    std::string FileName;     // the name the file had when it was added, no folder

    std::string SerialNumber; // empty when the file states none
    std::string LoggerName;
    std::string Model;        // "VT-USB-TH"; empty when only the kind is known
    std::string LoggerType;   // "temperature", "humidity", "pressure", "current", "carbon monoxide"
    int TypeCode = 0;         // 0 when the file alone was seen

    std::string FirstReading; // "YYYY-MM-DD HH:MM:SS" on the file's own wall clock
    std::string LastReading;
    int Interval = 0;         // seconds
    long Readings = 0;
    long Missing = 0;         // readings of the first trace without a value
    long Excursions = 0;      // over every trace and level

    std::vector<ArchiveTraceSummary> Traces; // filled by Show, empty in List
    ArchiveOrigin Origin;
    // The rule its figures were made by, so verify makes them again the same
    // way: 1 for entries filed before a humidity "SUSPEND" counted as missing
    // (it counted as 0 %rh), kArchiveSummaryRule for entries filed now.
    int SummaryRule = kArchiveSummaryRule;
};

// A file made ready to add: its bytes, their hash and what they say. Making it
// needs no archive, so a caller can read and refuse files before it opens one.
struct ArchiveDownload {
    std::string Bytes;
    ArchiveEntry Entry; // Id unset
};

// Reads a download file's bytes as the graph program would and fills download.
// A file the reader refuses gives false with the reader's message in error.
// summaryRule: the rule of its figures; an earlier one only to check an entry
// summarised by it (see ArchiveEntry::SummaryRule).
bool PrepareArchiveDownload(std::string bytes, std::string fileName, const ArchiveOrigin& origin,
                            const ArchiveLoggerIdentity& identity, ArchiveDownload& download,
                            std::string& error, int summaryRule = kArchiveSummaryRule);

// A serial number as the file writes it: digits padded to nine with zeros
// ("42" and "000000042" name the same logger). Other text stays as it is.
std::string NormalisedSerialNumber(std::string_view serial);

// The origin of something done now by this process: host, user, clock.
ArchiveOrigin CurrentArchiveOrigin(std::string program, std::string how);

struct ArchiveAddResult {
    std::int64_t Id = 0;
    bool Added = false; // false: the same bytes were already kept (under Id)
};

// Which entries List returns; every condition given must hold.
struct ArchiveFilter {
    std::optional<std::string> SerialNumber = std::nullopt; // exact, leading zeros ignored
    std::optional<std::string> NameContains = std::nullopt; // within the logger's name, any case
    std::optional<std::string> From = std::nullopt; // entries whose last reading is earlier are left out
    std::optional<std::string> To = std::nullopt;   // entries whose first reading is later are left out
    bool WithExcursions = false;
};

// One logger of the archive, for choosing among them.
struct ArchiveLogger {
    std::string SerialNumber;
    std::string LoggerName; // of its latest download
    std::string Model;
    std::string LoggerType;
    long Downloads = 0;
    std::int64_t LastDownloadAt = 0; // Origin.At of its latest download
};

// A record that fails verification: an entry whose bytes no longer hash to
// their SHA-256 or no longer say what its summary says, or a record (entry or
// event) whose place in the chain is broken.
struct ArchiveMismatch {
    std::int64_t Id = 0;  // the entry's or event's id; 0 where no one record is to blame
    std::string Reason;
    std::string Record;   // "entry 5", "event 12"; empty where no one record is to blame
};

// The chain's end as it stands: how many records it links and the last one's
// hash. A head written down outside the archive (a report prints it) later
// shows whether the archive still continues from it.
struct ArchiveHead {
    std::int64_t Records = 0;
    std::string Hash; // 64 lower-case hex digits; empty for an empty chain
};
// "N:HASH", the form reports print and --since takes.
std::string FormatArchiveHead(const ArchiveHead& head);
bool ParseArchiveHead(std::string_view text, ArchiveHead& head, std::string& error);

struct ArchiveVerifyReport {
    std::vector<ArchiveMismatch> Mismatches; // each failing record, in the chain's order where it has one
    std::string FirstBreak;                  // the first break of the chain in words; empty when unbroken
    std::vector<std::string> Notes;          // sound but worth a look: a clock that went backwards
    ArchiveHead Head;
    std::int64_t Entries = 0;
    std::int64_t Events = 0;
    bool SinceChecked = false; // the head given to Verify was found in the chain
};

class Archive {
public:
    virtual ~Archive() = default;

    // The archive's address for messages: the file's path, or the URL with its
    // password masked.
    virtual std::string Describe() const = 0;

    // Adds the downloads in one transaction: all of them or, on failure, none.
    // A file already kept (also one another process adds at the same moment) is
    // not an error; its result names the entry that keeps it.
    virtual bool Add(std::span<const ArchiveDownload> downloads, std::vector<ArchiveAddResult>& results,
                     std::string& error) = 0;

    // Entries in the order they were added, without their traces.
    virtual bool List(const ArchiveFilter& filter, std::vector<ArchiveEntry>& entries, std::string& error) = 0;
    // The loggers with at least one entry, by serial number.
    virtual bool ListLoggers(std::vector<ArchiveLogger>& loggers, std::string& error) = 0;
    // One entry with its traces; false with an error naming the id when there is none.
    virtual bool Show(std::int64_t id, ArchiveEntry& entry, std::string& error) = 0;
    // The file's bytes as they went in, checked against their SHA-256.
    virtual bool Get(std::int64_t id, std::string& bytes, std::string& error) = 0;
    // Checks every record: each entry's bytes against their SHA-256, its
    // summary against one made afresh from those bytes, and the chain of
    // entries and events. since (may be null) is a head noted earlier that the
    // chain must still pass through. report names every record that fails;
    // false only when the check itself could not run. progress (may be empty)
    // is told how many of how many records are done.
    virtual bool Verify(ArchiveVerifyReport& report, std::string& error, const ArchiveHead* since = nullptr,
                        const std::function<void(std::int64_t done, std::int64_t total)>& progress = {}) = 0;

    // Files an event at the chain's end; id receives its number.
    virtual bool AddEvent(const ArchiveEvent& event, std::int64_t& id, std::string& error) = 0;
    // The events that pass filter, oldest (in the chain's order) first.
    virtual bool ListEvents(const ArchiveEventFilter& filter, std::vector<ArchiveEvent>& events,
                            std::string& error) = 0;
    // The chain's end as it stands.
    virtual bool Head(ArchiveHead& head, std::string& error) = 0;
};

// The schema's version this program writes. Version 2 added the events and
// the chain.
inline constexpr int kArchiveSchemaVersion = 2;

// What opening may do to the database.
enum class ArchiveOpenMode {
    // Only an archive that is there: no file or folder is made, and a missing
    // archive is an error ("there is no archive at ..."). For reading.
    Existing,
    // Makes a new archive where there is none (filing a download, import).
    Create,
    // As Existing, and upgrades a PostgreSQL archive of an older schema
    // ("vantrel archive upgrade").
    Upgrade,
};

// Opens the archive at address: "postgresql://..." or "postgres://..."
// (libpq's URL, every parameter passed through), "sqlite:PATH" or a plain path
// of an SQLite file. A new SQLite file and its folder are made readable by
// their owner only. An archive of an older schema: an SQLite file (one user's)
// is upgraded in one transaction after a copy of it is made beside it (notice,
// if given, says where); a PostgreSQL one, shared by older programs, only with
// ArchiveOpenMode::Upgrade, else the error names the command. A database that
// is not an archive this program knows (other tables, a newer or unreadable
// version, a table missing) is refused and left as it is. An address of "off"
// is not for this call (see archive_address.h).
std::unique_ptr<Archive> OpenArchive(const std::string& address, std::string& error,
                                     ArchiveOpenMode mode = ArchiveOpenMode::Create, std::string* notice = nullptr);
