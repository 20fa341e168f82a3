/*
 * Tests the date arithmetic of CLogger: the two-digit start year, the time of the first reading
 * kept after wrapping or a delayed start, and the expiry day of a sensor or calibration period. It
 * also covers the checks that compare these days with a fixed clock and report through a scripted
 * prompter. The last test covers the numbered message table.
 */
#include "logger/logger.h"
#include "logger/messages.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace {

TEST(LoggerDates, StartYearWindow)
{
    struct Case {
        int Stored, Year;
    };
    // Stored years 0 to 69 fall in the 2000s and 70 to 99 in the 1900s.
    for (const Case c : {Case{9, 2009}, Case{69, 2069}, Case{70, 1970}, Case{99, 1999}, Case{0, 2000}}) {
        CLogger logger;
        logger.Settings.SetStartYear(static_cast<std::uint8_t>(c.Stored));
        EXPECT_EQ(logger.StartTime().Year, c.Year);
    }
}

TEST(LoggerDates, FirstReadingTimeAdjustments)
{
    CLogger logger;
    logger.Settings.SetStartYear(9);
    logger.Settings.SetStartMonth(6);
    logger.Settings.SetStartDay(15);
    logger.Settings.SetStartHour(23);
    logger.Settings.SetStartMinute(55);
    logger.Settings.SetSampleInterval(60);
    logger.Settings.SetMemorySlots(16383);
    logger.Settings.SetReadingCount(100);
    const CalendarTime start{2009, 6, 15, 23, 55, 0};
    EXPECT_EQ(logger.FirstReadingTime(), start);

    logger.Settings.SetWrapCount(1);
    EXPECT_EQ(logger.FirstReadingTime(), start) << "without the overwrite bit the wrap count means nothing";
    logger.Settings.SetOverwriteWhenFull(true);
    // With the overwrite bit set, the first kept reading moves on by reading count × interval,
    // here 100 × 60 = 6000 seconds. Each wrap beyond the first adds another 16382 intervals, one
    // fewer than the memory slots.
    EXPECT_EQ(logger.FirstReadingTime(), AddSeconds(start, 6000));
    logger.Settings.SetWrapCount(3);
    EXPECT_EQ(logger.FirstReadingTime(), AddSeconds(start, 16382ull * 2 * 60 + 6000));

    CLogger push;
    push.Settings = logger.Settings;
    push.Settings.SetOverwriteWhenFull(false);
    push.Settings.SetStartDelay(3600);
    EXPECT_EQ(push.FirstReadingTime(), start) << "a delay without push-button start is already in the start fields";
    push.Settings.SetPushButtonStart(true);
    // The start delay counts only when push-button start is set.
    EXPECT_EQ(push.FirstReadingTime(), AddSeconds(start, 3600));
}

TEST(LoggerDates, ExpiryDay)
{
    struct Case {
        int Day, Month, Year, Months;
        int EYear, EMonth, EDay;
    };
    // Years are counted from 1900. The expiry is the day before the same day the given number of
    // months later: 15 March 2009 plus 24 months is 15 March 2011, so 14 March, and 31 December
    // 2009 plus one month gives 30 January 2010.
    const Case cases[] = {
        {15, 3, 109, 24, 2011, 3, 14},
        {1, 3, 109, 12, 2010, 2, 28},  // day 31 of February clamped
        {1, 3, 107, 12, 2008, 2, 29},  // leap year
        {1, 1, 109, 12, 2009, 12, 31}, // back over the year end
        {10, 11, 109, 3, 2010, 2, 9},  // month past December
        {31, 12, 109, 1, 2010, 1, 30},
    };
    for (const Case& c : cases) {
        const ExpiryDay e = ComputeExpiryDay(c.Day, c.Month, c.Year, c.Months);
        EXPECT_EQ(e.Year, c.EYear) << c.Day << "/" << c.Month;
        EXPECT_EQ(e.Month, c.EMonth) << c.Day << "/" << c.Month;
        EXPECT_EQ(e.Day, c.EDay) << c.Day << "/" << c.Month;
    }
}

