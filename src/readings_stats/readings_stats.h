#pragma once
// Figures of the readings in a time range, for each shown trace of a download
// file: its first and last readings, how many readings and gaps it has, its
// extremes with their times, mean and standard deviation; the mean kinetic
// temperature of a temperature; and, where the file has alarm levels, how long,
// how large a share of the time and how often the readings were beyond them.
// The graph program's statistics dialog and "vantrel inspect --stats" show the
// same figures, from this code.

#include "download_file/series_data.h"
#include "logger/calendar.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The activation energy of the mean kinetic temperature, kJ/mol, unless the
// user chooses another.
inline constexpr double kDefaultActivationEnergy = 83.144;
// The activation energies a user may choose: below 1 kJ/mol the formula loses
// its precision in a double, and none of interest lies beyond 1000.
inline constexpr double kMinActivationEnergy = 1;
inline constexpr double kMaxActivationEnergy = 1000;

struct ValueAt {
    double Value = 0;
    CalendarTime Time;
};

// How an excursion began: the reading before it was within the level, it came
// after readings without a value (when it crossed is not known), it is the log's
// first reading, or the reading before the range reported was beyond already.
enum class ExcursionStart { Crossed, AfterGap, FirstReading, BeforeRange };
// How it ended: the next reading was within the level, the next readings have no
// value (a gap ends an excursion), the log ends, or the next reading, after the
// range reported, is beyond still.
enum class ExcursionEnd { BackWithin, Gap, EndOfLog, AfterRange };

// One stretch of consecutive readings beyond a level, within the range reported.
struct Excursion {
    long FirstReading = 0;    // its first reading's index in the file
    long Readings = 0;        // how many readings it holds
    CalendarTime Start;       // its first reading's time
    CalendarTime End;         // one interval after its last reading: when it is no longer known to be beyond
    std::int64_t Seconds = 0; // one interval per reading, as the time beyond a level is counted
    ValueAt Peak;             // the highest reading above a level, the lowest below one; the first such reading
    ExcursionStart Began = ExcursionStart::Crossed;
    ExcursionEnd Ended = ExcursionEnd::BackWithin;
};

// One alarm level's figures for a trace. A reading is beyond a level when it
// lies strictly above it (high alarm, CO warning level) or strictly below it
// (low alarm), as the download file's writer treats the high alarm: a reading
// equal to the level is within it. Each reading is held against its own line's
// level.
struct LevelFigures {
    std::string Label;           // the level's column title (cp1252)
    bool Above = true;           // above a high alarm or CO warning level; below a low alarm
    long Readings = 0;           // readings beyond the level
    std::int64_t Seconds = 0;    // their time, one interval per reading
    std::optional<double> Share; // of the readings with a value, 0 to 1; none without any
    long Excursions = 0;         // stretches of consecutive readings beyond it; a missing reading ends one
    std::optional<double> Value; // the level as the range's first line with one states it
    std::vector<Excursion> List; // those stretches, in time order: Excursions of them, Readings in all
};

struct TraceFigures {
    SeriesKind Series = SeriesKind::Primary;
    std::size_t Set = 0;
    std::string Name;  // cp1252
    std::string Units; // cp1252
    int Decimals = 1;  // for showing its values
    long Readings = 0; // readings with a value
    long Missing = 0;  // readings without one
    long Gaps = 0;     // stretches of readings without a value
    std::optional<CalendarTime> First;
    std::optional<CalendarTime> Last;
    std::optional<ValueAt> Min; // the first reading of the lowest value
    std::optional<ValueAt> Max; // the first reading of the highest value
    std::optional<double> Mean;   // none where it lies beyond a double's range
    std::optional<double> StdDev; // of the readings as a sample (n - 1), from two readings on
    std::optional<double> Mkt;    // temperatures only, in the trace's own units; none when one
                                  // of them lies at or below absolute zero
    std::vector<LevelFigures> Levels;
};

// The readings whose time lies from xMin to xMax seconds after the first one;
// Last < First when none does. A file of one reading has that one only.
struct ReadingRange {
    long First = 0;
    long Last = -1;
};
ReadingRange ReadingsBetween(const CDownloadData& data, double xMin, double xMax);
// Every reading of the file.
ReadingRange AllReadings(const CDownloadData& data);
// Why a time given for a range (option names it: "--from", "--to") is none
// the file's readings reach: "--from 2009-06-25 09:00:00 lies outside the
// file's readings, which run from 2009-06-25 10:00:00 to 2009-06-25
// 12:00:00"; empty when it lies within them. Every command that takes a range
// refuses such a time the same way.
std::string TimeOutsideReadings(const CDownloadData& data, std::string_view option, const CalendarTime& time);

// The figures of every shown readings trace (primary readings, dew point,
// secondary readings), in that order.
std::vector<TraceFigures> ComputeReadingsStats(const CDownloadData& data, ReadingRange range,
                                               double activationEnergy = kDefaultActivationEnergy);

// Mean kinetic temperature, in kelvin, of temperatures in kelvin taken at equal
// intervals, for an activation energy in kJ/mol. NaN for no temperatures, or
// for one at or below absolute zero.
double MeanKineticTemperature(std::span<const double> kelvin, double activationEnergy);

// The figures as a table: a column per trace, a row per figure; cells empty
// where a figure does not apply. Texts are UTF-8, numbers with a point.
struct StatsTable {
    std::vector<std::string> Columns;
    struct Row {
        std::string Label;
        std::vector<std::string> Cells;
    };
    std::vector<Row> Rows;
};
StatsTable BuildStatsTable(const std::vector<TraceFigures>& traces,
                           double activationEnergy = kDefaultActivationEnergy);
// A table of texts, the heading row first.
struct TextTable {
    std::vector<std::string> Header;
    std::vector<std::vector<std::string>> Rows;
};
// Columns padded with blanks, for a terminal.
std::string TextTableAligned(const TextTable& table);

// The figures' table as a table of texts: the heading "Figure" and the
// traces' names, then each figure's label and cells.
TextTable StatsTextTable(const StatsTable& table);

// Tab-separated lines, the header line first: what a spreadsheet takes from the clipboard.
std::string StatsTableTabbed(const StatsTable& table);
// Columns padded with blanks, for a terminal.
std::string StatsTableAligned(const StatsTable& table);
// "3 d 04:05:06" or "04:05:06".
std::string FormatDuration(std::int64_t seconds);
// "12.5 °C": the value with its decimals and its units (UTF-8); the value
// alone when a trace has no units.
std::string WithUnits(double value, int decimals, const std::string& units);
