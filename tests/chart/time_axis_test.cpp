// Time axis ticks: on calendar boundaries of the file's wall clock, as close as
// their labels allow, with the date named where it changes.

#include "chart/time_axis.h"
#include "download_file/series_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TickCase {
    const char* Name;
    CalendarTime Base;
    double Span; // seconds
    // Each tick's time must have these fields at their boundary values.
    bool Minute0, Hour0, Day1;
    const char* FirstLabel;
    const char* FirstContext;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.Name << ", " << c.Span << " s"; }

// Every label 50 pixels wide, on an axis of 900.
double Width(TimeLabelFormat) { return 50; }

class TimeTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(TimeTicks, FallOnCalendarBoundariesAndLeaveRoomForTheirLabels)
{
    const TickCase& c = GetParam();
    const std::int64_t base = WallClockSeconds(c.Base);
    const double plotWidth = 900;
    const auto ticks = TimeAxisTicks(base, 0, c.Span, plotWidth, Width);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_LE(ticks.size(), static_cast<std::size_t>(plotWidth / 50) + 1);
    EXPECT_EQ(ticks.front().Label, c.FirstLabel);
    EXPECT_EQ(ticks.front().Context, c.FirstContext);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const TimeTick& t = ticks[i];
        EXPECT_GE(t.X, 0);
        EXPECT_LE(t.X, c.Span);
        const CalendarTime at = WallClockTime(base + static_cast<std::int64_t>(t.X));
        EXPECT_EQ(at.Second, 0) << t.Label;
        EXPECT_TRUE(!c.Minute0 || at.Minute == 0) << t.Label;
        EXPECT_TRUE(!c.Hour0 || at.Hour == 0) << t.Label;
        EXPECT_TRUE(!c.Day1 || at.Day == 1) << t.Label;
        // Months differ in length, so month ticks may sit a little closer than the mean.
        EXPECT_TRUE(i == 0 || (t.X - ticks[i - 1].X) * plotWidth / c.Span >= 50 * 0.9) << t.Label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spans, TimeTicks,
    ::testing::Values(
        // An hour from an odd start: whole minutes, the date once.
        TickCase{"Hour", {2009, 6, 25, 10, 0, 17}, 3600, false, false, false, "10:05", "25 Jun 2009"},
        TickCase{"TwoDays", {2009, 6, 25, 10, 0, 17}, 2 * 86400, true, false, false, "12:00", "25 Jun 2009"},
        TickCase{"FortyFiveDays", {2009, 3, 20, 0, 0, 0}, 45 * 86400, true, true, false, "22 Mar", "2009"},
        TickCase{"ThreeYears", {2007, 11, 5, 8, 0, 0}, 3 * 365 * 86400.0, true, true, true, "Jan", "2008"},
        TickCase{"TwelveMinutes", {2009, 12, 31, 23, 55, 0}, 720, false, false, false, "23:55", "31 Dec 2009"}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(TimeTicks, DateIsNamedAgainWhereItChanges)
{
    const std::int64_t base = WallClockSeconds({2009, 12, 31, 20, 0, 0});
    const auto ticks = TimeAxisTicks(base, 0, 8 * 3600, 900, Width);
    std::vector<std::string> contexts;
    for (const TimeTick& t : ticks) {
        if (!t.Context.empty())
            contexts.push_back(t.Context);
    }
    EXPECT_EQ(contexts, (std::vector<std::string>{"31 Dec 2009", "01 Jan 2010"}));
}

TEST(TimeTicks, SecondsWhenZoomedToAFewSeconds)
{
    const std::int64_t base = WallClockSeconds({2009, 6, 25, 10, 0, 0});
    const auto ticks = TimeAxisTicks(base, 3, 9, 900, Width);
    ASSERT_EQ(ticks.size(), 7u);
    EXPECT_EQ(ticks.front().Label, "10:00:03");
    EXPECT_EQ(ticks.back().Label, "10:00:09");
}

} // namespace
