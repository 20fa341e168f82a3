#pragma once
// Real loggers over libusb. The logger's USB chip has one vendor-class
// interface with a bulk IN and a bulk OUT endpoint and sends a plain byte
// stream, which is kept in a receive buffer on this side: a read takes from
// that buffer and tops it up with bulk reads until the timeout runs out.

#include "usb/device_choice.h"
#include "usb/libusb_api.h"
#include "usb/usb_driver.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Vendor requests of the chip (request type 0x40: host to device, vendor, device).
namespace usb_chip_request {
inline constexpr std::uint8_t RequestType = 0x40;
inline constexpr std::uint8_t Control = 0x02;
inline constexpr std::uint16_t Flush = 0x0001;
inline constexpr std::uint16_t Enable = 0x0002;
inline constexpr std::uint16_t Disable = 0x0004;
} // namespace usb_chip_request

class CLibusbDriver final : public UsbDriver {
public:
    // With a location (UsbLocation), the driver sees that one device alone.
    explicit CLibusbDriver(std::vector<UsbDeviceId> ids, std::unique_ptr<LibusbApi> api = MakeLibusbApi(),
                           std::string location = {});
    CLibusbDriver(const CLibusbDriver&) = delete;
    CLibusbDriver& operator=(const CLibusbDriver&) = delete;
    ~CLibusbDriver() override;

    int GetNumDevices(std::uint32_t& count) override;
    int GetProductString(std::uint32_t deviceIndex, std::string& text, std::uint32_t option) override;
    int Open(std::uint32_t deviceIndex, UsbHandle& handle) override;
    int Close(UsbHandle handle) override;
    int Read(UsbHandle handle, std::span<std::uint8_t> buffer, std::uint32_t& bytesRead) override;
    int Write(UsbHandle handle, std::span<const std::uint8_t> buffer, std::uint32_t& bytesWritten) override;
    int SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) override;
    int GetTimeouts(std::uint32_t& readTimeoutMs, std::uint32_t& writeTimeoutMs) override;
    int CheckRxQueue(UsbHandle handle, std::uint32_t& bytesQueued, std::uint32_t& queueStatus) override;

private:
    struct OpenDevice {
        LibusbApi::DeviceHandle Handle = nullptr;
        int Interface = 0;
        std::uint8_t In = 0;
        std::uint8_t Out = 0;
        std::uint16_t MaxPacket = 64;
        bool KernelDriverDetached = false;
        std::deque<std::uint8_t> Received;
    };

    int Matching(std::vector<UsbDeviceInfo>& devices);
    // Moves what the device has sent into the receive buffer; false on an error other than a timeout.
    bool Fill(OpenDevice& device, std::size_t packets, unsigned timeoutMs, int& error);
    void Shutdown(OpenDevice& device);
    OpenDevice* Find(UsbHandle handle);

    std::vector<UsbDeviceId> ids_;
    std::unique_ptr<LibusbApi> api_;
    std::string location_;
    std::uint32_t readTimeout_ = kInfiniteTimeout;
    std::uint32_t writeTimeout_ = kInfiniteTimeout;
    std::map<UsbHandle, OpenDevice> open_;
    UsbHandle nextHandle_ = 1;
};
