/*
 * Presents every logger on a LoggerBus as one device index of a single UsbDriver. Each index-based
 * call scans the bus again and asks it for a fresh driver for the device at that place, so an
 * index always refers to the bus's current order. Open keeps the one driver it opened, and the
 * handle-based calls reach that driver only through the handle Open returned. Timeouts are stored
 * here and handed to each driver as it is opened.
 */
#include "usb/bus_driver.h"

// A failed scan and an index past the end both give null, and Scan's error text is dropped. With
// two loggers, index 1 is the last one and index 2 gives null.
std::unique_ptr<UsbDriver> CLoggerBusDriver::DriverAt(std::uint32_t deviceIndex)
{
    std::vector<BusDevice> devices;
    std::string error;
    if (!bus_->Scan(devices, error) || deviceIndex >= devices.size())
        return nullptr;
    return bus_->Driver(devices[deviceIndex].Location);
}

// Passes only the open driver, and only when the handle matches the one its Open returned. A
// handle kept after Close, or any other handle, gives null.
UsbDriver* CLoggerBusDriver::OpenDriver(UsbHandle handle)
{
    return open_ && handle == openHandle_ && handle != kNoDeviceHandle ? open_.get() : nullptr;
}

int CLoggerBusDriver::GetNumDevices(std::uint32_t& count)
{
    count = 0;
    std::vector<BusDevice> devices;
    std::string error;
    if (!bus_->Scan(devices, error))
        return usb_status::DeviceIoFailed;
    count = static_cast<std::uint32_t>(devices.size());
    return usb_status::Success;
}

int CLoggerBusDriver::GetProductString(std::uint32_t deviceIndex, std::string& text, std::uint32_t option)
{
    text.clear();
    const std::unique_ptr<UsbDriver> driver = DriverAt(deviceIndex);
    return driver ? driver->GetProductString(0, text, option) : usb_status::DeviceNotFound;
}

int CLoggerBusDriver::Open(std::uint32_t deviceIndex, UsbHandle& handle)
{
    handle = kNoDeviceHandle;
    // While a device is open, a second Open fails as DeviceNotFound; it does not open another
    // device.
    if (open_)
        return usb_status::DeviceNotFound;
    std::unique_ptr<UsbDriver> driver = DriverAt(deviceIndex);
    if (!driver)
        return usb_status::DeviceNotFound;
    // The stored timeouts go to the driver before its own Open, so they apply from the first
    // exchange.
    driver->SetTimeouts(readTimeout_, writeTimeout_);
    const int r = driver->Open(0, handle);
    // On failure the driver is destroyed here with the unique_ptr, and nothing stays open.
    if (r == usb_status::Success) {
        open_ = std::move(driver);
        openHandle_ = handle;
    }
    return r;
}

int CLoggerBusDriver::Close(UsbHandle handle)
{
    UsbDriver* driver = OpenDriver(handle);
    if (driver == nullptr)
        return usb_status::InvalidHandle;
    const int r = driver->Close(handle);
    // The driver is dropped even when its Close fails, so a new Open is possible again.
    open_.reset();
    openHandle_ = kNoDeviceHandle;
    return r;
}

int CLoggerBusDriver::Read(UsbHandle handle, std::span<std::uint8_t> buffer, std::uint32_t& bytesRead)
{
    bytesRead = 0;
    UsbDriver* driver = OpenDriver(handle);
    return driver ? driver->Read(handle, buffer, bytesRead) : usb_status::InvalidHandle;
}

int CLoggerBusDriver::Write(UsbHandle handle, std::span<const std::uint8_t> buffer, std::uint32_t& bytesWritten)
{
    bytesWritten = 0;
    UsbDriver* driver = OpenDriver(handle);
    return driver ? driver->Write(handle, buffer, bytesWritten) : usb_status::InvalidHandle;
}

int CLoggerBusDriver::SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs)
{
    readTimeout_ = readTimeoutMs;
    writeTimeout_ = writeTimeoutMs;
    // With no device open, the values are only stored and the call succeeds.
    return open_ ? open_->SetTimeouts(readTimeoutMs, writeTimeoutMs) : usb_status::Success;
}

int CLoggerBusDriver::GetTimeouts(std::uint32_t& readTimeoutMs, std::uint32_t& writeTimeoutMs)
{
    readTimeoutMs = readTimeout_;
    writeTimeoutMs = writeTimeout_;
    return usb_status::Success;
}

int CLoggerBusDriver::CheckRxQueue(UsbHandle handle, std::uint32_t& bytesQueued, std::uint32_t& queueStatus)
{
    bytesQueued = 0;
    queueStatus = 0;
    UsbDriver* driver = OpenDriver(handle);
    return driver ? driver->CheckRxQueue(handle, bytesQueued, queueStatus) : usb_status::InvalidHandle;
}
