/*
 * Checks AddSeconds, which moves a CalendarTime forward by a count of seconds, in three ways:
 * against fixed carries, against the standard library's civil calendar over a long run of uneven
 * steps, and against itself by comparing many small steps with one large one. The last test pins
 * the fixed-width timestamp and date texts.
 */
#include "logger/calendar.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// An independent day count: the standard library's civil calendar.
std::int64_t SerialSeconds(const CalendarTime& t)
{
    using namespace std::chrono;
    // Only differences from a base time are compared, so the epoch of sys_days drops out.
    const sys_days day = year_month_day{year{t.Year}, month{static_cast<unsigned>(t.Month)},
                                        std::chrono::day{static_cast<unsigned>(t.Day)}};
    return static_cast<std::int64_t>(day.time_since_epoch().count()) * 86400 + t.Hour * 3600 + t.Minute * 60 +
           t.Second;
}

TEST(AddSeconds, CarriesThroughDaysMonthsAndYears)
{
    struct Case {
        CalendarTime From;
        std::uint64_t Seconds;
        CalendarTime Expected;
    };
    // 90061 seconds is one day, one hour, one minute and one second. From 2009-12-31 23:59:59 the
    // first second rolls into 2010-01-01 00:00:00 and the rest gives 2010-01-02 01:01:00. 2000 is
    // a leap year; 1900 and 2100 are not.
    const Case cases[] = {
        {{2009, 12, 31, 23, 59, 59}, 90061, {2010, 1, 2, 1, 1, 0}},
        {{2008, 2, 28, 0, 0, 0}, 86400, {2008, 2, 29, 0, 0, 0}},
        {{2009, 2, 28, 0, 0, 0}, 86400, {2009, 3, 1, 0, 0, 0}},
        {{2000, 2, 28, 12, 0, 0}, 86400, {2000, 2, 29, 12, 0, 0}},
        {{2100, 2, 28, 12, 0, 0}, 86400, {2100, 3, 1, 12, 0, 0}},
        {{1900, 2, 28, 0, 0, 0}, 86400, {1900, 3, 1, 0, 0, 0}},
        {{2009, 6, 15, 23, 55, 0}, 600, {2009, 6, 16, 0, 5, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddSeconds(c.From, c.Seconds), c.Expected) << c.From.Year << "-" << c.From.Month;
}

TEST(AddSeconds, AgreesWithAnIndependentDayCountOverManyYears)
{
    const CalendarTime start{1970, 1, 1, 13, 7, 59};
    const std::int64_t base = SerialSeconds(start);
    // Steps of odd sizes so that every field carries at some point; 1970 to about 2110.
    std::uint64_t seconds = 0;
    for (int i = 0; i < 20000; ++i) {
        // Steps run from 220000 to 566272 seconds. 3607 is not a multiple of 60, so the seconds
        // and minutes fields keep changing.
        seconds += 220'000 + static_cast<std::uint64_t>(i % 97) * 3607;
        const CalendarTime t = AddSeconds(start, seconds);
        ASSERT_EQ(SerialSeconds(t) - base, static_cast<std::int64_t>(seconds)) << i;
        ASSERT_TRUE(IsValidDate(t.Year, t.Month, t.Day));
    }
}

TEST(AddSeconds, AdvancesStepByStepLikeOneLongStep)
{
    CalendarTime stepped{2007, 12, 30, 22, 0, 0};
    for (int i = 0; i < 5000; ++i)
        stepped = AddSeconds(stepped, 43200);
    EXPECT_EQ(stepped, AddSeconds(CalendarTime{2007, 12, 30, 22, 0, 0}, 5000ull * 43200));
}

TEST(CalendarFormat, FixedWidthStampsAndDates)
{
    EXPECT_EQ(FormatTimeStamp({2009, 6, 5, 3, 4, 5}), "06/05/2009 03:04:05");
    EXPECT_EQ(FormatNumericDate(2011, 3, 14), "03/14/2011");
}

} // namespace
