#pragma once
// What this computer remembers of the logs it saved: per logger serial number,
// the last log a download put in a file. The logger's own "not downloaded" mark
// goes as soon as its readings are read, saved or not; this record is what tells
// a new log that would wipe readings no file holds.

#include "logger/logger_settings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// One log as the settings block tells it from every other, and how far it went.
struct SavedLog {
    std::uint32_t SerialNumber = 0;
    int TypeCode = 0;
    // The stored start fields as they are, year to second; no date arithmetic,
    // so a log whose fields name no real moment is still told apart.
    std::array<int, 6> Start{};
    int ReadingCount = 0;
    int WrapCount = 0;
    bool operator==(const SavedLog&) const = default;
};

SavedLog SavedLogOf(const LoggerSettings& settings);

// The record behind a small interface, so tests use a folder of their own and a
// download archive can stand behind it.
class SavedLogRecord {
public:
    virtual ~SavedLogRecord() = default;
    // The last log saved from the logger of this serial number.
    virtual std::optional<SavedLog> LastSaved(std::uint32_t serialNumber) const = 0;
    // Notes the log as saved; false and why when the record cannot be written.
    virtual bool Remember(const SavedLog& log, std::string& error) = 0;
};

// Whether the logger holds readings that no save of this computer holds: it has
// readings, and the last log saved from it is not this log at this point.
bool HoldsUnsavedReadings(const LoggerSettings& settings, const SavedLogRecord& record);

// Told when a save fails after the readings were read: the logger has lost its
// mark, but not the readings.
inline constexpr std::string_view kReadingsReadButNotSaved =
    "The readings were read from the logger but not saved. The logger no longer marks them as not downloaded; "
    "they are still in the logger until it is started again, so download them again before starting it.";

// Said before a new log when the logger holds readings this computer never saved.
inline constexpr std::string_view kReadingsNeverSaved =
    "The logger holds readings that no download on this computer has saved. Starting a new log loses them.";

// The record as a text file, one line per logger, replaced whole on each change.
class CSavedLogFile final : public SavedLogRecord {
public:
    explicit CSavedLogFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& Path() const { return path_; }
    std::optional<SavedLog> LastSaved(std::uint32_t serialNumber) const override;
    bool Remember(const SavedLog& log, std::string& error) override;

private:
    std::filesystem::path path_;
};

// Where this user's record lives: $XDG_STATE_HOME/vantrel/saved-logs, else
// $HOME/.local/state/vantrel/saved-logs; none when neither is set.
std::optional<std::filesystem::path>
SavedLogFilePath(const std::function<std::optional<std::string>(const char*)>& environment);
