#include "usb/usb_link.h"

#include "logger/logger_settings.h"
#include "logger/messages.h"
#include "logger/reading_buffer.h"
#include "support/scripted_prompter.h"
#include "usb/scripted_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

class UsbLinkTest : public ::testing::Test {
protected:
    CScriptedDriver driver;
    CUsbLink link{driver};
    CScriptedPrompter prompter;
    std::size_t entries = 0;

    std::vector<std::string> Messages() const { return prompter.Texts(); }
};

TEST_F(UsbLinkTest, FindLoggerCountsDevicesAndReportsNone)
{
    driver.Devices = 2;
    EXPECT_TRUE(link.FindLogger(prompter));
    EXPECT_EQ(link.PresentCount(), 2u);

    driver.Devices = 0;
    EXPECT_FALSE(link.FindLogger(prompter));
    EXPECT_EQ(link.PresentCount(), 0u);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(msg::NoLoggerFound.Text)});
    EXPECT_TRUE(driver.Calls.empty()); // nothing opened
}

TEST_F(UsbLinkTest, AnAbsurdDeviceCountEndsTheSearchSoon)
{
    driver.Devices = 0xFFFFFFFF;
    EXPECT_TRUE(link.FindLogger(prompter));
    EXPECT_EQ(driver.ProductStringCalls, kMaxUsbDevices);
    EXPECT_EQ(link.PresentCount(), kMaxUsbDevices);
}

// Waiting for the receive queue ends after the link's timeout when nothing
// ever comes, and the waits go through the link's pause, not a real sleep.
TEST(UsbLinkQueueWait, EndsWhenTheQueueNeverFills)
{
    CScriptedDriver driver;
    std::chrono::milliseconds waited{0};
    CUsbLink link(driver, [&waited](std::chrono::milliseconds d) { waited += d; });
    std::array<std::uint8_t, 2> buffer{};
    std::uint32_t got = 0;
    EXPECT_FALSE(link.ReadPacket(buffer, got, 0));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(waited.count(), kLinkTimeoutMs);
}

TEST_F(UsbLinkTest, ReadSettingsSendsThePacketAndKeepsMissingBytesZero)
{
    Bytes data(200);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i + 1);
    driver.Reply(200, data);
    LoggerSettings block;
    std::ranges::fill(block.Bytes(), std::uint8_t{0xEE});

    ASSERT_TRUE(link.ReadSettings(0, block, prompter));
    EXPECT_EQ(driver.Written, std::vector<Bytes>{Bytes({0x00, 0xFF, 0xFF})});
    EXPECT_EQ(driver.Calls, (std::vector<std::string>{"open 0", "write 3 @0/3000", "read 3 @3000/0",
                                                      "read 200 @3000/0", "close 7"}));
    EXPECT_EQ(block.Bytes()[0], 1);
    EXPECT_EQ(block.Bytes()[199], 200);
    EXPECT_EQ(block.Bytes()[200], 0);
    EXPECT_EQ(block.Bytes()[255], 0);
    EXPECT_EQ(driver.ReadTimeout, 111u); // put back after every transfer
    EXPECT_EQ(driver.WriteTimeout, 222u);
    EXPECT_EQ(link.DeviceHandle(), kNoDeviceHandle);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(UsbLinkTest, ReadSettingsFailureLeavesTheBlockAndClosesTheDevice)
{
    driver.Reply(256, Bytes(100, 0x11)); // the reply stops short
    LoggerSettings block;
    block.SetSerialNumber(1234);
    const LoggerSettings before = block;

    EXPECT_FALSE(link.ReadSettings(0, block, prompter));
    EXPECT_EQ(block, before);
    EXPECT_EQ(driver.Calls.back(), "close 7");
    EXPECT_EQ(link.DeviceHandle(), kNoDeviceHandle);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(msg::CommunicationError.Text)});
}

TEST_F(UsbLinkTest, FailedOpenIsReportedWithoutClose)
{
    driver.OpenStatus = usb_status::DeviceNotFound;
    LoggerSettings block;
    EXPECT_FALSE(link.ReadSettings(0, block, prompter));
    EXPECT_EQ(driver.Calls, std::vector<std::string>{"open 0"});
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(msg::CommunicationError.Text)});
}

TEST_F(UsbLinkTest, SettingsReplyLongerThanTheBlockIsBoundedAndDrained)
{
    Bytes data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    driver.Reply(300, data);
    LoggerSettings block;
    ASSERT_TRUE(link.ReadSettings(0, block, prompter));
    EXPECT_EQ(block.Bytes()[255], 255);
    EXPECT_TRUE(driver.Incoming.empty());

    driver.Reply(300, Bytes(280)); // announces more than it sends
    EXPECT_FALSE(link.ReadSettings(0, block, prompter));
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(msg::CommunicationError.Text)});
}

