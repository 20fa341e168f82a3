#include "usb/logger_transactions.h"

#include "logger/logger.h"
#include "logger/messages.h"
#include "logger/reading_buffer.h"
#include "support/scripted_prompter.h"
#include "usb/scripted_driver.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BlockBytes(const LoggerSettings& s) { return Bytes(s.Bytes().begin(), s.Bytes().end()); }

LoggerSettings Logger(int type, std::uint32_t serial)
{
    LoggerSettings s;
    s.SetTypeCode(static_cast<std::uint8_t>(type));
    s.SetSerialNumber(serial);
    return s;
}

class TransactionsTest : public ::testing::Test {
protected:
    CScriptedDriver driver;
    CUsbLink link{driver};
    CScriptedPrompter prompter;
    CLogger logger;
};

TEST_F(TransactionsTest, StartLoggerRefusesAnotherLoggerAndWritesNothing)
{
    logger.Settings = Logger(3, 1234);
    driver.Reply(256, BlockBytes(Logger(3, 1235)));
    EXPECT_FALSE(StartLogger(logger, link, prompter, 2009, 6, 15, 23, 55, 0, 0, false));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{std::string(msg::LoggerReplaced.Text)});
    EXPECT_EQ(driver.Written, std::vector<Bytes>{Bytes({0x00, 0xFF, 0xFF})});
    // The start fields stay in memory all the same.
    EXPECT_TRUE(logger.Settings.IsLogging());
    EXPECT_EQ(logger.Settings.StartHour(), 23);
}

struct StartCase {
    int Type;
    bool PushButton;
    Bytes Packet;
    std::size_t Length;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << "type " << c.Type << (c.PushButton ? ", push button" : ""); }

class StartLoggerTest : public TransactionsTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartLoggerTest, WritesTheStartFieldsWithTheTypesLength)
{
    const StartCase c = GetParam();
    logger.Settings = Logger(c.Type, 42);
    logger.Settings.SetActionCode(3);
    driver.Reply(256, BlockBytes(logger.Settings));
    driver.Incoming.push_back(0xFF);

    ASSERT_TRUE(StartLogger(logger, link, prompter, 2009, 6, 15, 23, 55, 7, 3600, c.PushButton));
    ASSERT_EQ(driver.Written.size(), 3u);
    EXPECT_EQ(driver.Written[1], c.Packet);
    ASSERT_EQ(driver.Written[2].size(), c.Length);
    LoggerSettings sent;
    std::ranges::copy(driver.Written[2], sent.Bytes().begin());
    EXPECT_EQ(sent.ActionCode(), 0);
    EXPECT_EQ(sent.StartYear(), 9);
    EXPECT_EQ(sent.StartMonth(), 6);
    EXPECT_EQ(sent.StartDay(), 15);
    EXPECT_EQ(sent.StartHour(), 23);
    EXPECT_EQ(sent.StartMinute(), 55);
    EXPECT_EQ(sent.StartSecond(), 7);
    EXPECT_EQ(sent.StartDelay(), c.PushButton ? 0u : 3600u);
    EXPECT_EQ(sent.HasMode(mode_flag::PushButtonStart), c.PushButton);
    EXPECT_TRUE(sent.IsLogging());
    EXPECT_TRUE(prompter.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Types, StartLoggerTest,
                         ::testing::Values(StartCase{1, false, {0x01, 0x40, 0x00}, 64},
                                           StartCase{12, true, {0x01, 0x40, 0x00}, 64},
                                           StartCase{10, false, {0x01, 0x00, 0x01}, 256},
                                           StartCase{130, false, {0x01, 0x00, 0x01}, 256}));

struct StopCase {
    int Type;
    bool PushButton;
    std::uint32_t DelayAfter;
    std::size_t Length;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << "type " << c.Type << (c.PushButton ? ", push button" : "") << ", delay " << c.DelayAfter << " s";
}

class StopLoggerTest : public TransactionsTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopLoggerTest, ClearsLoggingWritesAndReadsBack)
{
    const StopCase c = GetParam();
    logger.Settings = Logger(c.Type, 42);
    logger.Settings.SetLogging(true);
    logger.Settings.SetPushButtonStart(c.PushButton);
    logger.Settings.SetStartDelay(600);
    LoggerSettings afterwards = logger.Settings;
    afterwards.SetLogging(false);
    afterwards.SetReadingCount(77);
    driver.Reply(256, BlockBytes(logger.Settings)); // the same logger
    driver.Incoming.push_back(0xFF);                 // the write is taken
    driver.Reply(256, BlockBytes(afterwards));       // the read-back

