#include "usb/libusb_driver.h"

#include "usb/libusb_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace {

// The libusb calls as the backend makes them, with one scripted device stream.
class CFakeLibusb final : public LibusbApi {
public:
    std::vector<UsbDeviceInfo> Devices;
    std::vector<std::string> Calls;
    // The device's packets (64 bytes at most). A bulk IN transfer takes packets
    // until one is short or the transfer is full; when they run out first it
    // waits out its timeout, which Stalls counts.
    std::deque<std::vector<std::uint8_t>> BulkIn;
    std::vector<unsigned> BulkInTimeouts;
    int Stalls = 0;
    std::vector<std::uint8_t> BulkOut;
    int KernelDriver = 1;

    int ListDevices(std::vector<UsbDeviceInfo>& devices) override
    {
        devices = Devices;
        return 0;
    }
    int Open(void* device, DeviceHandle& handle) override
    {
        Calls.push_back("open");
        handle = device;
        return 0;
    }
    void Close(DeviceHandle) override { Calls.push_back("close"); }
    int StringDescriptor(DeviceHandle, std::uint8_t index, std::string& text) override
    {
        text = "string " + std::to_string(index);
        return 0;
    }
    int KernelDriverActive(DeviceHandle, int) override { return KernelDriver; }
    int DetachKernelDriver(DeviceHandle, int n) override { return Log("detach", n); }
    int AttachKernelDriver(DeviceHandle, int n) override { return Log("attach", n); }
    int ClaimInterface(DeviceHandle, int n) override { return Log("claim", n); }
    int ReleaseInterface(DeviceHandle, int n) override { return Log("release", n); }
    int ControlOut(DeviceHandle, std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                   unsigned) override
    {
        Calls.push_back("control " + std::to_string(type) + " " + std::to_string(request) + " " +
                        std::to_string(value) + " " + std::to_string(index));
        return 0;
    }
    int BulkTransfer(DeviceHandle, std::uint8_t endpoint, std::span<std::uint8_t> data, int& transferred,
                     unsigned timeoutMs) override
    {
        transferred = 0;
        if ((endpoint & 0x80) == 0) {
            Calls.push_back("bulk out " + std::to_string(endpoint));
            BulkOut.insert(BulkOut.end(), data.begin(), data.end());
            transferred = static_cast<int>(data.size());
            return 0;
        }
        BulkInTimeouts.push_back(timeoutMs);
        for (;;) {
            if (static_cast<std::size_t>(transferred) == data.size())
                return 0;
            if (BulkIn.empty()) {
                ++Stalls;
                return libusb_result::Timeout;
            }
            const std::vector<std::uint8_t> packet = BulkIn.front();
            if (transferred + packet.size() > data.size())
                return libusb_result::Io; // the device would overflow the transfer
            BulkIn.pop_front();
            std::ranges::copy(packet, data.begin() + transferred);
            transferred += static_cast<int>(packet.size());
            if (packet.size() < kPacket)
                return 0;
        }
    }
    static constexpr std::size_t kPacket = 64;

private:
    int Log(const char* what, int n)
    {
        Calls.push_back(std::string(what) + " " + std::to_string(n));
        return 0;
    }
};

UsbDeviceInfo Logger(std::uint16_t vendor, std::uint16_t product, void* device)
{
    UsbDeviceInfo d;
    d.Vendor = vendor;
    d.Product = product;
    d.SerialStringIndex = 3;
    d.ProductStringIndex = 2;
    d.Device = device;
    // A second interface without bulk endpoints, then the vendor interface.
    d.Interfaces = {{0, 0x03, {{0x81, 0x03, 8}}}, {1, 0xFF, {{0x82, 0x02, 64}, {0x02, 0x02, 64}}}};
    return d;
}

class LibusbDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto api = std::make_unique<CFakeLibusb>();
        fake = api.get();
        fake->Devices = {Logger(0x1234, 0x0001, &devices[0]), Logger(0x10C4, 0xEA61, &devices[1]),
                         Logger(0x10C4, 0xEA60, &devices[2])};
        driver = std::make_unique<CLibusbDriver>(std::vector<UsbDeviceId>{kDefaultUsbDeviceId}, std::move(api));
    }

    int devices[3] = {}; // stand-ins for libusb's device objects
    CFakeLibusb* fake = nullptr;
    std::unique_ptr<CLibusbDriver> driver;
};

TEST_F(LibusbDriverTest, CountsAndNamesOnlyTheChosenIds)
{
    std::uint32_t count = 0;
    ASSERT_EQ(driver->GetNumDevices(count), usb_status::Success);
    EXPECT_EQ(count, 1u);
    std::string text;
    EXPECT_EQ(driver->GetProductString(0, text, usb_string::SerialNumber), usb_status::Success);
    EXPECT_EQ(text, "string 3");
    EXPECT_EQ(driver->GetProductString(0, text, usb_string::Description), usb_status::Success);
    EXPECT_EQ(text, "string 2");
    EXPECT_EQ(driver->GetProductString(1, text, usb_string::SerialNumber), usb_status::DeviceNotFound);
}

