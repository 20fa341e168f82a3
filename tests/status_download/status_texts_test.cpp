#include "status_download/status_texts.h"

#include "logger/logger.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace {

class StatusTextsTest : public ::testing::Test {
protected:
    StatusTextsTest()
    {
        // A Celsius temperature logger started 15 June 2009 23:55:00.
        s.SetTypeCode(2);
        s.SetLoggerName("Freezer");
        s.SetCalGain(0.5f);
        s.SetCalOffset(-40.0f);
        s.SetStartYear(9);
        s.SetStartMonth(6);
        s.SetStartDay(15);
        s.SetStartHour(23);
        s.SetStartMinute(55);
        s.SetSampleInterval(600);
        s.SetSerialNumber(1234);
        s.SetFirmwareVersion("2.10");
        s.SetHighAlarmRaw(140); // 30.0
        s.SetLowAlarmRaw(100);  // 10.0
    }

    StatusTexts Build() const { return BuildStatusTexts(logger, clock, dates); }

    CLogger logger;
    LoggerSettings& s = logger.Settings;
    CFixedClock clock{CalendarTime{2010, 1, 1, 12, 0, 0}};
    CIsoDateFormatter dates;
};

TEST_F(StatusTextsTest, StoppedLoggerWithoutReadingsShowsDashes)
{
    const StatusTexts t = Build();
    EXPECT_EQ(t.Heading, "Current Status of the VT-USB-T Data Logger:-");
    EXPECT_EQ(t.MeasurementMode, "Freezer");
    EXPECT_EQ(t.Status, "Stopped");
    EXPECT_EQ(t.StartTime, "--:--:--");
    EXPECT_EQ(t.StartDate, "--/--/--");
    EXPECT_EQ(t.Readings, "0");
    EXPECT_EQ(t.SampleRate, "UnKnown");
    EXPECT_EQ(t.SerialNumber, "000001234");
    EXPECT_EQ(t.Firmware, "2.10");
    EXPECT_EQ(t.ScaleLabel, "Scale :");
    EXPECT_EQ(t.Scale, "Celsius");
    EXPECT_EQ(t.HighAlarm, "Disabled");
    EXPECT_EQ(t.LowAlarm, "Disabled");
}

TEST_F(StatusTextsTest, StoppedLoggerWithReadingsShowsItsStart)
{
    s.SetReadingCount(12);
    s.SetSampleInterval(60);
    s.SetStatusFlags(status_flag::HighAlarmEnabled | status_flag::HighAlarmHold | status_flag::LowAlarmEnabled);
    const StatusTexts t = Build();
    EXPECT_EQ(t.Status, "Stopped");
    EXPECT_EQ(t.StartTime, "23:55:00");
    EXPECT_EQ(t.StartDate, "2009-06-15");
    EXPECT_EQ(t.Readings, "12");
    EXPECT_EQ(t.SampleRate, "1 Minute");
    EXPECT_EQ(t.HighAlarm, "30.0 \xB0" "C (Hold)");
    EXPECT_EQ(t.LowAlarm, "10.0 \xB0" "C");
}

TEST_F(StatusTextsTest, InvalidStartDate)
{
    s.SetReadingCount(1);
    s.SetStartMonth(13);
    EXPECT_EQ(Build().StartDate, "Invalid DateTime");
    EXPECT_EQ(Build().StartTime, "Invalid DateTime");
}

// A start that names no moment stays invalid even when the button press or the
// wrap moves the first reading on by days.
TEST_F(StatusTextsTest, InvalidStartFieldsStayInvalidAfterTheAdjustments)
{
    s.SetTypeCode(12);
    s.SetReadingCount(5);
    s.SetPushButtonStart(true);
    s.SetStartDelay(2 * 86400);
    s.SetStartDay(0);
    EXPECT_EQ(Build().StartDate, "Invalid DateTime");
    s.SetStartDay(15);
    s.SetStartHour(24);
    EXPECT_EQ(Build().StartTime, "Invalid DateTime");
    s.SetStartHour(23);
    EXPECT_EQ(Build().StartDate, "2009-06-17");
}

// The year field holds the year modulo 100: a byte of 100 or more names no year
// the logger can have been started in, as the download file judges it too.
TEST_F(StatusTextsTest, YearByteOfAHundredOrMoreIsInvalid)
{
    s.SetReadingCount(1);
    for (int year : {100, 200, 255}) {
        s.SetStartYear(static_cast<std::uint8_t>(year));
        EXPECT_EQ(Build().StartDate, "Invalid DateTime") << year;
    }
    s.SetStartYear(99);
    EXPECT_EQ(Build().StartDate, "1999-06-15");
}

TEST_F(StatusTextsTest, PushButtonLoggerWaitingForItsButton)
{
    s.SetTypeCode(12);
    s.SetLogging(true);
    s.SetPushButtonStart(true);
    const StatusTexts t = Build();
    EXPECT_EQ(t.Status, "Push Button To Start");
    EXPECT_EQ(t.StartTime, "--:--:--");
    EXPECT_EQ(t.StartDate, "--/--/--");
}

