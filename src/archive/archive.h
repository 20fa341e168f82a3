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
};

// A file made ready to add: its bytes, their hash and what they say. Making it
// needs no archive, so a caller can read and refuse files before it opens one.
struct ArchiveDownload {
    std::string Bytes;
    ArchiveEntry Entry; // Id unset
};

// Reads a download file's bytes as the graph program would and fills download.
// A file the reader refuses gives false with the reader's message in error.
bool PrepareArchiveDownload(std::string bytes, std::string fileName, const ArchiveOrigin& origin,
                            const ArchiveLoggerIdentity& identity, ArchiveDownload& download,
                            std::string& error);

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

// An entry whose bytes no longer hash to the SHA-256 it was stored under.
struct ArchiveMismatch {
    std::int64_t Id = 0;
    std::string Reason;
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
    // Decompresses and hashes every entry; mismatches lists those that fail.
    // progress (may be empty) is told how many of how many are done.
    virtual bool Verify(std::vector<ArchiveMismatch>& mismatches, std::string& error,
                        const std::function<void(std::int64_t done, std::int64_t total)>& progress = {}) = 0;
};

// The schema's version this program writes; an older archive is upgraded when opened.
inline constexpr int kArchiveSchemaVersion = 1;

// Opens (and creates or upgrades, in one transaction) the archive at address:
// "postgresql://..." or "postgres://..." (libpq's URL, every parameter passed
// through), "sqlite:PATH" or a plain path of an SQLite file. A new SQLite file
// and its folder are made readable by their owner only. An address of "off" is
// not for this call (see archive_address.h).
std::unique_ptr<Archive> OpenArchive(const std::string& address, std::string& error);
