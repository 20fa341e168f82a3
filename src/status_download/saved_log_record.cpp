/*
 * Keeps, for each logger serial number, the settings of the last log saved, in a text file with
 * one header line and one line per logger. Load parses the whole file on every LastSaved and
 * Remember call. Remember adds or replaces one entry and rewrites every line through the atomic
 * save. HoldsUnsavedReadings compares a logger's current settings, as SavedLogOf builds them, with
 * the stored entry.
 */
#include "status_download/saved_log_record.h"

#include "io/atomic_file.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr std::string_view kMagic = "vantrel-saved-logs 1";

// Every line the file holds, by serial number; lines that do not parse are
// dropped, as they name no log.
std::map<std::uint32_t, SavedLog> Load(const std::filesystem::path& path)
{
    std::map<std::uint32_t, SavedLog> logs;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // A missing file or a different first line gives an empty map, so every logger then counts as
    // unsaved.
    if (!std::getline(in, line) || line != kMagic)
        return logs;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        SavedLog log;
        fields >> log.SerialNumber >> log.TypeCode;
        for (int& part : log.Start)
            fields >> part;
        fields >> log.ReadingCount >> log.WrapCount;
        // Fields are read whitespace-separated, in the classic locale, in the order Remember
        // writes them; a later line with the same serial number replaces an earlier one.
        if (!fields.fail())
            logs[log.SerialNumber] = log;
    }
    return logs;
}

} // namespace

SavedLog SavedLogOf(const LoggerSettings& s)
{
    SavedLog log;
    log.SerialNumber = s.SerialNumber();
    log.TypeCode = s.TypeCode();
    log.Start = {s.StartYear(), s.StartMonth(), s.StartDay(), s.StartHour(), s.StartMinute(), s.StartSecond()};
    log.ReadingCount = s.ReadingCount();
    log.WrapCount = s.WrapCount();
    return log;
}

bool HoldsUnsavedReadings(const LoggerSettings& settings, const SavedLogRecord& record)
{
    // A logger with no readings that has not wrapped has nothing to save, whatever the record
    // holds.
    if (settings.ReadingCount() <= 0 && !settings.HasWrappedOverwrite())
        return false;
    const std::optional<SavedLog> saved = record.LastSaved(settings.SerialNumber());
    // Any differing field counts as unsaved: a reading count of 120 against a saved 100, for
    // example.
    return !saved || *saved != SavedLogOf(settings);
}

std::optional<SavedLog> CSavedLogFile::LastSaved(std::uint32_t serialNumber) const
{
    const std::map<std::uint32_t, SavedLog> logs = Load(path_);
    const auto found = logs.find(serialNumber);
    if (found == logs.end())
        return std::nullopt;
    return found->second;
}

bool CSavedLogFile::Remember(const SavedLog& log, std::string& error)
{
    std::map<std::uint32_t, SavedLog> logs = Load(path_);
    logs[log.SerialNumber] = log;
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << kMagic << '\n';
    // The map's order writes the lines sorted by serial number.
    for (const auto& [serial, saved] : logs) {
        out << serial << ' ' << saved.TypeCode;
        for (const int part : saved.Start)
            out << ' ' << part;
        out << ' ' << saved.ReadingCount << ' ' << saved.WrapCount << '\n';
    }
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    const SaveResult saved = SaveFileAtomically(path_, out.str(), true);
    if (!saved.Ok)
        error = saved.Error;
    return saved.Ok;
}

std::optional<std::filesystem::path>
SavedLogFilePath(const std::function<std::optional<std::string>(const char*)>& environment)
{
    // XDG_STATE_HOME wins when it is set and not empty; otherwise HOME gives ~/.local/state; with
    // neither, there is no path.
    if (const std::optional<std::string> state = environment("XDG_STATE_HOME"); state && !state->empty())
        return std::filesystem::path(*state) / "vantrel" / "saved-logs";
    if (const std::optional<std::string> home = environment("HOME"); home && !home->empty())
        return std::filesystem::path(*home) / ".local" / "state" / "vantrel" / "saved-logs";
    return std::nullopt;
}
