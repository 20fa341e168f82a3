#pragma once
// A whole LoggerBus as one UsbDriver with a device index per attached logger,
// in the bus's order: what a program that has not chosen a logger sees (the
// link counts them all and talks to device 0).

#include "usb/logger_bus.h"
#include "usb/usb_driver.h"

#include <memory>
#include <optional>

class CLoggerBusDriver final : public UsbDriver {
public:
    explicit CLoggerBusDriver(std::unique_ptr<LoggerBus> bus) : bus_(std::move(bus)) {}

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
    // The driver of the device at index, or null when there is none.
    std::unique_ptr<UsbDriver> DriverAt(std::uint32_t deviceIndex);
    UsbDriver* OpenDriver(UsbHandle handle);

    std::unique_ptr<LoggerBus> bus_;
    std::uint32_t readTimeout_ = kInfiniteTimeout;
    std::uint32_t writeTimeout_ = kInfiniteTimeout;
    // One device is open at a time, as the link uses it.
    std::unique_ptr<UsbDriver> open_;
    UsbHandle openHandle_ = kNoDeviceHandle;
};
