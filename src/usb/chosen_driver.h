#pragma once
// A UsbDriver that passes every call on to the driver of the logger chosen for
// the current command, so that a link made once (the configuration program's
// logger object holds one for its whole life) reaches whichever logger the
// user picked. Change the choice only between exchanges, never while a device
// is open.

#include "usb/usb_driver.h"

#include <memory>

class CChosenLoggerDriver final : public UsbDriver {
public:
    explicit CChosenLoggerDriver(std::unique_ptr<UsbDriver> driver) : driver_(std::move(driver)) {}

    void Choose(std::unique_ptr<UsbDriver> driver) { driver_ = std::move(driver); }
    UsbDriver& Chosen() { return *driver_; }

    int GetNumDevices(std::uint32_t& count) override { return driver_->GetNumDevices(count); }
    int GetProductString(std::uint32_t deviceIndex, std::string& text, std::uint32_t option) override
    {
        return driver_->GetProductString(deviceIndex, text, option);
    }
    int Open(std::uint32_t deviceIndex, UsbHandle& handle) override { return driver_->Open(deviceIndex, handle); }
    int Close(UsbHandle handle) override { return driver_->Close(handle); }
    int Read(UsbHandle handle, std::span<std::uint8_t> buffer, std::uint32_t& bytesRead) override
    {
        return driver_->Read(handle, buffer, bytesRead);
    }
    int Write(UsbHandle handle, std::span<const std::uint8_t> buffer, std::uint32_t& bytesWritten) override
    {
        return driver_->Write(handle, buffer, bytesWritten);
    }
    int SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) override
    {
        return driver_->SetTimeouts(readTimeoutMs, writeTimeoutMs);
    }
    int GetTimeouts(std::uint32_t& readTimeoutMs, std::uint32_t& writeTimeoutMs) override
    {
        return driver_->GetTimeouts(readTimeoutMs, writeTimeoutMs);
    }
    int CheckRxQueue(UsbHandle handle, std::uint32_t& bytesQueued, std::uint32_t& queueStatus) override
    {
        return driver_->CheckRxQueue(handle, bytesQueued, queueStatus);
    }

private:
    std::unique_ptr<UsbDriver> driver_;
};
