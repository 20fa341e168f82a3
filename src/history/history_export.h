#pragma once
// A logger's history written out: the period's readings as one table, which
// the CSV here and the workbook (history_workbook.h) both write, and, where the
// period is one log at one interval, one download file in the suite's own
// format that the graph program and the tool open like any other.

#include "history/logger_history.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// "2026-06-13T18:00:00+02:00": a wall-clock time with the offset this
// computer's time zone has at that time.
std::string IsoTimeWithOffset(const CalendarTime& t);

// The titles of the table's first and last columns.
inline constexpr const char* kHistoryTimeTitle = "Time";
inline constexpr const char* kHistoryEntryTitle = "Entry";

// One column of the history's table between the time stamp and the archive
// entry.
struct HistoryColumn {
    std::string Title;           // UTF-8
    bool Level = false;          // an alarm level in force, not a quantity
    bool SecondQuantity = false; // the second quantity (humidity) or one of its levels
};

// The history as one table, a reading at a time in time order: what the CSV
// and the workbook both write.
class CHistoryRows {
public:
    explicit CHistoryRows(const LoggerHistory& history);

    // Every column any stretch has, the quantities first, then the levels.
    const std::vector<HistoryColumn>& Columns() const { return columns_; }

    // Moves to the next reading; false after the last.
    bool Next();
    // Of the reading moved to: its stretch (an index into the history's), its
    // wall-clock time, each column's value as the CSV writes it (empty where
    // the reading has none, or the downloads disagree on it), and the archive
    // entry it came from (none where the downloads disagree).
    std::size_t Stretch() const { return stretch_; }
    CalendarTime Time() const;
    const std::vector<std::string>& Cells() const { return cells_; }
    std::optional<std::int64_t> Entry() const;

private:
    // A column of the current stretch: where its values are, how many
    // decimals they are written with, and which of Columns it fills.
    struct StretchColumn {
        const CSeriesData* Series;
        std::size_t Set;
        int Decimals;
        std::size_t At;
    };

    const LoggerHistory& history_;
    std::vector<HistoryColumn> columns_;
    std::size_t stretch_ = 0;
    long reading_ = 0;
    bool started_ = false;
    std::vector<StretchColumn> stretchColumns_;
    std::vector<std::string> cells_;
};

// The CSV: a header line, then one line per reading in time order: time stamp
// (IsoTimeWithOffset), one column per trace, the alarm levels in force, the
// archive entry the reading came from. A reading without a value, or one the
// downloads disagree on, leaves its cells empty; a reading the downloads
// disagree on names no entry. UTF-8, lines ending in CR LF, fields quoted where
// they hold a comma or a quote.
std::string HistoryCsv(const LoggerHistory& history);

// The download file of a history of one stretch. False, with a message naming
// the stretches or the conflicts, when the period holds more than one
// stretch or a reading the downloads disagree on.
bool HistoryDownloadFile(const LoggerHistory& history, std::string& bytes, std::string& error);
