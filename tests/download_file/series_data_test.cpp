// The document's time arithmetic and the growth of its data sets.

#include "download_file/series_data.h"
#include "logger/calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

TEST(WallClock, AgreesWithCalendarArithmeticOverCenturies)
{
    // Leap days of 2000 and 2008, none in 1900 and 2100, month and year ends.
    const CalendarTime starts[] = {
        {1970, 1, 1, 0, 0, 0}, {1999, 12, 31, 23, 59, 59}, {2008, 2, 28, 23, 45, 0}, {1900, 2, 28, 12, 0, 0},
        {2100, 2, 28, 12, 0, 0}, {2009, 3, 29, 0, 30, 0}, {1969, 12, 31, 23, 0, 0},
    };
    for (const CalendarTime& start : starts) {
        const std::int64_t base = WallClockSeconds(start);
        EXPECT_EQ(WallClockTime(base), start);
        for (std::uint64_t step : {1ULL, 59ULL, 3600ULL, 43200ULL, 86400ULL, 2678400ULL, 65535ULL * 43200ULL}) {
            const CalendarTime later = AddSeconds(start, step);
            EXPECT_EQ(WallClockSeconds(later) - base, static_cast<std::int64_t>(step)) << FormatTimeStamp(start);
            EXPECT_EQ(WallClockTime(base + static_cast<std::int64_t>(step)), later);
        }
    }
    EXPECT_EQ(WallClockSeconds({1970, 1, 2, 0, 0, 0}), 86400);
    EXPECT_EQ(WallClockSeconds({2009, 6, 25, 10, 0, 0}), 1245924000);
}

// The computer's time zone, and a daylight-saving change inside the file, move
// nothing: the document names each reading's time as the file wrote it.
TEST(WallClock, TimesAcrossADaylightSavingChangeStayAsWritten)
{
    const char* old = std::getenv("TZ");
    const std::optional<std::string> previous = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();

    CDownloadData data;
    data.StartTime = {2009, 3, 29, 1, 30, 0}; // clocks go forward at 02:00 that night
    data.Interval = 900;
    const CalendarTime expected[] = {
        {2009, 3, 29, 1, 30, 0}, {2009, 3, 29, 1, 45, 0}, {2009, 3, 29, 2, 0, 0},
        {2009, 3, 29, 2, 15, 0}, {2009, 3, 29, 2, 30, 0},
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(data.TimeAt(i * 900.0 + 0.000001), expected[i]) << i;
    data.StartTime = {2009, 10, 25, 2, 30, 0}; // and back at 03:00
    EXPECT_EQ(data.TimeAt(3600.0), (CalendarTime{2009, 10, 25, 3, 30, 0}));

    if (previous)
        setenv("TZ", previous->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(SeriesData, SetsGrowAndKeepTheirLastPointInside)
{
    CChartDataSet set;
    set.SetPoint(2, 20.0, 5.0);
    EXPECT_EQ(set.StoredPoints(), 3u);
    EXPECT_EQ(set.Y(0), kGapValue); // points skipped over are gaps
    set.SetLastPoint(10);
    EXPECT_EQ(set.LastPoint(), 2);
    EXPECT_EQ(set.YValues().size(), 3u);
    set.SetLastPoint(-5);
    EXPECT_EQ(set.PointCount(), 0u);
    set.SetShown(true);
    set.Clear();
    EXPECT_FALSE(set.Shown());
    EXPECT_EQ(set.StoredPoints(), 0u);
}

// The sets of one data object keep one array of times while they agree on them;
// a set given a time of its own keeps it to itself, and a copy of the data is
// independent of the original.
TEST(SeriesData, SetsShareTheirTimesOnlyWhileTheyAgree)
{
    CChartData data(3);
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t set = 0; set < 3; ++set)
            data.Set(set).SetPoint(i, 10.0 * static_cast<double>(i), static_cast<double>(set));
    EXPECT_EQ(data.Set(0).XValues().data(), data.Set(2).XValues().data()) << "one array of times";

    const CChartData copy = data;
    data.Set(1).SetPoint(2, 99.0, 7.0);
    data.Set(0).SetPoint(5, 50.0, 1.0);
    EXPECT_EQ(data.Set(1).X(2), 99.0);
    EXPECT_EQ(data.Set(0).X(2), 20.0);
    EXPECT_EQ(data.Set(2).X(2), 20.0);
    EXPECT_EQ(data.Set(0).X(5), 50.0);
    EXPECT_EQ(data.Set(0).Y(4), kGapValue);
    EXPECT_EQ(copy.Set(1).X(2), 20.0);
    EXPECT_EQ(copy.Set(1).Y(2), 1.0);
    EXPECT_EQ(copy.Set(0).StoredPoints(), 4u);

    // Emptied, the sets start sharing one array again.
    data.Clear();
    data.Set(0).SetPoint(0, 1.0, 1.0);
    data.Set(1).SetPoint(0, 1.0, 2.0);
    EXPECT_EQ(data.Set(0).XValues().data(), data.Set(1).XValues().data());
    EXPECT_EQ(copy.Set(2).X(3), 30.0);
}

TEST(SeriesData, GapValues)
{
    EXPECT_TRUE(IsGapValue(kGapValue));
    EXPECT_TRUE(IsGapValue(std::nan("")));
    EXPECT_FALSE(IsGapValue(-kGapValue));
    EXPECT_FALSE(IsGapValue(1e307));
}

} // namespace