    ASSERT_TRUE(StopLogger(logger, link, prompter));
    ASSERT_EQ(driver.Written.size(), 4u); // read, write command, block, read
    ASSERT_EQ(driver.Written[2].size(), c.Length);
    LoggerSettings sent;
    std::ranges::copy(driver.Written[2], sent.Bytes().begin());
    EXPECT_FALSE(sent.IsLogging());
    EXPECT_EQ(sent.StartDelay(), c.DelayAfter);
    EXPECT_EQ(logger.Settings, afterwards);
}

INSTANTIATE_TEST_SUITE_P(Types, StopLoggerTest,
                         ::testing::Values(StopCase{12, true, 600, 64},  // keeps the seconds until the press
                                           StopCase{12, false, 0, 64},
                                           StopCase{13, true, 0, 64},
                                           StopCase{4, false, 0, 256}));

TEST_F(TransactionsTest, StopLoggerRefusesAnotherLogger)
{
    logger.Settings = Logger(12, 42);
    driver.Reply(256, BlockBytes(Logger(13, 42)));
    EXPECT_FALSE(StopLogger(logger, link, prompter));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{std::string(msg::LoggerReplaced.Text)});
    EXPECT_EQ(driver.Written.size(), 1u);
    EXPECT_EQ(driver.Calls.front(), "open 0"); // no device count first
}

TEST_F(TransactionsTest, ReadLoggerResetsTheScaleOfUnscaledTypes)
{
    logger.ScaleFactor = 9.0f;
    logger.DisplayDecimals = 3;
    driver.Reply(256, BlockBytes(Logger(2, 5)));
    ASSERT_TRUE(ReadLogger(logger, link, prompter));
    EXPECT_EQ(logger.Settings.SerialNumber(), 5u);
    EXPECT_EQ(logger.ScaleFactor, 1.0f);
    EXPECT_EQ(logger.DisplayDecimals, 1);
}

TEST_F(TransactionsTest, WriteSettingsWithActionPutsTheCodeBack)
{
    logger.Settings = Logger(9, 5);
    driver.Incoming.push_back(0xFF);
    ASSERT_TRUE(WriteSettingsWithAction(logger, link, prompter, 2));
    EXPECT_EQ(driver.Written[1][1], 2);
    EXPECT_EQ(logger.Settings.ActionCode(), 0);
}

} // namespace

namespace {

TEST_F(TransactionsTest, DownloadNeedsEveryReadingTheSettingsCount)
{
    struct Case {
        int Type;
        std::int16_t Count;
        bool Wrapped;
        std::size_t AnnouncedBytes;
        bool Ok;
    };
    const Case cases[] = {
        {4, 300, false, 600, true},   // two bytes a reading
        {4, 300, false, 598, false},  // one reading short
        {3, 100, false, 200, true},   // temperature and humidity per reading
        {3, 100, false, 199, false},
        {12, 2, true, 16, true},      // a wrapped memory of 8 pairs comes whole
        {12, 2, true, 6, false},      // only what ReadingCount names is not enough
        {1, 0, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.AnnouncedBytes);
        CScriptedDriver device;
        CUsbLink deviceLink{device};
        CScriptedPrompter messages;
        logger.Settings = Logger(c.Type, 1);
        logger.Settings.SetReadingCount(c.Count);
        if (c.Wrapped) {
            logger.Settings.SetOverwriteWhenFull(true);
            logger.Settings.SetWrapCount(1);
            logger.Settings.SetMemorySlots(8);
        }
        const std::size_t block = c.Type == 1 ? 64 : 512;
        Bytes data((c.AnnouncedBytes + block - 1) / block * block, 0x21);
        device.Reply(c.AnnouncedBytes, data);
        auto readings = std::make_unique<ReadingBuffer>();
        EXPECT_EQ(DownloadReadings(logger, deviceLink, messages, *readings), c.Ok);
        if (c.Ok)
            EXPECT_TRUE(messages.Texts().empty());
        else
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{std::string(msg::CommunicationError.Text)});
    }
}

} // namespace
