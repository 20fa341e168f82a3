// Time axis ticks: on calendar boundaries of the file's wall clock, as close as
// their labels allow, with the date named where it changes.

#include "chart/time_axis.h"
#include "download_file/series_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct TickCase {
    const char* Name;
    CalendarTime Base;
    double Span; // seconds
    // Each tick's time must have these fields at their boundary values.
    bool Minute0, Hour0, Day1;
    // The axis's first tick is its start, labelled with the start's own time.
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
    const auto labelled = std::count_if(ticks.begin(), ticks.end(), [](const TimeTick& t) { return !t.Label.empty(); });
    EXPECT_LE(labelled, static_cast<long>(plotWidth / 50) + 1);
    EXPECT_EQ(ticks.front().X, 0);
    EXPECT_EQ(ticks.front().Label, c.FirstLabel);
    EXPECT_EQ(ticks.front().Context, c.FirstContext);
    EXPECT_EQ(ticks.back().X, c.Span);
    // Between the ends, the calendar's ticks.
    for (std::size_t i = 2; i + 1 < ticks.size(); ++i) {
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
        TickCase{"Hour", {2009, 6, 25, 10, 0, 17}, 3600, false, false, false, "10:00:17", "25 Jun 2009"},
        TickCase{"TwoDays", {2009, 6, 25, 10, 0, 17}, 2 * 86400, true, false, false, "10:00:17", "25 Jun 2009"},
        TickCase{"FortyFiveDays", {2009, 3, 20, 0, 0, 0}, 45 * 86400, true, true, false, "20 Mar", "2009"},
        TickCase{"ThreeYears", {2007, 11, 5, 8, 0, 0}, 3 * 365 * 86400.0, true, true, true, "08:00", "05 Nov 2007"},
        TickCase{"TwelveMinutes", {2009, 12, 31, 23, 55, 0}, 720, false, false, false, "23:55", "31 Dec 2009"}),
    [](const auto& p) { return std::string(p.param.Name); });

// Both ends carry their exact time; a calendar tick too close to one keeps its
// mark and leaves the place to the end's label, and no two labels crowd.
TEST(TimeTicks, EndsAreLabelledWithTheirOwnTime)
{
    struct EndCase {
        CalendarTime Base;
        double From, To;
        const char* FirstLabel;
        const char* LastLabel;
        const char* LastContext;
    };
    const auto width = [](TimeLabelFormat f) { return f == TimeLabelFormat::HourMinuteSecond ? 70.0 : 50.0; };
    for (const EndCase& c : {
             // 10:04:17 to 11:00:20: the 10:05 tick crowds the start, 11:00 the end.
             EndCase{{2009, 6, 25, 10, 0, 0}, 257, 3620, "10:04:17", "11:00:20", ""},
             // Ends on calendar boundaries read as the other ticks do.
             EndCase{{2009, 6, 25, 10, 0, 0}, 0, 3600, "10:00", "11:00", ""},
             // Ends past midnight name their day.
             EndCase{{2009, 6, 25, 23, 0, 0}, 0, 5 * 3600 + 30 * 60, "23:00", "04:30", "26 Jun 2009"},
             // A zoom of a few seconds.
             EndCase{{2009, 6, 25, 10, 0, 0}, 3, 9, "10:00:03", "10:00:09", ""},
         }) {
        const auto ticks = TimeAxisTicks(WallClockSeconds(c.Base), c.From, c.To, 900, width);
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_EQ(ticks.front().X, c.From);
        EXPECT_EQ(ticks.front().Label, c.FirstLabel);
        EXPECT_EQ(ticks.back().X, c.To);
        EXPECT_EQ(ticks.back().Label, c.LastLabel);
        const TimeTick* previous = nullptr;
        std::string lastContext;
        for (const TimeTick& t : ticks) {
            if (t.Label.empty())
                continue;
            if (!t.Context.empty())
                lastContext = t.Context;
            if (previous != nullptr) {
                EXPECT_GE((t.X - previous->X) * 900 / (c.To - c.From), 50) << previous->Label << " " << t.Label;
            }
            previous = &t;
        }
        if (*c.LastContext != '\0') {
            EXPECT_EQ(lastContext, c.LastContext);
        }
    }
    const auto start = WallClockSeconds({2009, 6, 25, 10, 0, 0});
    const auto crowded = TimeAxisTicks(start, 257, 3620, 900, width);
    ASSERT_GE(crowded.size(), 4u);
    EXPECT_EQ(crowded[1].X, 300); // 10:05 keeps its mark
    EXPECT_EQ(crowded[1].Label, "");
    EXPECT_EQ(crowded[crowded.size() - 2].X, 3600); // and so does 11:00
    EXPECT_EQ(crowded[crowded.size() - 2].Label, "");
    // An end between whole seconds has no tick of its own.
    const auto between = TimeAxisTicks(start, 0.5, 3600.5, 900, width);
    EXPECT_EQ(between.front().Label, "10:05");
    EXPECT_EQ(between.back().Label, "11:00");
}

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
