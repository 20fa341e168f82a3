/*
 * Checks LoggerSettings, the byte image of a logger's set-up, through its setters and getters. It
 * covers each field's byte offset and little-endian order, alarm levels that take one or two bytes
 * by type code, and fixed text slots that cut and terminate. It also checks flag bits and the
 * queries and prompts derived from type code, start delay, reading count and status flags. The
 * prompt tests pass a CScriptedPrompter and inspect what it recorded instead of showing anything.
 */
#include "logger/logger_settings.h"
#include "logger/messages.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace {

TEST(LoggerSettings, FieldsSitAtTheirOffsetsLittleEndian)
{
    LoggerSettings s;
    // 0x01020304 fills bytes 24 to 27 lowest byte first, so byte 24 holds 0x04 and byte 27 holds
    // 0x01.
    s.SetStartDelay(0x01020304);
    s.SetSampleInterval(0x0A0B);
    // -2 is stored as the 16-bit pattern 0xFFFE in bytes 30 and 31, and ReadingCount gives -2
    // back, so the count is read as signed.
    s.SetReadingCount(-2);
    s.SetStatusFlags(0x1234);
    s.SetSerialNumber(0xDEADBEEF);
    // 16383 is 0x3FFF, which gives 0xFF and then 0x3F in bytes 60 and 61.
    s.SetMemorySlots(16383);
    s.SetCalGain(0.5f);
    auto b = s.Bytes();
    EXPECT_EQ(b[24], 0x04);
    EXPECT_EQ(b[27], 0x01);
    EXPECT_EQ(b[28], 0x0B);
    EXPECT_EQ(b[29], 0x0A);
    EXPECT_EQ(b[30], 0xFE);
    EXPECT_EQ(b[31], 0xFF);
    EXPECT_EQ(b[32], 0x34);
    EXPECT_EQ(b[52], 0xEF);
    EXPECT_EQ(b[55], 0xDE);
    EXPECT_EQ(b[60], 0xFF);
    EXPECT_EQ(b[61], 0x3F);
    // 0.5f is 0x3F000000.
    EXPECT_EQ(b[36], 0x00);
    EXPECT_EQ(b[39], 0x3F);
    EXPECT_EQ(s.ReadingCount(), -2);
}

TEST(LoggerSettings, AlarmLevelsFollowTheTypeFamily)
{
    LoggerSettings one;
    one.SetTypeCode(1);
    // With type code 1 each alarm level is a single byte: high at 34, low at 35.
    one.SetHighAlarmRaw(200);
    one.SetLowAlarmRaw(10);
    EXPECT_EQ(one.Bytes()[34], 200);
    EXPECT_EQ(one.Bytes()[35], 10);
    EXPECT_EQ(one.Bytes()[56], 0); // humidity alarm byte untouched
    EXPECT_EQ(one.HighAlarmRaw(), 200);
    EXPECT_EQ(one.LowAlarmRaw(), 10);

    LoggerSettings two;
    // Type code 9 takes two-byte levels: the high level spreads over bytes 34 and 35, and the low
    // level moves to 56 and 57, the bytes type 1 leaves for humidity.
    two.SetTypeCode(9);
    two.SetHighAlarmRaw(0x1234);
    two.SetLowAlarmRaw(0x0567);
    EXPECT_EQ(two.Bytes()[34], 0x34);
    EXPECT_EQ(two.Bytes()[35], 0x12);
    EXPECT_EQ(two.Bytes()[56], 0x67);
    EXPECT_EQ(two.Bytes()[57], 0x05);
    EXPECT_EQ(two.HighAlarmRaw(), 0x1234);
    EXPECT_EQ(two.LowAlarmRaw(), 0x0567);

    // Humidity levels count half percent steps, so raw 161 x 0.5 gives 80.5.
    one.SetRhHighAlarmRaw(161);
    EXPECT_DOUBLE_EQ(one.GetRhHighAlarm(), 80.5);
}

TEST(LoggerSettings, TextSlotsTerminateAndCut)
{
    LoggerSettings s;
    // Writes to b are read back through s, so the test relies on Bytes giving access to the
    // settings' own storage.
    auto b = s.Bytes();
    // Fills the eight-byte slot 76 to 83 with '1' to '8'; the getter returns only seven characters
    // and leaves byte 83 as NUL.
    for (int i = 76; i < 84; ++i)
        b[i] = static_cast<std::uint8_t>('1' + (i - 76));
    b[84] = 'X'; // the next slot must not leak in
    EXPECT_EQ(s.GetInputPoint1Text(), "1234567");
    EXPECT_EQ(b[83], 0);

    // The name reads to its first NUL and never past its slot.
    for (int i = 2; i < 18; ++i)
        b[i] = 'N';
    b[18] = 'Z';
    // All 16 bytes from 2 to 17 come back when no NUL is among them, and the 'Z' at byte 18 stays
    // out.
    EXPECT_EQ(s.GetLoggerName(), std::string(16, 'N'));

    // The setter keeps the slot's last byte for the NUL, so only 15 characters survive.
    s.SetLoggerName("A name far too long for the slot");
    EXPECT_EQ(s.GetLoggerName(), "A name far too ");
    EXPECT_EQ(b[17], 0);
    s.SetUnitsText("kPa");
    EXPECT_EQ(s.GetUnitsText(), "kPa");
    EXPECT_EQ(b[67], 0);

    // The firmware field takes four characters and writes no terminator, so byte 52 after it stays
    // 0; a shorter version reads back without the old tail.
    s.SetFirmwareVersion("V5.1");
    EXPECT_EQ(s.GetFirmwareVersion(), "V5.1");
    EXPECT_EQ(b[52], 0) << "the four firmware characters have no terminator of their own";
    s.SetFirmwareVersion("V5");
    EXPECT_EQ(s.GetFirmwareVersion(), "V5");
}

