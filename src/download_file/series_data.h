#pragma once
// The readings of one download file as chart data. Each measured quantity is a
// CSeriesData: a data object whose sets are the readings, the high and low alarm
// levels and (on the primary quantity) the dew point, with the labels and presence
// flags the chart, the read-out and printing show. CDownloadData is the whole
// document: title, both quantities, reading count, start time and interval.
//
// Times: a file states its readings' times on the wall clock of the computer that
// wrote it, and advances them with plain calendar arithmetic. The document keeps
// that wall-clock start time as it is and counts time in "wall-clock seconds"
// (seconds since 1 January 1970 as if the wall clock had no time zone), so
// converting a chart X value back to a calendar time names exactly the time the
// file wrote, also across a daylight-saving change. Never pass these seconds to
// localtime/mktime or QDateTime local time; use WallClockTime().

#include "logger/calendar.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A reading without a value: the chart leaves a gap there and the read-out shows
// "SUSPEND".
inline constexpr double kGapValue = 1e308;

// True for the gap value itself, anything beyond it, and not-a-number.
inline bool IsGapValue(double value) { return std::isnan(value) || value >= kGapValue; }

// One data set of a chart data object: its own X and Y values, the index of the
// last point to draw and whether the set is shown. The sets of one data object
// share their X values as long as they agree on them (a download file's sets
// always do), so a file costs one array of times instead of one per set; a set
// given an X value of its own takes its own copy first.
class CChartDataSet {
public:
    // Makes room for at least this many points; what is stored stays.
    void Reserve(std::size_t points);
    // Writes point index, growing the set when the index lies beyond it; points
    // skipped over read as gaps.
    void SetPoint(std::size_t index, double x, double y);
    double X(std::size_t index) const { return (*x_)[index]; }
    double Y(std::size_t index) const { return y_[index]; }
    std::size_t StoredPoints() const { return y_.size(); }

    // The last point drawn, -1 when none. Setting it is limited to the stored points.
    long LastPoint() const { return last_; }
    void SetLastPoint(long index);
    // Points 0 to LastPoint, the ones the chart draws.
    std::size_t PointCount() const { return static_cast<std::size_t>(last_ + 1); }
    std::span<const double> XValues() const { return {x_->data(), PointCount()}; }
    std::span<const double> YValues() const { return {y_.data(), PointCount()}; }

    bool Shown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }

    // No points, hidden.
    void Clear();

private:
    friend class CChartData;

    std::shared_ptr<std::vector<double>> x_ = std::make_shared<std::vector<double>>();
    std::vector<double> y_;
    long last_ = -1;
    bool shown_ = false;
};

// A chart data object in which every set carries its own X values.
class CChartData {
public:
    explicit CChartData(std::size_t setCount);
    std::size_t SetCount() const { return sets_.size(); }
    CChartDataSet& Set(std::size_t index) { return sets_.at(index); }
    const CChartDataSet& Set(std::size_t index) const { return sets_.at(index); }
    // Every set empty and hidden.
    void Clear();

private:
    // One empty X array for every set.
    void ShareX();

    std::vector<CChartDataSet> sets_;
};

enum class SeriesKind { Primary, Secondary };

// One measured quantity of a download file. The primary quantity (temperature,
// pressure, current, CO) has four sets, the secondary one (humidity) three.
class CSeriesData {
public:
    // Set roles.
    static constexpr std::size_t ReadingsSet = 0;
    static constexpr std::size_t HighSet = 1;
    static constexpr std::size_t LowSet = 2;   // low alarm, or the CO warning level
    static constexpr std::size_t ExtraSet = 3; // primary only: the dew point
    static constexpr std::size_t PrimarySetCount = 4;
    static constexpr std::size_t SecondarySetCount = 3;
    // The least number of points each set holds room for when a file is read; the
    // sets grow beyond it to hold every reading of a longer file.
    static constexpr std::size_t PrimaryMinimumPoints = 32768;
    static constexpr std::size_t SecondaryMinimumPoints = 16382;

    explicit CSeriesData(SeriesKind kind);

    SeriesKind Kind() const { return kind_; }
    // Empty and hidden sets, empty texts, nothing present, 0 decimal places.
    void Reset();

    CChartData Data;
    std::string Name;       // column title before "(", e.g. "Celsius", "Humidity"
    std::string Units;      // inside the parentheses, cp1252 bytes ("\xB0" "C", "%rh", "ppm")
    std::string HighLabel;  // full title of the high alarm column
    std::string LowLabel;   // full title of the low alarm or warning level column
    std::string ExtraLabel; // name of the extra column ("dew point"), primary only
    bool Present = false;
    bool HighPresent = false;
    bool LowPresent = false;
    bool ExtraPresent = false; // primary only
    int DecimalPlaces = 0;     // primary only: digits after the point of the readings
    // The readings the file writes as "SUSPEND" that the readings set still
    // holds as a number: the secondary quantity's, which reads them as 0 and
    // draws them so. They have no value, and figures the suite works out of
    // the readings count them as missing. By reading index; empty when none.
    std::vector<bool> Suspended;
    bool IsSuspended(std::size_t index) const { return index < Suspended.size() && Suspended[index]; }

private:
    SeriesKind kind_;
};

// Seconds since 1 January 1970 of a wall-clock time, counted with no time zone.
std::int64_t WallClockSeconds(const CalendarTime& t);
// The wall-clock time of such a count (the inverse of WallClockSeconds).
CalendarTime WallClockTime(std::int64_t seconds);

// The graph program's document: one download file's readings.
class CDownloadData {
public:
    CDownloadData();

    // Empties the document: no readings, interval 10 s, start 01/01/2000 00:00:00,
    // empty texts, nothing present, every set empty and hidden.
    void Reset();

    // Wall-clock seconds of the first reading: the chart's time base.
    std::int64_t StartSeconds() const { return WallClockSeconds(StartTime); }
    // The wall-clock time of a chart X value (seconds after the first reading).
    // Fractions of a second are dropped.
    CalendarTime TimeAt(double x) const;
    // X of the last reading: (reading count - 1) x interval, 0 when empty.
    double LastX() const;

    std::string Title; // header field 1: logger name or pressure mode text
    CSeriesData Primary{SeriesKind::Primary};
    CSeriesData Secondary{SeriesKind::Secondary};
    long ReadingCount = 0;
    CalendarTime StartTime; // the first reading's time exactly as the file wrote it
    int Interval = 10;      // seconds between readings, 1 to 43200 after a load
    // The file holds one reading, which the document shows as two equal points
    // one second apart; counts and figures take it once.
    bool SingleReading = false;
};
