/*
 * Builds the download files and the throwaway archive that the history tests read. MakeLog writes
 * the text of one log: a header row, then one row per reading, each time counted from the log's
 * start rather than from the file's first row. CTestArchive opens an SQLite archive in a temporary
 * folder named from the process id and a per-process counter. It files decoded or raw downloads
 * and events into that archive, and can copy one entry's stored bytes over another's by raw SQL.
 * The folder is removed when the object is destroyed, after the archive is released.
 */
#include "history_fixtures.h"

#include "logger/number_format.h"

#include "archive/archive_event.h"
#include "readings_stats/file_digest.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

// Adds i % 10 tenths to 4.0 and prints one decimal, so reading 13 gives 4.3 and reading 10 gives
// 4.0 again.
std::string DefaultValue(long i) { return FormatFixed(4.0 + static_cast<double>(i % 10) / 10, 1); }

std::string MakeLog(const LogShape& shape)
{
    const std::string end = shape.LineFeedOnly ? "\n" : "\r\n";
    std::string file = shape.Name + ",Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number" + end;
    for (long k = 0; k < shape.Count; ++k) {
        // i counts from the log's start, so Skip moves both the time and the value on, while the
        // row number k + 1 still starts at 1.
        const long i = shape.Skip + k;
        // With the default shape, reading 3 lies 3 x 600 = 1800 seconds after 09:00, at 09:30.
        const CalendarTime t = AddSeconds(shape.Start, static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(shape.Interval));
        file += std::to_string(k + 1) + "," + FormatTimeStamp(t) + "," + (shape.Value ? shape.Value(i) : DefaultValue(i)) +
                "," + shape.High + "," + shape.Low;
        // Only the first data row carries the serial, padded to nine digits: 42 becomes 000000042.
        if (k == 0)
            file += "," + FormatZeroPadded(static_cast<std::uint64_t>(shape.Serial), 9);
        file += end;
    }
    return file;
}

namespace {

int NextArchive()
{
    static int next = 0;
    return next++;
}

} // namespace

CTestArchive::CTestArchive()
{
    namespace fs = std::filesystem;
    folder_ = (fs::temp_directory_path() /
               ("vantrel-history-" + std::to_string(::getpid()) + "-" + std::to_string(NextArchive())))
                  .string();
    // Clears whatever a folder of the same name already holds, so each archive starts empty.
    fs::remove_all(folder_);
    address_ = folder_ + "/archive.sqlite3";
    std::string error;
    archive_ = OpenArchive(address_, error);
    if (!archive_)
        throw std::runtime_error(error);
}

CTestArchive::~CTestArchive()
{
    // The archive is destroyed before its folder is removed; the error_code form keeps the
    // destructor from throwing.
    archive_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::int64_t CTestArchive::AddFile(const std::string& fileName, const std::string& bytes)
{
    ArchiveDownload download;
    std::string error;
    if (!PrepareArchiveDownload(bytes, fileName, CurrentArchiveOrigin("test", "import"), {}, download, error))
        throw std::runtime_error(fileName + ": " + error);
    std::vector<ArchiveAddResult> results;
    if (!archive_->Add(std::span(&download, 1), results, error))
        throw std::runtime_error(error);
    return results.front().Id;
}

std::int64_t CTestArchive::AddUndecodable(const std::string& fileName, const std::string& serial,
                                          const std::string& bytes)
{
    ArchiveDownload download;
    download.Bytes = bytes;
    // The digest and size come from the bytes as given and nothing is decoded, so unlike after
    // Damage, the entry's bytes match its SHA-256.
    download.Entry.Sha256 = Sha256Hex(bytes);
    download.Entry.FileBytes = static_cast<std::int64_t>(bytes.size());
    download.Entry.FileName = fileName;
    download.Entry.SerialNumber = NormalisedSerialNumber(serial);
    download.Entry.LoggerType = "temperature";
    download.Entry.FirstReading = "2000-01-01 00:00:00";
    download.Entry.LastReading = "2099-01-01 00:00:00";
    download.Entry.Origin = CurrentArchiveOrigin("test", "import");
    std::vector<ArchiveAddResult> results;
    std::string error;
    if (!archive_->Add(std::span(&download, 1), results, error))
        throw std::runtime_error(error);
    return results.front().Id;
}

void CTestArchive::Damage(std::int64_t id, std::int64_t from)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(address_.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + address_);
    // Through a second connection to the same file, copies entry from's content over entry id's;
    // the rest of entry id's row is left as it was.
    const std::string sql = "UPDATE download_files SET content = (SELECT content FROM download_files WHERE "
                            "download_id = " + std::to_string(from) + ") WHERE download_id = " + std::to_string(id);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message is copied before sqlite3_free releases it, and the connection is closed before
    // any throw.
    const std::string why = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(why);
}

std::int64_t CTestArchive::AddEvent(const std::string& kind, const std::string& serial, const std::string& localTime,
                                    std::vector<std::string> changes)
{
    ArchiveEvent e = NewArchiveEvent(kind, "Vantrel USB 5.01");
    e.User = "anna";
    e.Computer = "lab-pc";
    e.SerialNumber = NormalisedSerialNumber(serial);
    e.LocalTime = localTime;
    e.Changes = std::move(changes);
    std::int64_t id = 0;
    std::string error;
    if (!archive_->AddEvent(e, id, error))
        throw std::runtime_error(error);
    return id;
}