struct DateCheckFixture : testing::Test {
    CLogger logger;
    CScriptedPrompter prompter;
    // The clock stands on 14 March 2011, the expiry day used in SensorLife.
    CFixedClock clock{CalendarTime{2011, 3, 14, 18, 30, 0}};
    CIsoDateFormatter dates;
    std::string text;

    void SetUp() override { logger.Settings.SetTypeCode(9); }
};

TEST_F(DateCheckFixture, SensorLife)
{
    logger.Settings.SetSensorLife(15, 3, 109, 24); // expires 14 March 2011
    EXPECT_TRUE(logger.CheckSensorLife(text, true, prompter, clock, dates));
    EXPECT_EQ(text, "2011-03-14");
    EXPECT_TRUE(prompter.shown.empty()) << "the expiry day itself is still valid";

    // One second into 15 March the period is over: the check returns false and shows its message
    // once.
    clock.Set({2011, 3, 15, 0, 0, 1});
    EXPECT_FALSE(logger.CheckSensorLife(text, true, prompter, clock, dates));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].Text, msg::SensorLifeExceeded.Text);
    EXPECT_FALSE(logger.CheckSensorLife(text, false, prompter, clock, dates));
    EXPECT_EQ(prompter.shown.size(), 1u) << "no message without the show flag";
}

TEST_F(DateCheckFixture, NoDateAndInvalidDates)
{
    EXPECT_TRUE(logger.CheckSensorLife(text, true, prompter, clock, dates));
    EXPECT_EQ(text, "No Date Set");
    EXPECT_TRUE(logger.CheckCalibrationDue(text, true, prompter, clock, dates));
    EXPECT_EQ(text, "No Date Set");
    EXPECT_TRUE(prompter.shown.empty());

    // Stored dates that fail the check return false with "Error", and each check shows its own
    // message, in call order.
    logger.Settings.SetSensorLife(1, 1, 99, 12);
    EXPECT_FALSE(logger.CheckSensorLife(text, true, prompter, clock, dates));
    EXPECT_EQ(text, "Error");
    logger.Settings.SetCalDate(1, 13, 109, 12);
    EXPECT_FALSE(logger.CheckCalibrationDue(text, true, prompter, clock, dates));
    EXPECT_EQ(text, "Error");
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].Text, msg::SensorLifeInvalid.Text);
    EXPECT_EQ(prompter.shown[1].Text, msg::CalPeriodInvalid.Text);
}

TEST_F(DateCheckFixture, CalibrationDueAndImpossibleDates)
{
    logger.Settings.SetCalDate(1, 1, 110, 12); // expires 31 December 2010
    EXPECT_FALSE(logger.CheckCalibrationDue(text, true, prompter, clock, dates));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].Text, msg::CalPeriodExceeded.Text);

    // Month 0 passes the stored-date check but names no real day.
    const ExpiryText impossible = ExpiryDate(5, 0, 109, 0, false, clock, dates);
    EXPECT_EQ(impossible.Text, "Invalid DateTime");
    EXPECT_TRUE(impossible.StillValid);
    // With the flag true, the text is written month first as 03/14/2011 rather than 2011-03-14.
    EXPECT_EQ(ExpiryDate(15, 3, 109, 24, true, clock, dates).Text, "03/14/2011");
}

TEST(Messages, NumberedMessagesAreUniqueAndFound)
{
    for (int number : {129, 130, 131, 133, 134, 135, 138, 140, 141, 144, 146, 147, 169, 170, 171, 172, 173, 176}) {
        const Message* m = FindMessage(number);
        ASSERT_NE(m, nullptr) << number;
        EXPECT_EQ(m->Number, number);
    }
    EXPECT_EQ(FindMessage(0), nullptr);
    EXPECT_EQ(FindMessage(132), nullptr);
    // FillMessage puts the argument on a new line after the message text.
    EXPECT_EQ(FillMessage(msg::FailedOpeningFile, "/tmp/a.txt"), "Failed opening file:\n/tmp/a.txt");
}

} // namespace
