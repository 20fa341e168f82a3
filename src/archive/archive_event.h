#pragma once
// The archive as the logger's record: besides the download files it keeps an
// event for each thing done to or with a logger (a set-up, a stop, a factory
// calibration write, a download, a review, the archive's own upgrade). Entries
// and events are linked in one hash chain, so a record changed, removed,
// inserted or reordered afterwards is found by verify.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One thing done to or with a logger, kept in the archive's chain.
struct ArchiveEvent {
    std::int64_t Id = 0;                 // given by the archive
    std::string Kind;                    // "setup", "stop", "calibration", "download", "review", "upgrade"
    std::int64_t At = 0;                 // seconds since 1970-01-01 UTC
    std::string LocalTime;               // this computer's wall clock with its offset: "2026-06-15T14:30:00+02:00"
    std::string User, Computer, Program; // Program with version: "vantrel 5.01"
    std::string SerialNumber;            // nine digits; empty where no logger is concerned (upgrade)
    int TypeCode = 0;
    std::string SettingsBefore, SettingsAfter; // the 256-byte blocks of a set-up, empty otherwise
    std::vector<std::string> Changes;    // a set-up's changed fields in words: "High alarm: 8.0 °C -> 10.0 °C"
    std::string Reason;                  // the user's --reason, may be empty
    std::optional<std::int64_t> EntryId; // download: the entry filed; review of a download: the entry
    std::string From, To;                // review of a period ("YYYY-MM-DD HH:MM:SS", file wall clock)
    std::string Meaning, Comment;        // review
    std::string Sha256;                  // review: digest of what was reviewed
    std::string RecordHash;              // the chain's hash of this record, given by the archive
};

// Which events ListEvents returns; every condition given must hold.
struct ArchiveEventFilter {
    // From/To on At: UTC "YYYY-MM-DDTHH:MM:SSZ" or the tool's time forms.
    std::optional<std::string> SerialNumber = std::nullopt;
    std::optional<std::string> From = std::nullopt;
    std::optional<std::string> To = std::nullopt;
    std::optional<std::string> Kind = std::nullopt;
    std::optional<std::int64_t> EntryId = std::nullopt;
};

// The kinds of event, in the words the archive stores.
inline constexpr const char* kArchiveEventKinds[] = {"setup", "stop", "calibration", "download", "review", "upgrade"};

// A time of an event filter: "YYYY-MM-DDTHH:MM:SSZ" (UTC), or
// "YYYY-MM-DD HH:MM[:SS]" (T or a space between) or "YYYY-MM-DD" on this
// computer's clock; a bare date is its first second, or with endOfDay its last.
// False with an error for anything else.
bool ParseArchiveEventTime(const std::string& text, bool endOfDay, std::int64_t& seconds, std::string& error);

// An event of kind done now by this process, with its time (UTC and the local
// wall clock with offset), user, computer and program filled in.
ArchiveEvent NewArchiveEvent(std::string kind, std::string program);
