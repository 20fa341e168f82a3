#include "gadget_logger.h"

#include "logger/calendar.h"
#include "simulator/sim_factory.h"
#include "simulator/sim_firmware.h"
#include "simulator/sim_state.h"
#include "usb/libusb_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace {

const std::vector<std::uint8_t> kReadSettings{0x00, 0xFF, 0xFF};
const std::vector<std::uint8_t> kReadReadings{0x03, 0xFF, 0xFF};

class GadgetLogger : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("vantrel-gadget-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = dir / "logger.sim";
        const std::int64_t t0 = ToWallSeconds(CalendarTime{2024, 3, 1, 12, 0, 0});
        SimulatedLoggerState state;
        state.Settings = FactorySettings(5, 4711, FromWallSeconds(t0));
        state.ClockFrozen = true;
        state.ClockValue = t0;
        StartLogSince(state, t0, 3600);
        std::string error;
        ASSERT_TRUE(CSimulatedLoggerFile(path).Create(state, false, error)) << error;
        settings = state.Settings;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static bool Request(CGadgetLogger& gadget, std::uint16_t value)
    {
        return gadget.VendorRequest(usb_chip_request::RequestType, usb_chip_request::Control, value, 0);
    }

    std::filesystem::path dir;
    std::filesystem::path path;
    LoggerSettings settings;
};

TEST_F(GadgetLogger, AnswersOnlyWhileTheChipIsEnabled)
{
    CGadgetLogger gadget(path);
    EXPECT_TRUE(gadget.BulkOut(kReadSettings).Bytes.empty());

    ASSERT_TRUE(Request(gadget, usb_chip_request::Enable));
    const std::vector<std::uint8_t> reply = gadget.BulkOut(kReadSettings).Bytes;
    ASSERT_EQ(reply.size(), 3u + LoggerSettings::Size);
    EXPECT_EQ(reply[1] + 256 * reply[2], 256);
    EXPECT_TRUE(std::equal(reply.begin() + 3, reply.end(), settings.Bytes().begin()));

    ASSERT_TRUE(Request(gadget, usb_chip_request::Disable));
    EXPECT_FALSE(gadget.Enabled());
    EXPECT_TRUE(gadget.BulkOut(kReadSettings).Bytes.empty());
}

TEST_F(GadgetLogger, StallsTheChipRequestsItDoesNotKnowAndTakesOtherDriversRequests)
{
    struct Case {
        std::uint8_t Type;
        std::uint8_t Request;
        std::uint16_t Value;
        std::uint16_t Length;
        bool Accepted;
    };
    const std::array<Case, 6> cases{{
        {0x40, 0x02, 0x0002, 0, true},
        {0x40, 0x02, 0x0001, 0, true},
        {0x40, 0x02, 0x0004, 0, true},
        {0x40, 0x02, 0x0003, 0, false},
        {0x40, 0x02, 0x0002, 4, false},
        {0x40, 0x00, 0x0001, 0, true}, // a serial driver's own request
    }};
    for (const Case& c : cases) {
        CGadgetLogger gadget(path);
        EXPECT_EQ(gadget.VendorRequest(c.Type, c.Request, c.Value, c.Length), c.Accepted)
            << "request " << int{c.Request} << " value " << c.Value << " length " << c.Length;
    }
}

TEST_F(GadgetLogger, FlushDropsAHalfReceivedWrite)
{
    CGadgetLogger gadget(path);
    ASSERT_TRUE(Request(gadget, usb_chip_request::Enable));
    EXPECT_TRUE(gadget.BulkOut(std::vector<std::uint8_t>{0x01, 0x00, 0x01}).Bytes.empty()); // 256 bytes announced
    ASSERT_TRUE(Request(gadget, usb_chip_request::Flush));
    // Without the flush these three bytes would be taken as settings data.
    EXPECT_EQ(gadget.BulkOut(kReadSettings).Bytes.size(), 3u + LoggerSettings::Size);
    EXPECT_TRUE(gadget.Enabled());
}

TEST_F(GadgetLogger, ACueActsOnceOnTheReplyToItsCommand)
{
    CGadgetLogger plain(path);
    ASSERT_TRUE(Request(plain, usb_chip_request::Enable));
    const std::vector<std::uint8_t> readings = plain.BulkOut(kReadReadings).Bytes;
    ASSERT_GT(readings.size(), 100u);

    CGadgetLogger corrupting(path, GadgetCue{GadgetCue::Kind::Corrupt, 0x03, 100});
    ASSERT_TRUE(Request(corrupting, usb_chip_request::Enable));
    EXPECT_EQ(corrupting.BulkOut(kReadSettings).Bytes.size(), 3u + LoggerSettings::Size); // another command
    const std::vector<std::uint8_t> corrupted = corrupting.BulkOut(kReadReadings).Bytes;
    ASSERT_EQ(corrupted.size(), readings.size());
    for (std::size_t i = 0; i < readings.size(); ++i)
        EXPECT_EQ(corrupted[i], i == 100 ? readings[i] ^ 0x01 : readings[i]) << "byte " << i;
    EXPECT_EQ(corrupting.BulkOut(kReadReadings).Bytes, readings);

    CGadgetLogger unplugging(path, GadgetCue{GadgetCue::Kind::Unplug, 0x03, 40});
    ASSERT_TRUE(Request(unplugging, usb_chip_request::Enable));
    const CGadgetLogger::Reply cut = unplugging.BulkOut(kReadReadings);
    EXPECT_TRUE(cut.UnplugAfter);
    EXPECT_EQ(cut.Bytes, std::vector<std::uint8_t>(readings.begin(), readings.begin() + 40));
}

TEST(GadgetCueText, ParsesKindCommandAndOffset)
{
    struct Case {
        const char* Text;
        bool Ok;
        GadgetCue::Kind Kind;
        std::uint8_t Command;
        std::size_t Offset;
    };
    const std::array<Case, 8> cases{{
        {"corrupt:3:700", true, GadgetCue::Kind::Corrupt, 3, 700},
        {"unplug:0x03:0x200", true, GadgetCue::Kind::Unplug, 3, 512},
        {"unplug:0:10", true, GadgetCue::Kind::Unplug, 0, 10},
        {"unplug:256:10", false, {}, 0, 0},
        {"corrupt:3", false, {}, 0, 0},
        {"corrupt:3:", false, {}, 0, 0},
        {"flip:3:7", false, {}, 0, 0},
        {"corrupt:3:7x", false, {}, 0, 0},
    }};
    for (const Case& c : cases) {
        GadgetCue cue;
        std::string error;
        ASSERT_EQ(ParseGadgetCue(c.Text, cue, error), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(cue.What, c.Kind) << c.Text;
            EXPECT_EQ(cue.Command, c.Command) << c.Text;
            EXPECT_EQ(cue.Offset, c.Offset) << c.Text;
        } else {
            EXPECT_NE(error.find(c.Text), std::string::npos);
        }
    }
}

} // namespace
