#include "usb/device_choice.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct ChoiceCase {
    std::vector<std::string> Args;
    std::map<std::string, std::string> Environment;
    bool Ok;
    DeviceChoice::Kind Kind;
    std::string SimPath;
    std::vector<UsbDeviceId> Ids;
    std::vector<std::string> Rest;
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    for (const std::string& a : c.Args)
        *os << a << ' ';
}

class DeviceChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DeviceChoiceTest, OptionsThenEnvironmentThenDefaults)
{
    const ChoiceCase& c = GetParam();
    std::vector<std::string> args = c.Args;
    DeviceChoice choice;
    std::string error;
    const auto environment = [&c](const char* name) -> std::optional<std::string> {
        const auto it = c.Environment.find(name);
        return it == c.Environment.end() ? std::nullopt : std::optional(it->second);
    };
    ASSERT_EQ(TakeDeviceOptions(args, choice, error, environment), c.Ok) << error;
    if (!c.Ok) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(choice.Device, c.Kind);
    EXPECT_EQ(choice.SimulatedPath, std::filesystem::path(c.SimPath));
    EXPECT_EQ(choice.UsbIds, c.Ids);
    EXPECT_EQ(args, c.Rest);
}

using K = DeviceChoice::Kind;
const UsbDeviceId kDefault = kDefaultUsbDeviceId;

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceChoiceTest,
    ::testing::Values(
        ChoiceCase{{"status"}, {}, true, K::Usb, "", {kDefault}, {"status"}},
        ChoiceCase{{"--device", "sim:/tmp/a b.sim", "status"}, {}, true, K::Simulated, "/tmp/a b.sim", {kDefault},
                   {"status"}},
        ChoiceCase{{"status", "--device=usb"}, {{"VANTREL_DEVICE", "sim:x"}}, true, K::Usb, "", {kDefault},
                   {"status"}},
        ChoiceCase{{"status"}, {{"VANTREL_DEVICE", "sim:x"}}, true, K::Simulated, "x", {kDefault}, {"status"}},
        ChoiceCase{{"--usb-id", "1234:abcd", "--usb-id=10c4:EA61", "devices"},
                   {{"VANTREL_USB_IDS", "1111:2222"}}, true, K::Usb, "",
                   {{0x1234, 0xABCD}, {0x10C4, 0xEA61}}, {"devices"}},
        ChoiceCase{{"devices"}, {{"VANTREL_USB_IDS", "1111:2222, 3333:4444"}}, true, K::Usb, "",
                   {{0x1111, 0x2222}, {0x3333, 0x4444}}, {"devices"}},
        ChoiceCase{{"--device", "serial"}, {}, false, K::Usb, "", {}, {}},
        ChoiceCase{{"--device"}, {}, false, K::Usb, "", {}, {}},
        ChoiceCase{{"--usb-id", "10C4"}, {}, false, K::Usb, "", {}, {}},
        ChoiceCase{{"--usb-id", "10C4:EA61X"}, {}, false, K::Usb, "", {}, {}},
        ChoiceCase{{}, {{"VANTREL_DEVICE", "sim:"}}, false, K::Usb, "", {}, {}},
        ChoiceCase{{}, {{"VANTREL_USB_IDS", "zz:1"}}, false, K::Usb, "", {}, {}}));

} // namespace
