#pragma once
// A UsbDriver for tests: the device's bytes are scripted, every call is logged
// with the timeouts in force, and reads can be made to fail.

#include "usb/usb_driver.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CScriptedDriver final : public UsbDriver {
public:
    std::uint32_t Devices = 1;
    int OpenStatus = usb_status::Success;
    std::uint32_t FailRead = 0; // the nth read (counted over the driver's life) fails; 0 = none
    std::deque<std::uint8_t> Incoming;
    std::vector<std::vector<std::uint8_t>> Written;
    std::vector<std::string> Calls;
    std::uint32_t ReadTimeout = 111;
    std::uint32_t WriteTimeout = 222;
    UsbHandle OpenHandle = kNoDeviceHandle;
    std::uint64_t ProductStringCalls = 0;

    // A reply header announcing n bytes, followed by data.
    void Reply(std::size_t n, const std::vector<std::uint8_t>& data = {})
    {
        Incoming.push_back(0x00);
        Incoming.push_back(static_cast<std::uint8_t>(n & 0xFF));
        Incoming.push_back(static_cast<std::uint8_t>(n >> 8));
        Incoming.insert(Incoming.end(), data.begin(), data.end());
    }

    int GetNumDevices(std::uint32_t& count) override
    {
        count = Devices;
        return usb_status::Success;
    }
    int GetProductString(std::uint32_t index, std::string& text, std::uint32_t) override
    {
        text = "serial";
        ++ProductStringCalls;
        return index < Devices ? usb_status::Success : usb_status::DeviceNotFound;
    }
    int Open(std::uint32_t index, UsbHandle& handle) override
    {
        Calls.push_back("open " + std::to_string(index));
        if (OpenStatus != usb_status::Success)
            return OpenStatus;
        handle = OpenHandle = 7;
        return usb_status::Success;
    }
    int Close(UsbHandle handle) override
    {
        Calls.push_back("close " + std::to_string(handle));
        OpenHandle = kNoDeviceHandle;
        return usb_status::Success;
    }
    int Read(UsbHandle handle, std::span<std::uint8_t> buffer, std::uint32_t& bytesRead) override
    {
        Calls.push_back("read " + std::to_string(buffer.size()) + Timeouts());
        bytesRead = 0;
        if (handle != OpenHandle)
            return usb_status::InvalidHandle;
        if (++reads_ == FailRead)
            return usb_status::ReadTimedOut;
        while (bytesRead < buffer.size() && !Incoming.empty()) {
            buffer[bytesRead++] = Incoming.front();
            Incoming.pop_front();
        }
        return bytesRead == buffer.size() ? usb_status::Success : usb_status::ReadTimedOut;
    }
    int Write(UsbHandle handle, std::span<const std::uint8_t> buffer, std::uint32_t& bytesWritten) override
    {
        Calls.push_back("write " + std::to_string(buffer.size()) + Timeouts());
        bytesWritten = 0;
        if (handle != OpenHandle)
            return usb_status::InvalidHandle;
        Written.emplace_back(buffer.begin(), buffer.end());
        bytesWritten = static_cast<std::uint32_t>(buffer.size());
        return usb_status::Success;
    }
    int SetTimeouts(std::uint32_t r, std::uint32_t w) override
    {
        ReadTimeout = r;
        WriteTimeout = w;
        return usb_status::Success;
    }
    int GetTimeouts(std::uint32_t& r, std::uint32_t& w) override
    {
        r = ReadTimeout;
        w = WriteTimeout;
        return usb_status::Success;
    }
    int CheckRxQueue(UsbHandle, std::uint32_t& queued, std::uint32_t& status) override
    {
        queued = static_cast<std::uint32_t>(Incoming.size());
        status = queued > 0 ? usb_queue::Ready : 0;
        return usb_status::Success;
    }

private:
    std::string Timeouts() const { return " @" + std::to_string(ReadTimeout) + "/" + std::to_string(WriteTimeout); }
    std::uint32_t reads_ = 0;
};