TEST_F(LibusbDriverTest, OpenTakesTheChipFromTheKernelAndCloseGivesItBack)
{
    UsbHandle handle = kNoDeviceHandle;
    ASSERT_EQ(driver->Open(0, handle), usb_status::Success);
    EXPECT_EQ(fake->Calls, (std::vector<std::string>{"open", "detach 1", "claim 1", "control 64 2 2 1",
                                                     "control 64 2 1 1"}));
    fake->Calls.clear();
    ASSERT_EQ(driver->Close(handle), usb_status::Success);
    EXPECT_EQ(fake->Calls, (std::vector<std::string>{"control 64 2 4 1", "release 1", "attach 1", "close"}));
    EXPECT_EQ(driver->Close(handle), usb_status::InvalidHandle);
}

TEST_F(LibusbDriverTest, ReadsComeFromAReceiveBufferToppedUpByBulkReads)
{
    UsbHandle handle = kNoDeviceHandle;
    ASSERT_EQ(driver->Open(0, handle), usb_status::Success);
    fake->BulkIn = {{1, 2}, {3, 4, 5}};
    std::vector<std::uint8_t> buffer(4);
    std::uint32_t got = 0;
    ASSERT_EQ(driver->SetTimeouts(3000, 0), usb_status::Success);
    ASSERT_EQ(driver->Read(handle, buffer, got), usb_status::Success);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{1, 2, 3, 4}));

    std::uint32_t queued = 0, status = 0;
    ASSERT_EQ(driver->CheckRxQueue(handle, queued, status), usb_status::Success);
    EXPECT_EQ(queued, 1u);
    EXPECT_EQ(status, usb_queue::Ready);

    std::vector<std::uint8_t> two(2);
    EXPECT_EQ(driver->Read(handle, two, got), usb_status::ReadTimedOut); // only one byte ever comes
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(two[0], 5);

    ASSERT_EQ(driver->CheckRxQueue(handle, queued, status), usb_status::Success);
    EXPECT_EQ(status, 0u);
}

// The settings reply as a logger may send it: the header in a packet of its
// own, then 256 bytes in four full packets with nothing after them.
TEST_F(LibusbDriverTest, AReadWhoseBytesHaveArrivedDoesNotWaitOutItsTimeout)
{
    UsbHandle handle = kNoDeviceHandle;
    ASSERT_EQ(driver->Open(0, handle), usb_status::Success);
    driver->SetTimeouts(3000, 0);
    fake->BulkIn = {{0x00, 0x00, 0x01}};
    for (std::uint8_t p = 0; p < 4; ++p)
        fake->BulkIn.push_back(std::vector<std::uint8_t>(64, p));
    std::vector<std::uint8_t> header(3);
    std::vector<std::uint8_t> block(256);
    std::uint32_t got = 0;
    ASSERT_EQ(driver->Read(handle, header, got), usb_status::Success);
    ASSERT_EQ(driver->Read(handle, block, got), usb_status::Success);
    EXPECT_EQ(block[255], 3);
    EXPECT_EQ(fake->Stalls, 0);
}

TEST_F(LibusbDriverTest, InfiniteTimeoutIsLibusbsZero)
{
    UsbHandle handle = kNoDeviceHandle;
    ASSERT_EQ(driver->Open(0, handle), usb_status::Success);
    driver->SetTimeouts(kInfiniteTimeout, kInfiniteTimeout);
    fake->BulkIn = {{9}};
    std::vector<std::uint8_t> one(1);
    std::uint32_t got = 0;
    ASSERT_EQ(driver->Read(handle, one, got), usb_status::Success);
    EXPECT_EQ(fake->BulkInTimeouts.back(), 0u);
}

TEST_F(LibusbDriverTest, WritesGoToTheBulkOutEndpoint)
{
    UsbHandle handle = kNoDeviceHandle;
    ASSERT_EQ(driver->Open(0, handle), usb_status::Success);
    const std::vector<std::uint8_t> packet{0x00, 0xFF, 0xFF};
    std::uint32_t written = 0;
    ASSERT_EQ(driver->Write(handle, packet, written), usb_status::Success);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(fake->BulkOut, packet);
    EXPECT_EQ(fake->Calls.back(), "bulk out 2");
}

TEST_F(LibusbDriverTest, NoKernelDriverMeansNothingToGiveBack)
{
    fake->KernelDriver = 0;
    UsbHandle handle = kNoDeviceHandle;
    ASSERT_EQ(driver->Open(0, handle), usb_status::Success);
    driver->Close(handle);
    EXPECT_EQ(std::ranges::count(fake->Calls, std::string("attach 1")), 0);
    EXPECT_EQ(std::ranges::count(fake->Calls, std::string("detach 1")), 0);
}

} // namespace

