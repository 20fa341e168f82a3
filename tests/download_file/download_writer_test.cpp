#include "download_file/download_writer.h"
#include "logger/logger.h"
#include "logger/reading_buffer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <sstream>

namespace {

struct Written {
    DownloadWriteResult Result;
    std::string Bytes;
};

Written Write(const CLogger& logger, const ReadingBuffer& buffer)
{
    std::ostringstream out(std::ios::binary);
    Written w;
    w.Result = WriteDownloadFile(out, logger, buffer);
    w.Bytes = out.str();
    return w;
}

void SetStart(LoggerSettings& s, int year, int month, int day, int hour, int minute, int second)
{
    s.SetStartYear(static_cast<std::uint8_t>(year % 100));
    s.SetStartMonth(static_cast<std::uint8_t>(month));
    s.SetStartDay(static_cast<std::uint8_t>(day));
    s.SetStartHour(static_cast<std::uint8_t>(hour));
    s.SetStartMinute(static_cast<std::uint8_t>(minute));
    s.SetStartSecond(static_cast<std::uint8_t>(second));
}

// Type 1 in Celsius: raw x 0.5 - 40; high 30.0 (raw 140), low 10.0 (raw 100).
CLogger TemperatureLogger()
{
    CLogger logger;
    LoggerSettings& s = logger.Settings;
    s.SetTypeCode(1);
    s.SetLoggerName("Freezer 2");
    s.SetCalGain(0.5f);
    s.SetCalOffset(-40.0f);
    s.SetHighAlarmRaw(140);
    s.SetLowAlarmRaw(100);
    s.SetHighAlarmEnabled(true);
    s.SetLowAlarmEnabled(true);
    s.SetSampleInterval(600);
    s.SetReadingCount(3);
    s.SetSerialNumber(42);
    SetStart(s, 2009, 6, 15, 23, 55, 0);
    return logger;
}

TEST(DownloadWriter, TemperatureLoggerFile)
{
    const CLogger logger = TemperatureLogger();
    ReadingBuffer buffer;
    buffer[0] = 121; // 20.5
    buffer[1] = 140; // exactly the high level
    buffer[2] = 141; // above it: the excursion the alarm is there for
    const Written w = Write(logger, buffer);
    ASSERT_TRUE(w.Result.Ok) << w.Result.Error;
    EXPECT_EQ(w.Bytes, "Freezer 2,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Serial Number\r\n"
                       "1,06/15/2009 23:55:00,20.5,30.0,10.0,000000042\r\n"
                       "2,06/16/2009 00:05:00,30.0,30.0,10.0\r\n"
                       "3,06/16/2009 00:15:00,30.5,30.0,10.0\r\n");
    EXPECT_EQ(w.Result.LinesWritten, 3);
}

TEST(DownloadWriter, AlarmColumnsFollowTheEnabledAlarms)
{
    CLogger logger = TemperatureLogger();
    logger.Settings.SetHighAlarmEnabled(false);
    logger.Settings.SetReadingCount(1);
    ReadingBuffer buffer;
    buffer[0] = 150; // above the disabled high level
    EXPECT_EQ(Write(logger, buffer).Bytes, "Freezer 2,Time,Celsius(\xB0" "C),Low Alarm,Serial Number\r\n"
                                           "1,06/15/2009 23:55:00,35.0,10.0,000000042\r\n");

    logger.Settings.SetReadingCount(0);
    EXPECT_EQ(Write(logger, buffer).Bytes, "Freezer 2,Time,Celsius(\xB0" "C),Low Alarm,Serial Number\r\n");
}

TEST(DownloadWriter, HumidityInFahrenheitWithDewPointAndError)
{
    CLogger logger;
    LoggerSettings& s = logger.Settings;
    s.SetTypeCode(3);
    s.SetUnitOptions(1);
    s.SetLoggerName("Lab");
    s.SetCalGain(1.0f);
    s.SetCalOffset(-40.0f);
    s.SetHighAlarmRaw(255);
    s.SetRhHighAlarmRaw(160);
    s.SetRhHighAlarmEnabled(true);
    s.SetSampleInterval(3600);
    s.SetReadingCount(2);
    s.SetSerialNumber(7);
    SetStart(s, 2008, 2, 28, 23, 30, 0);
    ReadingBuffer buffer;
    buffer[0] = 108; // 68 F
    buffer[1] = 100; // 50 %rh
    buffer[2] = 110;
    buffer[3] = 0; // no humidity: no dew point
    const Written w = Write(logger, buffer);
    ASSERT_TRUE(w.Result.Ok);
    EXPECT_EQ(w.Bytes, "Lab,Time,Fahrenheit(\xB0" "F),Humidity(%rh),High Alarm rh,dew point(\xB0" "F),Serial Number\r\n"
                       "1,02/28/2008 23:30:00,68.0,50.0,80.0,48.7,000000007\r\n"
                       "2,02/29/2008 00:30:00,70.0,0.0,80.0,Error\r\n");
}

TEST(DownloadWriter, CarbonMonoxideFirstLine)
{
    CLogger logger;
    LoggerSettings& s = logger.Settings;
    s.SetTypeCode(9);
    s.SetLoggerName("Boiler");
    s.SetCalGain(0.1f);
    s.SetCalOffset(0.0f);
    s.SetHighAlarmRaw(10010);
    s.SetLowAlarmRaw(350);
    s.SetLowAlarmEnabled(true);
    s.SetStatusFlags(static_cast<std::uint16_t>(s.StatusFlags() | status_flag::SensorError));
    s.SetSensorLife(15, 3, 109, 24);
    s.SetCalDate(1, 3, 109, 12);
    s.SetSampleInterval(60);
    s.SetReadingCount(2);
    s.SetSerialNumber(123456789);
    SetStart(s, 2010, 1, 1, 0, 0, 0);
    ReadingBuffer buffer;
    buffer[0] = 26;     // 2.6 ppm: below 3, written as 0.0
    buffer[1] = 12000;  // above the 1001 ppm level
    const Written w = Write(logger, buffer);
    ASSERT_TRUE(w.Result.Ok);
    EXPECT_EQ(w.Bytes, "Boiler,Time,CO(ppm),Warning Level,Serial Number,Sensor Life Expiry,Calibration Expiry,"
                       "Overrange Exposure\r\n"
                       "1,01/01/2010 00:00:00,0.0,35.0,123456789,03/14/2011,02/28/2010,Yes\r\n"
                       "2,01/01/2010 00:01:00,SUSPEND,35.0\r\n");
}

TEST(DownloadWriter, OverwriteWalkWrapsAround)
{
    CLogger logger;
    LoggerSettings& s = logger.Settings;
    s.SetTypeCode(12);
    s.SetLoggerName("Store");
    s.SetCalGain(0.5f);
    s.SetCalOffset(-40.0f);
    s.SetHighAlarmRaw(255);
    s.SetOverwriteWhenFull(true);
    s.SetMemorySlots(8);
    s.SetWrapCount(1);
    s.SetReadingCount(2);
    s.SetSampleInterval(60);
    SetStart(s, 2009, 1, 1, 0, 0, 0);
    ReadingBuffer buffer;
    // Entry pair p holds temperature raw 100 + p (10.0 + p/2 C) and humidity 20 % at raw 40.
    for (int p = 0; p < 8; ++p) {
        buffer[static_cast<std::size_t>(2 * p)] = static_cast<float>(100 + p);
        buffer[static_cast<std::size_t>(2 * p + 1)] = 40;
    }
    const Written w = Write(logger, buffer);
    ASSERT_TRUE(w.Result.Ok) << w.Result.Error;
    std::istringstream lines(w.Bytes);
    std::string line;
    std::getline(lines, line);
    std::vector<std::string> readings;
    std::vector<std::string> stamps;
    while (std::getline(lines, line)) {
        const auto first = line.find(',');
        const auto second = line.find(',', first + 1);
        const auto third = line.find(',', second + 1);
        stamps.push_back(line.substr(first + 1, second - first - 1));
        readings.push_back(line.substr(second + 1, third - second - 1));
    }
    // Pairs 3, 4, 5, 6, 7 (entries 6 to 14), then 0 and 1 (entries 0 and 2).
    EXPECT_EQ(readings, (std::vector<std::string>{"11.5", "12.0", "12.5", "13.0", "13.5", "10.0", "10.5"}));
    ASSERT_EQ(stamps.size(), 7u);
    EXPECT_EQ(stamps[0], "01/01/2009 00:02:00") << "the oldest surviving reading";
    EXPECT_EQ(stamps[6], "01/01/2009 00:08:00");
}

// Stopped at the last position of its memory, a wrapped log's oldest reading
// sits at the memory's start; the largest memory fills the whole buffer.
TEST(DownloadWriter, OverwriteStoppedAtTheLastPositionStartsAtTheMemoryStart)
{
    for (const std::uint16_t slots : {std::uint16_t{8}, std::uint16_t{32768}}) {
        CLogger logger;
        LoggerSettings& s = logger.Settings;
        s.SetTypeCode(13);
        s.SetCalGain(0.5f);
        s.SetCalOffset(-40.0f);
        s.SetHighAlarmRaw(255);
        s.SetOverwriteWhenFull(true);
        s.SetMemorySlots(slots);
        s.SetWrapCount(2);
        s.SetReadingCount(static_cast<std::int16_t>(slots - 1));
        s.SetSampleInterval(1);
        SetStart(s, 2009, 1, 1, 0, 0, 0);
        ReadingBuffer buffer;
        buffer[0] = 101; // the oldest: 10.5
        buffer[1] = 40;
        buffer[2] = 102;
        buffer[3] = 40;
        const Written w = Write(logger, buffer);
        ASSERT_TRUE(w.Result.Ok) << slots << ": " << w.Result.Error;
        EXPECT_EQ(w.Result.LinesWritten, slots - 1);
        // Past "k," and the 19-character stamp.
        const std::size_t line1 = w.Bytes.find("\r\n1,") + 4 + 20;
        const std::size_t line2 = w.Bytes.find("\r\n2,") + 4 + 20;
        EXPECT_EQ(w.Bytes.substr(line1, 10), "10.5,20.0,") << slots;
        EXPECT_EQ(w.Bytes.substr(line2, 10), "11.0,20.0,") << slots;
    }
}

TEST(DownloadWriter, EntriesOutsideTheBufferStopTheWriter)
{
    struct Case {
        const char* What;
        int Type;
        std::int16_t Count;
        std::uint16_t Slots;
        bool Overwrite;
    };
    const Case cases[] = {
        {"wrap point past the buffer", 12, 2, 40000, true},
        {"negative position", 13, -5, 100, true},
        {"start point past a small memory", 12, 200, 100, true},
    };
    for (const Case& c : cases) {
        CLogger logger;
        LoggerSettings& s = logger.Settings;
        s.SetTypeCode(static_cast<std::uint8_t>(c.Type));
        s.SetReadingCount(c.Count);
        s.SetMemorySlots(c.Slots);
        s.SetOverwriteWhenFull(c.Overwrite);
        s.SetWrapCount(c.Overwrite ? 1 : 0);
        s.SetSampleInterval(1);
        ReadingBuffer buffer;
        const Written w = Write(logger, buffer);
        EXPECT_FALSE(w.Result.Ok) << c.What;
        EXPECT_NE(w.Result.Error.find("Invalid argument"), std::string::npos) << c.What;
    }
    // The largest humidity download fits exactly.
    CLogger full;
    full.Settings.SetTypeCode(3);
    full.Settings.SetReadingCount(32767);
    full.Settings.SetCalGain(0.5f);
    full.Settings.SetCalOffset(-40.0f);
    full.Settings.SetHighAlarmRaw(255);
    ReadingBuffer buffer;
    EXPECT_TRUE(Write(full, buffer).Result.Ok);
}

TEST(DownloadWriter, StoredTextsCannotBreakTheColumns)
{
    CLogger logger = TemperatureLogger();
    logger.Settings.SetLoggerName("Tank,1\r\n");
    logger.Settings.SetReadingCount(0);
    ReadingBuffer buffer;
    EXPECT_EQ(Write(logger, buffer).Bytes.substr(0, 12), "Tank;1  ,Tim");

    // No name, or one the reader would strip away: the header keeps a title.
    for (const char* name : {"", "\r\n", " \t "}) {
        logger.Settings.SetLoggerName(name);
        EXPECT_EQ(Write(logger, buffer).Bytes.substr(0, 14), "VT-USB-T,Time,") << int(std::string(name).size());
    }

    CLogger current;
    current.Settings.SetTypeCode(5);
    current.Settings.SetUnitOptions(0x30);
    current.Settings.SetUnitsText("m,A");
    EXPECT_EQ(Write(current, buffer).Bytes, "WC .000 - .250 Inch,Time,Current(m;A),Serial Number\r\n");

    // Alarm levels kept as texts: a comma is replaced, and an empty text gives way
    // to the level itself, so every line keeps its alarm columns.
    current.Settings.SetTypeCode(7);
    current.Settings.SetCalGain(1.0f / 65472);
    current.Settings.SetInputRangeFactor(20.0f);
    current.Settings.SetDefaultInputPoint1Text("4");
    current.Settings.SetDefaultOutputPoint1Text("0");
    current.Settings.SetDefaultInputPoint2Text("20");
    current.Settings.SetDefaultOutputPoint2Text("100");
    current.Settings.SetUnitOptions(0);
    current.RecomputeScaling();
    ASSERT_EQ(current.ScalingError, 0);
    current.Settings.SetHighAlarmRaw(52378); // 16 mA: 75.0
    current.Settings.SetHighAlarmText("");
    current.Settings.SetLowAlarmText("12,5");
    current.Settings.SetHighAlarmEnabled(true);
    current.Settings.SetLowAlarmEnabled(true);
    current.Settings.SetReadingCount(2);
    current.Settings.SetSampleInterval(1);
    buffer[0] = 39283; // 12 mA: 50.0
    buffer[1] = 65000; // beyond the high level, which on these loggers marks the end of the range
    const std::string lines = Write(current, buffer).Bytes;
    EXPECT_NE(lines.find("\r\n1,01/01/2000 00:00:00,50.0,75.0,12;5,000000000\r\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\r\n2,01/01/2000 00:00:01,SUSPEND,75.0,12;5\r\n"), std::string::npos) << lines;
}

// Shown values are narrowed to a float before they are printed: at 100 %rh the
// dew point is the temperature, -39.25 exactly as a float, which prints as
// -39.2, where the double holding -39.2500000001 would print -39.3.
TEST(DownloadWriter, DewPointIsNarrowedLikeEveryShownValue)
{
    CLogger logger;
    LoggerSettings& s = logger.Settings;
    s.SetTypeCode(3);
    s.SetLoggerName("Cold");
    s.SetCalGain(0.25f);
    s.SetCalOffset(-40.0f);
    s.SetHighAlarmRaw(255);
    s.SetReadingCount(1);
    s.SetSampleInterval(60);
    SetStart(s, 2009, 1, 1, 0, 0, 0);
    ReadingBuffer buffer;
    buffer[0] = 3; // -39.25
    buffer[1] = 200;  // 100 %rh
    const Written w = Write(logger, buffer);
    ASSERT_TRUE(w.Result.Ok);
    EXPECT_NE(w.Bytes.find(",100.0,-39.2,"), std::string::npos) << w.Bytes;
}

// A reading or level that rounds to zero from below is plain zero in the file.
TEST(DownloadWriter, ZeroIsWrittenWithoutASign)
{
    CLogger logger = TemperatureLogger();
    logger.Settings.SetReadingCount(1);
    logger.Settings.SetCalOffset(-40.04f);
    logger.Settings.SetLowAlarmRaw(80); // -0.04
    ReadingBuffer buffer;
    buffer[0] = 80;
    const Written w = Write(logger, buffer);
    EXPECT_NE(w.Bytes.find("\r\n1,06/15/2009 23:55:00,0.0,30.0,0.0,"), std::string::npos) << w.Bytes;
}

// Start fields that name no moment: the readings are kept, stamped from the
// stated substitute start, and the result says so; a sound start gives no
// warning. Every file written opens in the reader.
TEST(DownloadWriter, InvalidStartFieldsStampFromTheSubstituteStart)
{
    struct Case {
        const char* What;
        int Year, Month, Day, Hour;
        const char* FirstStamp;
    };
    const Case cases[] = {
        {"sound start", 9, 6, 15, 23, "06/15/2009 23:55:00"},
        {"day 0", 9, 6, 0, 23, "01/01/2000 00:00:00"},
        {"month 0", 9, 0, 15, 23, "01/01/2000 00:00:00"},
        {"month 13", 9, 13, 15, 23, "01/01/2000 00:00:00"},
        {"hour 255", 9, 6, 15, 255, "01/01/2000 00:00:00"},
        {"year byte 100", 100, 6, 15, 23, "01/01/2000 00:00:00"},
        {"year byte 200", 200, 6, 15, 23, "01/01/2000 00:00:00"},
        {"31 April", 9, 4, 31, 23, "01/01/2000 00:00:00"},
    };
    for (const Case& c : cases) {
        CLogger logger = TemperatureLogger();
        LoggerSettings& s = logger.Settings;
        s.SetStartYear(static_cast<std::uint8_t>(c.Year));
        s.SetStartMonth(static_cast<std::uint8_t>(c.Month));
        s.SetStartDay(static_cast<std::uint8_t>(c.Day));
        s.SetStartHour(static_cast<std::uint8_t>(c.Hour));
        ReadingBuffer buffer;
        buffer[0] = buffer[1] = buffer[2] = 121;
        const Written w = Write(logger, buffer);
        ASSERT_TRUE(w.Result.Ok) << c.What;
        EXPECT_EQ(w.Result.LinesWritten, 3) << c.What;
        EXPECT_NE(w.Bytes.find(std::string("\r\n1,") + c.FirstStamp + ",20.5,"), std::string::npos) << c.What;
        const bool sound = std::string(c.FirstStamp) != "01/01/2000 00:00:00";
        EXPECT_EQ(w.Result.Warning.empty(), sound) << c.What;
        if (!sound) {
            EXPECT_NE(w.Result.Warning.find("01/01/2000 00:00:00"), std::string::npos) << c.What;
        }
    }

    // A sound start whose first reading the wrap adjustment carries past the
    // years the file's stamps can hold is no sound start either.
    CLogger late;
    LoggerSettings& s = late.Settings;
    s.SetTypeCode(12);
    s.SetCalGain(0.5f);
    s.SetCalOffset(-40.0f);
    s.SetHighAlarmRaw(255);
    s.SetOverwriteWhenFull(true);
    s.SetMemorySlots(8);
    s.SetWrapCount(2);
    s.SetReadingCount(2);
    s.SetSampleInterval(43200); // the oldest reading lies 4.5 days on, in 2070
    SetStart(s, 2069, 12, 31, 0, 0, 0);
    ReadingBuffer buffer;
    const Written w = Write(late, buffer);
    ASSERT_TRUE(w.Result.Ok);
    EXPECT_NE(w.Bytes.find("\r\n1,01/01/2000 00:00:00,"), std::string::npos);
    EXPECT_FALSE(w.Result.Warning.empty());
}

// On loggers whose high alarm the user sets, a reading above the level (enabled
// or not) is a reading like any other: the file is where the excursion is read.
TEST(DownloadWriter, ReadingsAboveAUserAlarmAreKept)
{
    for (const int type : {1, 2, 3, 8, 10, 12, 13}) {
        CLogger logger = TemperatureLogger();
        logger.Settings.SetTypeCode(static_cast<std::uint8_t>(type));
        logger.Settings.SetReadingCount(1);
        ReadingBuffer buffer;
        buffer[0] = 200; // far above the level of 30.0
        buffer[1] = 100;
        const std::string bytes = Write(logger, buffer).Bytes;
        EXPECT_EQ(bytes.find("SUSPEND"), std::string::npos) << "type " << type << ":\n" << bytes;
    }
}

TEST(DownloadWriter, RawThermocoupleReadingsAreNeverSuspended)
{
    CLogger logger;
    logger.Settings.SetTypeCode(10);
    logger.Settings.SetUnitOptions(0x02 | 0x20); // raw readings, K-type
    logger.Settings.SetReadingCount(1);
    logger.Settings.SetSampleInterval(1);
    ReadingBuffer buffer;
    buffer[0] = 4000;
    EXPECT_EQ(Write(logger, buffer).Bytes,
              "VT-USB-K,Time,Celsius(\xB0" "C),Serial Number\r\n1,01/01/2000 00:00:00,4000,000000000\r\n")
        << "an unconfigured logger still writes every column";
}

TEST(DownloadWriter, FailedStreamIsReportedAsFailure)
{
    const CLogger logger = TemperatureLogger();
    ReadingBuffer buffer;
    std::ofstream closed; // never opened: every write fails
    const DownloadWriteResult result = WriteDownloadFile(closed, logger, buffer);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.empty());
}

TEST(DownloadWriter, NumbersKeepAPointUnderACommaLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/bootstrap generates de_DE.UTF-8";
    std::locale::global(std::locale(""));
    const CLogger logger = TemperatureLogger();
    ReadingBuffer buffer;
    buffer[0] = 121;
    const Written w = Write(logger, buffer);
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(w.Bytes.find("1,06/15/2009 23:55:00,20.5,30.0,10.0,000000042\r\n"), std::string::npos) << w.Bytes;
}

} // namespace