TEST_F(UsbLinkTest, WriteSettingsSkipsStrayBytesBeforeTheAcknowledgement)
{
    Bytes source(64, 0x42);
    driver.Incoming = {0x00, 0x13, 0xFE, 0xFF};
    ASSERT_TRUE(link.WriteSettings(0, source, prompter));
    ASSERT_EQ(driver.Written.size(), 2u);
    EXPECT_EQ(driver.Written[0], Bytes({0x01, 0x40, 0x00}));
    EXPECT_EQ(driver.Written[1], source);
    EXPECT_EQ(std::ranges::count(driver.Calls, std::string("read 1 @3000/0")), 4);
    EXPECT_EQ(driver.Calls.back(), "close 7");

    driver.Incoming = {0x00, 0x01}; // no acknowledgement comes
    EXPECT_FALSE(link.WriteSettings(0, source, prompter));
    EXPECT_EQ(driver.Calls.back(), "close 7");
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(msg::CommunicationError.Text)});
}

struct ReadingsCase {
    int Type;
    std::size_t Announced;
    std::size_t BlockReads;
    std::size_t BlockSize;
    std::size_t Entries;
};

void PrintTo(const ReadingsCase& c, std::ostream* os) { *os << "type " << c.Type << ", " << c.Announced << " announced"; }

class ReadReadingsTest : public UsbLinkTest, public ::testing::WithParamInterface<ReadingsCase> {};

TEST_P(ReadReadingsTest, DecodesTheAnnouncedBytesOfWholeBlocks)
{
    const ReadingsCase c = GetParam();
    Bytes data(c.BlockReads * c.BlockSize);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 % 251);
    driver.Reply(c.Announced, data);
    LoggerSettings settings;
    settings.SetTypeCode(static_cast<std::uint8_t>(c.Type));
    auto readings = std::make_unique<ReadingBuffer>();
    std::fill(readings->data(), readings->data() + readings->size(), -1.0f);
    std::vector<std::pair<std::size_t, std::size_t>> progress;

    ASSERT_TRUE(link.ReadReadings(0, settings, *readings, entries, prompter,
                                  [&](std::size_t done, std::size_t total) { progress.emplace_back(done, total); }));

    EXPECT_EQ(driver.Written, std::vector<Bytes>{Bytes({0x03, 0xFF, 0xFF})});
    EXPECT_EQ(std::ranges::count(driver.Calls, "read " + std::to_string(c.BlockSize) + " @3000/0"),
              static_cast<std::ptrdiff_t>(c.BlockReads));
    const bool twoByte = c.Type >= 4 && c.Type <= 11;
    for (std::size_t i = 0; i < c.Entries; ++i) {
        const float expected = twoByte ? static_cast<float>(256 * data[2 * i] + data[2 * i + 1]) : data[i];
        ASSERT_EQ((*readings)[i], expected) << "entry " << i;
    }
    if (c.Entries < readings->size()) {
        EXPECT_EQ((*readings)[c.Entries], -1.0f);
    }
    EXPECT_EQ(entries, c.Entries);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(c.BlockReads, c.BlockReads));
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Blocks, ReadReadingsTest,
                         ::testing::Values(ReadingsCase{4, 0, 0, 512, 0},        // nothing stored
                                           ReadingsCase{4, 1000, 2, 512, 500},   // 512 + 488 bytes
                                           ReadingsCase{4, 1024, 2, 512, 512},   // two whole blocks
                                           ReadingsCase{2, 1000, 2, 512, 1000},  // one byte per reading
                                           ReadingsCase{1, 100, 2, 64, 100},     // type 1's small blocks
                                           ReadingsCase{2, 65535, 128, 512, 65535})); // the largest reply

TEST_F(UsbLinkTest, ReadReadingsReadsBigEndianPairs)
{
    driver.Reply(4, {0x12, 0x34, 0xFF, 0xC0});
    driver.Incoming.resize(3 + 512);
    LoggerSettings settings;
    settings.SetTypeCode(10);
    auto readings = std::make_unique<ReadingBuffer>();
    ASSERT_TRUE(link.ReadReadings(0, settings, *readings, entries, prompter));
    EXPECT_EQ((*readings)[0], 0x1234);
    EXPECT_EQ((*readings)[1], 65472);
}

TEST_F(UsbLinkTest, ReadReadingsFailureInABlockIsReported)
{
    driver.Reply(1024, Bytes(1024));
    driver.FailRead = 3; // header, block 1, block 2
    LoggerSettings settings;
    settings.SetTypeCode(2);
    auto readings = std::make_unique<ReadingBuffer>();
    EXPECT_FALSE(link.ReadReadings(0, settings, *readings, entries, prompter));
    EXPECT_EQ(driver.Calls.back(), "close 7");
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(msg::CommunicationError.Text)});
}

} // namespace
