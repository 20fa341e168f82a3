#pragma once
// The few libusb calls the USB backend makes, behind an interface so that the
// backend's logic can be tested without hardware. Results are libusb's: 0 or a
// count on success, a negative error code on failure.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace libusb_result {
inline constexpr int Success = 0;
inline constexpr int Io = -1;
inline constexpr int Access = -3;
inline constexpr int NoDevice = -4;
inline constexpr int NotFound = -5;
inline constexpr int Timeout = -7;
inline constexpr int NotSupported = -12;
} // namespace libusb_result

struct UsbEndpointInfo {
    std::uint8_t Address = 0;    // bit 7 set: IN
    std::uint8_t Attributes = 0; // bits 0-1: 2 = bulk
    std::uint16_t MaxPacketSize = 0;
};

struct UsbInterfaceInfo {
    int Number = 0;
    std::uint8_t Class = 0; // 0xFF: vendor specific
    std::vector<UsbEndpointInfo> Endpoints;
};

struct UsbDeviceInfo {
    std::uint16_t Vendor = 0;
    std::uint16_t Product = 0;
    std::uint8_t SerialStringIndex = 0;
    std::uint8_t ProductStringIndex = 0;
    std::uint8_t Bus = 0;
    std::vector<std::uint8_t> Ports; // from the root hub down
    std::uint8_t Address = 0;
    std::vector<UsbInterfaceInfo> Interfaces; // of the active (or first) configuration
    void* Device = nullptr;                   // valid until the next ListDevices
};

class LibusbApi {
public:
    using DeviceHandle = void*;
    virtual ~LibusbApi() = default;

    virtual int ListDevices(std::vector<UsbDeviceInfo>& devices) = 0;
    virtual int Open(void* device, DeviceHandle& handle) = 0;
    virtual void Close(DeviceHandle handle) = 0;
    virtual int StringDescriptor(DeviceHandle handle, std::uint8_t index, std::string& text) = 0;
    virtual int KernelDriverActive(DeviceHandle handle, int interfaceNumber) = 0;
    virtual int DetachKernelDriver(DeviceHandle handle, int interfaceNumber) = 0;
    virtual int AttachKernelDriver(DeviceHandle handle, int interfaceNumber) = 0;
    virtual int ClaimInterface(DeviceHandle handle, int interfaceNumber) = 0;
    virtual int ReleaseInterface(DeviceHandle handle, int interfaceNumber) = 0;
    // A control transfer without data stage.
    virtual int ControlOut(DeviceHandle handle, std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                           std::uint16_t index, unsigned timeoutMs) = 0;
    // timeoutMs 0 waits for ever.
    virtual int BulkTransfer(DeviceHandle handle, std::uint8_t endpoint, std::span<std::uint8_t> data,
                             int& transferred, unsigned timeoutMs) = 0;

    // Hot-plug, where the platform announces devices: changed is called from
    // HandleEvents whenever a device arrives or leaves. Without it (the default)
    // the bus is polled instead.
    virtual bool HasHotplug() { return false; }
    virtual int WatchHotplug(std::function<void()> changed)
    {
        (void)changed;
        return libusb_result::NotSupported;
    }
    // Runs the callbacks of events that are due, waiting for one at most timeoutMs.
    virtual int HandleEvents(unsigned timeoutMs)
    {
        (void)timeoutMs;
        return libusb_result::NotSupported;
    }
};

// Where a device is attached: "usb:BUS-PORT.PORT...:ADDRESS". The address is
// new each time a device is plugged in, so a logger unplugged and plugged in
// again is another attachment.
std::string UsbLocation(const UsbDeviceInfo& device);

// The real libusb behind the interface.
std::unique_ptr<LibusbApi> MakeLibusbApi();