// ---- several loggers on the bus ------------------------------------------------

// A libusb whose hot-plug callbacks the test fires.
class CHotplugLibusb final : public LibusbApi {
public:
    CHotplugLibusb(std::vector<UsbDeviceInfo> devices, bool hotplug, std::function<void()>* fire)
        : devices_(std::move(devices)), hotplug_(hotplug), fire_(fire)
    {
    }
    int ListDevices(std::vector<UsbDeviceInfo>& devices) override
    {
        devices = devices_;
        return 0;
    }
    int Open(void* device, DeviceHandle& handle) override
    {
        handle = device;
        return 0;
    }
    void Close(DeviceHandle) override {}
    int StringDescriptor(DeviceHandle, std::uint8_t, std::string& text) override
    {
        text.clear();
        return 0;
    }
    int KernelDriverActive(DeviceHandle, int) override { return 0; }
    int DetachKernelDriver(DeviceHandle, int) override { return 0; }
    int AttachKernelDriver(DeviceHandle, int) override { return 0; }
    int ClaimInterface(DeviceHandle, int) override { return 0; }
    int ReleaseInterface(DeviceHandle, int) override { return 0; }
    int ControlOut(DeviceHandle, std::uint8_t, std::uint8_t, std::uint16_t, std::uint16_t, unsigned) override
    {
        return 0;
    }
    int BulkTransfer(DeviceHandle, std::uint8_t, std::span<std::uint8_t>, int& transferred, unsigned) override
    {
        transferred = 0;
        return libusb_result::Timeout;
    }
    bool HasHotplug() override { return hotplug_; }
    int WatchHotplug(std::function<void()> changed) override
    {
        *fire_ = std::move(changed);
        return 0;
    }
    int HandleEvents(unsigned) override { return 0; }

private:
    std::vector<UsbDeviceInfo> devices_;
    bool hotplug_;
    std::function<void()>* fire_;
};

UsbDeviceInfo At(std::uint16_t product, std::uint8_t bus, std::vector<std::uint8_t> ports, std::uint8_t address,
                 void* device)
{
    UsbDeviceInfo d = Logger(0x10C4, product, device);
    d.Bus = bus;
    d.Ports = std::move(ports);
    d.Address = address;
    return d;
}

TEST(LibusbBus, ListsTheLoggersByWhereTheyAreAttachedAndReachesEachAlone)
{
    int first = 0;
    int other = 0;
    int second = 0;
    const std::vector<UsbDeviceInfo> devices{At(0xEA61, 1, {2}, 5, &first), At(0xEA62, 1, {3}, 6, &other),
                                             At(0xEA61, 2, {1, 4}, 9, &second)};
    std::function<void()> fire;
    CLibusbBus bus({kDefaultUsbDeviceId},
                   [&] { return std::make_unique<CHotplugLibusb>(devices, false, &fire); });
    std::vector<BusDevice> found;
    std::string error;
    ASSERT_TRUE(bus.Scan(found, error));
    EXPECT_EQ(found, (std::vector<BusDevice>{{"usb:1-2:5", ""}, {"usb:2-1.4:9", ""}}));
    EXPECT_EQ(bus.Notice(), BusNotice::Polling);
    EXPECT_TRUE(bus.TakeChange());

    const std::unique_ptr<UsbDriver> driver = bus.Driver("usb:2-1.4:9");
    std::uint32_t count = 0;
    ASSERT_EQ(driver->GetNumDevices(count), usb_status::Success);
    EXPECT_EQ(count, 1u);
    UsbHandle handle = kNoDeviceHandle;
    ASSERT_EQ(driver->Open(0, handle), usb_status::Success);
    driver->Close(handle);
    // Plugged in again it has a new address: the driver no longer finds it.
    const std::unique_ptr<UsbDriver> stale = bus.Driver("usb:2-1.4:8");
    ASSERT_EQ(stale->GetNumDevices(count), usb_status::Success);
    EXPECT_EQ(count, 0u);
    EXPECT_NE(stale->Open(0, handle), usb_status::Success);
}

TEST(LibusbBus, AHotplugCallbackMarksTheBusChanged)
{
    std::function<void()> fire;
    CLibusbBus bus({kDefaultUsbDeviceId}, [&] { return std::make_unique<CHotplugLibusb>(
                                                   std::vector<UsbDeviceInfo>{}, true, &fire); });
    EXPECT_EQ(bus.Notice(), BusNotice::Callbacks);
    ASSERT_TRUE(fire);
    fire();
    EXPECT_TRUE(bus.TakeChange());
}
