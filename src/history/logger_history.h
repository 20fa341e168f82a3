#pragma once
// The history of one logger over a period, put together from the archive: every
// download of the logger whose readings reach into the period, laid on one time
// line of stretches.
//
// A stretch is a run of readings of one log: one serial number, one interval,
// one set of columns and alarm levels, the readings on one grid of times. The
// downloads of one log that share readings (the same log downloaded twice, by
// programs that wrote different bytes, or a file cut short beside the whole
// one) give one stretch, each reading taken once. Where they disagree on a
// reading, neither value is taken: the reading is left without a value in the
// stretch and the place is listed as a conflict with what each download holds.
// Between two stretches lies either a gap (time no download covers: a weekend
// without a download, the overwritten start of a log whose memory wrapped) or a
// join (one log ends and the next begins, with no more than an interval
// between them). A chart draws both as breaks, and figures never run across
// either.
//
// Times are wall-clock times as the download files state them (see
// series_data.h); an event recorded in UTC is placed by this computer's time
// zone.

#include "archive/archive.h"
#include "download_file/series_data.h"
#include "logger/calendar.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A download of the archive and its bytes, as the history reads it.
struct HistoryDownload {
    ArchiveEntry Entry;
    std::string Bytes;
};

// A download the history was drawn from.
struct HistorySource {
    std::int64_t EntryId = 0;
    std::string FileName;
    std::string Sha256;
    CalendarTime First; // its first and last reading
    CalendarTime Last;
    long Readings = 0;
    int Interval = 0;
    ArchiveOrigin Origin;
};

// A download the history could not use, and why.
struct HistoryLeftOut {
    std::int64_t EntryId = 0;
    std::string FileName;
    std::string Reason;
};

struct HistoryStretch {
    // The readings at one interval, with the traces, units and alarm levels of
    // the log; a reading the downloads disagree on has no value. Data.StartTime
    // is the stretch's first reading.
    CDownloadData Data;
    long Readings = 0;      // the stretch's own readings (Data doubles a single one)
    int Log = 0;            // stretches of one log share this number, counted from 1
    std::string SerialNumber;
    // Indexes into LoggerHistory::Sources of the downloads it holds readings of.
    std::vector<std::size_t> Sources;
    // For each reading, the index into Sources (of the history) of the download it
    // was taken from; -1 where the downloads disagree.
    std::vector<int> ReadingSource;
    // The header line and the first data line's tail (serial number and what
    // follows it) of the log's first download, for writing the stretch as a
    // download file.
    std::string HeaderLine;
    std::string FirstLineTail;
    // The data lines of the readings as their source wrote them, without line
    // ends (empty where the downloads disagree); none unless the request kept them.
    std::vector<std::string> Lines;

    std::int64_t FirstSeconds() const { return Data.StartSeconds(); }
    std::int64_t LastSeconds() const { return Data.StartSeconds() + static_cast<std::int64_t>(Readings - 1) * Data.Interval; }
    CalendarTime First() const { return Data.StartTime; }
    CalendarTime Last() const { return WallClockTime(LastSeconds()); }
};

enum class HistoryBreakKind { Gap, Join };

// What lies between two stretches, or between the period's ends and the readings.
struct HistoryBreak {
    HistoryBreakKind Kind = HistoryBreakKind::Gap;
    std::size_t Before = 0; // the index of the stretch after it (the count of stretches at the period's end)
    CalendarTime From;      // a gap: one interval after the last reading before it (or the period's start)
    CalendarTime To;        // the next reading (or the period's end); a join: the next log's first reading
    bool NewLog = false;    // the stretches on either side are of different logs
};

enum class HistoryConflictKind {
    Values, // downloads of one log hold different values for the same readings
    Overlap // two logs claim the same time: the later one's readings there are left out
};

struct HistoryClaim {
    std::int64_t EntryId = 0;
    std::string FileName;
    std::string Values; // what it holds at the conflict's first reading ("7.5", "7.5 / 40.0 %rh")
};

struct HistoryConflict {
    HistoryConflictKind Kind = HistoryConflictKind::Values;
    CalendarTime First;
    CalendarTime Last;
    long Readings = 0;
    std::vector<HistoryClaim> Claims;
};

// Something the archive recorded of the logger: a set-up, a stop, a download.
struct HistoryEvent {
    std::int64_t Id = 0;
    std::string Kind;  // "setup", "stop", "download", ...
    CalendarTime At;   // wall clock
    std::string User;
    std::string Computer;
    std::string Program;
    std::vector<std::string> Changes;
    std::string Reason;
    std::int64_t EntryId = 0;
};

struct HistoryRequest {
    std::string SerialNumber;
    std::optional<CalendarTime> From; // none: from the first reading
    std::optional<CalendarTime> To;   // none: to the last reading
    // Keep each reading's data line in its stretch (HistoryStretch::Lines),
    // which only writing the period as a download file needs; a chart or a
    // report goes without the copy of every line.
    bool KeepLines = true;
};

struct LoggerHistory {
    std::string SerialNumber; // as the files write it ("000000042")
    std::string LoggerName;   // of the latest stretch
    CalendarTime From;        // the period: the request's, else the readings'
    CalendarTime To;
    std::vector<HistorySource> Sources; // in time order
    std::vector<HistoryLeftOut> LeftOut;
    std::vector<HistoryStretch> Stretches; // in time order, none overlapping
    std::vector<HistoryBreak> Breaks;      // in time order
    std::vector<HistoryConflict> Conflicts;
    std::vector<HistoryEvent> Events;      // in time order, within the period

    long Readings() const;
    bool Empty() const { return Stretches.empty(); }
};

// Puts the downloads together (any order) into history for the request. A
// download that cannot be read, or belongs to another logger, is left out and
// named. Returns false with a message for people when no reading lies in the
// period.
bool BuildLoggerHistory(std::vector<HistoryDownload> downloads, const HistoryRequest& request,
                        LoggerHistory& history, std::string& error);

// Why the history of an archive could not be made: no download of the logger
// at all, none in the period, or the archive failed.
enum class HistoryFailure { None, NoDownloads, NoReadingsInPeriod, Archive };

// The same from the archive: the entries of the serial number whose readings
// reach into the period, each read and checked against its SHA-256 (one that
// fails is left out and named), and the events the archive holds of the
// logger. progress (may be empty) is told how many downloads of how many are read.
HistoryFailure LoadLoggerHistory(Archive& archive, const HistoryRequest& request, LoggerHistory& history,
                                 std::string& error,
                                 const std::function<void(std::size_t done, std::size_t total)>& progress = {});

// "2026-06-13 18:00" (seconds shown only when they are not zero).
std::string HistoryTimeText(const CalendarTime& t);

// The fields of a download file's line as its reader takes them: split at
// commas, empty fields skipped.
std::vector<std::string> DownloadLineFields(const std::string& line);

// "No readings from 2026-06-13 18:00 to 2026-06-15 07:10", "Log of 2026-06-08 09:00
// joins the log before it", and the conflicts' and left-out downloads' sentences.
std::string BreakSentence(const LoggerHistory& history, const HistoryBreak& b);
std::string ConflictSentence(const HistoryConflict& c);
std::string LeftOutSentence(const HistoryLeftOut& l);