TEST_F(StatusTextsTest, DelayedStartAndLogging)
{
    s.SetLogging(true);
    s.SetStartDelay(3600);
    EXPECT_EQ(Build().Status, "Delayed Start");
    s.SetStartDelay(0);
    s.SetReadingCount(3);
    EXPECT_EQ(Build().Status, "Logging");
}

TEST_F(StatusTextsTest, WrappedOverwriteLoggerShowsAFullMemory)
{
    s.SetTypeCode(13);
    s.SetOverwriteWhenFull(true);
    s.SetWrapCount(2);
    s.SetMemorySlots(1000);
    s.SetReadingCount(5);
    EXPECT_EQ(Build().Readings, "999");
    EXPECT_EQ(StoredReadings(logger), 999);

    // Stopped just as it came round to position 0: a full memory with a start.
    s.SetReadingCount(0);
    s.SetSampleInterval(60);
    const StatusTexts t = Build();
    EXPECT_EQ(t.Status, "Stopped");
    EXPECT_EQ(t.Readings, "999");
    EXPECT_EQ(t.StartTime, "16:34:00"); // one pass of 999 minutes after 23:55
    EXPECT_EQ(t.StartDate, "2009-06-16");
}

TEST_F(StatusTextsTest, HumidityAlarms)
{
    s.SetTypeCode(3);
    s.SetStatusFlags(status_flag::HighAlarmEnabled | status_flag::HighAlarmHold | status_flag::LowAlarmEnabled |
                     status_flag::RhHighAlarmEnabled | status_flag::RhHighAlarmHold);
    s.SetRhHighAlarmRaw(160);
    const StatusTexts t = Build();
    EXPECT_EQ(t.Scale, "Celsius, %rh");
    EXPECT_EQ(t.HighAlarm, "30.0 \xB0" "C (Hold), 80.0 %rh (Hold)");
    EXPECT_EQ(t.LowAlarm, "10.0 \xB0" "C, Disabled");
}

TEST_F(StatusTextsTest, ThermocoupleInFahrenheitWithItsKind)
{
    s.SetTypeCode(10);
    s.SetUnitOptions(0x21);
    s.SetHighAlarmRaw(5400); // 212 F
    s.SetStatusFlags(status_flag::HighAlarmEnabled);
    const StatusTexts t = Build();
    EXPECT_EQ(t.Scale, "Fahrenheit, K-Type");
    EXPECT_EQ(t.HighAlarm, "212.0 \xB0" "F");
}

TEST_F(StatusTextsTest, CarbonMonoxideWithoutCalibrationDate)
{
    s.SetTypeCode(9);
    s.SetCalGain(1.0f);
    s.SetCalOffset(0.0f);
    s.SetLowAlarmRaw(50);
    s.SetStatusFlags(status_flag::LowAlarmEnabled | status_flag::LowAlarmHold);
    s.SetSounderEnabled(true);
    s.SetSensorLife(15, 3, 109, 24);
    const StatusTexts t = Build();
    EXPECT_EQ(t.ScaleLabel, "Sensor Expiry Date :");
    EXPECT_EQ(t.Scale, "2011-03-14");
    EXPECT_EQ(t.HighAlarmLabel, "Warning Level :");
    EXPECT_EQ(t.HighAlarm, "50.0 ppm (Hold) (Sounder)");
    EXPECT_EQ(t.LowAlarmLabel, "");
    EXPECT_EQ(t.LowAlarm, "");
}

TEST_F(StatusTextsTest, CarbonMonoxideWithCalibrationDate)
{
    s.SetTypeCode(11);
    s.SetCalGain(1.0f);
    s.SetCalOffset(0.0f);
    s.SetCalDate(1, 1, 109, 12);
    const StatusTexts t = Build();
    EXPECT_EQ(t.Scale, "No Date Set");
    EXPECT_EQ(t.HighAlarmLabel, "Calibration Expiry Date :");
    EXPECT_EQ(t.HighAlarm, "2009-12-31");
    EXPECT_EQ(t.LowAlarmLabel, "Warning Level :");
    EXPECT_EQ(t.LowAlarm, "Disabled");
}

TEST_F(StatusTextsTest, ScaledLoggerShowsItsPressureModeAndUnits)
{
    s.SetTypeCode(5);
    s.SetUnitOptions(0x30);
    s.SetUnitsText("mA");
    const StatusTexts t = Build();
    EXPECT_EQ(t.Heading, "Current Status of the VT-USB-I Data Logger:-");
    EXPECT_EQ(t.MeasurementMode, "WC .000 - .250 Inch");
    EXPECT_EQ(t.Scale, "CurrentmA");
}

TEST_F(StatusTextsTest, UnknownTypeKeepsUsbAndShowsError)
{
    s.SetTypeCode(20);
    const StatusTexts t = Build();
    EXPECT_EQ(t.Heading, "Current Status of the USB Data Logger:-");
    EXPECT_EQ(t.Scale, "Error");
}

} // namespace