TEST(LoggerSettings, FlagSetters)
{
    LoggerSettings s;
    // The timed display sets 0x40 together with the display-on bit 0x20.
    s.SetDisplayTimed(true);
    EXPECT_EQ(s.ModeFlags(), 0x60);
    s.SetDisplayTimed(false);
    EXPECT_EQ(s.ModeFlags(), 0x20) << "clearing the timed display leaves the display on";
    // Once the display bit is cleared, overwrite and push-button start give 0x90 between them.
    s.SetOverwriteWhenFull(true);
    s.SetPushButtonStart(true);
    s.SetDisplayOn(false);
    EXPECT_EQ(s.ModeFlags(), 0x90);
    // RhLowAlarmHold is status bit 0x80 and the high alarm enable is 0x01, since clearing the
    // latter leaves 0x80.
    s.SetRhLowAlarmHold(true);
    s.SetHighAlarmEnabled(true);
    EXPECT_EQ(s.StatusFlags(), 0x0081);
    s.SetHighAlarmEnabled(false);
    EXPECT_EQ(s.StatusFlags(), 0x0080);
}

TEST(LoggerSettings, StartAndDataQueries)
{
    struct Case {
        int Type;
        std::uint32_t Delay;
        std::int16_t Count;
        bool PushButton;
        bool DelayedPending;
        bool PushPending;
    };
    // A nonzero delay is pending only without push-button start. For type 12 a count of 5 ends
    // both states, while -1 counts as no readings. Type 4 stays delayed even with 500 readings,
    // and types 13 and 4 report no pending push-button start here.
    const Case cases[] = {
        {12, 3600, 0, true, false, true},
        {12, 3600, 0, false, true, false},
        {12, 3600, 5, false, false, false},
        {13, 3600, 0, true, false, false},
        {4, 1, 500, false, true, false},
        {4, 0, 0, true, false, false},
        {12, 0, -1, true, false, true},
    };
    for (const Case& c : cases) {
        LoggerSettings s;
        s.SetTypeCode(static_cast<std::uint8_t>(c.Type));
        s.SetStartDelay(c.Delay);
        s.SetReadingCount(c.Count);
        s.SetPushButtonStart(c.PushButton);
        EXPECT_EQ(s.IsDelayedStartPending(), c.DelayedPending) << c.Type << " " << c.Delay << " " << c.Count;
        EXPECT_EQ(s.IsPushButtonPending(), c.PushPending) << c.Type << " " << c.Delay << " " << c.Count;
    }

    LoggerSettings s;
    // The flag alone is not enough: undownloaded data needs the flag and a reading count of 1, not
    // 0.
    s.SetStatusFlags(status_flag::UndownloadedData);
    EXPECT_FALSE(s.HasUndownloadedData());
    s.SetReadingCount(1);
    EXPECT_TRUE(s.HasUndownloadedData());
    s.SetStatusFlags(0);
    EXPECT_FALSE(s.HasUndownloadedData());
}

TEST(LoggerSettings, BatteryWarningShowsTheWorstOnly)
{
    struct Case {
        std::uint16_t Flags;
        bool Ok;
        int Message; // 0: none
    };
    // Critical outranks low, so with both flags only message 140 is shown, and any battery warning
    // makes WarnBattery return false.
    const Case cases[] = {
        {0, true, 0},
        {status_flag::BatteryLow, false, 141},
        {status_flag::BatteryCritical, false, 140},
        {status_flag::BatteryLow | status_flag::BatteryCritical, false, 140},
    };
    for (const Case& c : cases) {
        LoggerSettings s;
        s.SetStatusFlags(c.Flags);
        CScriptedPrompter prompter;
        EXPECT_EQ(s.WarnBattery(prompter), c.Ok);
        if (c.Message == 0) {
            EXPECT_TRUE(prompter.shown.empty());
        } else {
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].Text, FindMessage(c.Message)->Text);
            EXPECT_EQ(prompter.shown[0].Icon, MessageIcon::Warning);
        }
    }
}

TEST(LoggerSettings, SensorErrorByType)
{
    struct Case {
        int Type;
        bool Result;
        int Message;
    };
    // Types 1 and 4 ignore the sensor error flag; types 3 and 12 report it with message 147, and
    // types 9 and 11 with message 169.
    const Case cases[] = {{1, false, 0}, {3, true, 147}, {12, true, 147}, {9, true, 169}, {11, true, 169}, {4, false, 0}};
    for (const Case& c : cases) {
        LoggerSettings s;
        s.SetTypeCode(static_cast<std::uint8_t>(c.Type));
        s.SetStatusFlags(status_flag::SensorError);
        CScriptedPrompter quiet;
        // With showing turned off the result is the same, but nothing reaches the prompter.
        EXPECT_EQ(s.CheckSensorError(false, quiet), c.Result) << c.Type;
        EXPECT_TRUE(quiet.shown.empty());
        CScriptedPrompter shown;
        s.CheckSensorError(true, shown);
        if (c.Message == 0) {
            EXPECT_TRUE(shown.shown.empty()) << c.Type;
        } else {
            ASSERT_EQ(shown.shown.size(), 1u) << c.Type;
            EXPECT_EQ(shown.shown[0].Text, FindMessage(c.Message)->Text);
            EXPECT_EQ(shown.shown[0].Icon, MessageIcon::Error);
        }
    }
}

} // namespace
