#pragma once
// The nine operations of the logger's USB driver library, as one interface with
// two backends: libusb for real loggers and the simulated logger. Every call
// returns a status where 0 means success.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

using UsbHandle = std::intptr_t;
inline constexpr UsbHandle kNoDeviceHandle = -1;

namespace usb_status {
inline constexpr int Success = 0x00;
inline constexpr int InvalidHandle = 0x01;
inline constexpr int ReadError = 0x02;
inline constexpr int WriteError = 0x04;
inline constexpr int InvalidParameter = 0x06;
inline constexpr int DeviceIoFailed = 0x08;
inline constexpr int ReadTimedOut = 0x0D;
inline constexpr int WriteTimedOut = 0x0E;
inline constexpr int DeviceNotFound = 0xFF;
} // namespace usb_status

// GetProductString options.
namespace usb_string {
inline constexpr std::uint32_t SerialNumber = 0;
inline constexpr std::uint32_t Description = 1;
inline constexpr std::size_t MaxLength = 256;
} // namespace usb_string

// Bits of the receive-queue status.
namespace usb_queue {
inline constexpr std::uint32_t Overrun = 0x01;
inline constexpr std::uint32_t Ready = 0x02;
} // namespace usb_queue

// No computer has more devices attached than this; a driver that counts more is
// faulty, and asking each for its product string would keep a search going
// practically for ever.
inline constexpr std::uint32_t kMaxUsbDevices = 256;

// A timeout value that never expires.
inline constexpr std::uint32_t kInfiniteTimeout = 0xFFFFFFFF;

class UsbDriver {
public:
    virtual ~UsbDriver() = default;

    virtual int GetNumDevices(std::uint32_t& count) = 0;
    // Fills text (at most usb_string::MaxLength - 1 characters).
    virtual int GetProductString(std::uint32_t deviceIndex, std::string& text, std::uint32_t option) = 0;
    virtual int Open(std::uint32_t deviceIndex, UsbHandle& handle) = 0;
    virtual int Close(UsbHandle handle) = 0;
    // Status 0 only when all of buffer was filled; otherwise bytesRead tells how much arrived.
    virtual int Read(UsbHandle handle, std::span<std::uint8_t> buffer, std::uint32_t& bytesRead) = 0;
    virtual int Write(UsbHandle handle, std::span<const std::uint8_t> buffer, std::uint32_t& bytesWritten) = 0;
    // Milliseconds; kInfiniteTimeout waits for ever. They apply to the reads and writes that follow.
    virtual int SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) = 0;
    virtual int GetTimeouts(std::uint32_t& readTimeoutMs, std::uint32_t& writeTimeoutMs) = 0;
    virtual int CheckRxQueue(UsbHandle handle, std::uint32_t& bytesQueued, std::uint32_t& queueStatus) = 0;
};
