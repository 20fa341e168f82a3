#pragma once
// The loggers attached over USB: every device with one of the logger ids,
// located by bus, ports and address. Arrivals and departures come from
// libusb's hot-plug callbacks where the platform has them, at once; the bus is
// also listed again about once a second, which is all there is elsewhere.

#include "usb/device_choice.h"
#include "usb/libusb_api.h"
#include "usb/logger_bus.h"

#include <functional>

// Makes the libusb behind each driver; tests pass their fakes.
using LibusbApiFactory = std::function<std::unique_ptr<LibusbApi>()>;

class CLibusbBus final : public LoggerBus {
public:
    explicit CLibusbBus(std::vector<UsbDeviceId> ids, LibusbApiFactory makeApi = MakeLibusbApi);

    bool Scan(std::vector<BusDevice>& devices, std::string& error) override;
    std::unique_ptr<UsbDriver> Driver(const std::string& location) override;
    BusNotice Notice() const override { return hotplug_ ? BusNotice::Callbacks : BusNotice::Polling; }
    bool TakeChange() override;
    void WaitForChange(std::chrono::milliseconds timeout) override;

private:
    std::vector<UsbDeviceId> ids_;
    LibusbApiFactory makeApi_;
    std::unique_ptr<LibusbApi> api_; // for hot-plug events
    bool hotplug_ = false;
    bool changed_ = false;
    std::chrono::steady_clock::time_point lastScan_{};
};
