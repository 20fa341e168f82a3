#include "usb/libusb_bus.h"

#include "usb/libusb_driver.h"
#include "usb/usb_link.h"

#include <algorithm>

CLibusbBus::CLibusbBus(std::vector<UsbDeviceId> ids, LibusbApiFactory makeApi)
    : ids_(std::move(ids)), makeApi_(std::move(makeApi)), api_(makeApi_())
{
    hotplug_ = api_->HasHotplug() && api_->WatchHotplug([this] { changed_ = true; }) == libusb_result::Success;
}

bool CLibusbBus::Scan(std::vector<BusDevice>& devices, std::string& error)
{
    devices.clear();
    lastScan_ = std::chrono::steady_clock::now();
    // A fresh libusb lists what the system holds now: a long-lived one keeps
    // its list up to date only from hot-plug events, which a system without a
    // device manager never sends.
    const std::unique_ptr<LibusbApi> api = makeApi_();
    std::vector<UsbDeviceInfo> all;
    if (api->ListDevices(all) < 0) {
        error = "cannot list the USB devices";
        return false;
    }
    for (const UsbDeviceInfo& d : all)
        if (std::ranges::find(ids_, UsbDeviceId{d.Vendor, d.Product}) != ids_.end())
            devices.push_back({UsbLocation(d), {}});
    return true;
}

std::unique_ptr<UsbDriver> CLibusbBus::Driver(const std::string& location)
{
    return std::make_unique<CLibusbDriver>(ids_, makeApi_(), location);
}

bool CLibusbBus::TakeChange()
{
    if (!hotplug_)
        return true;
    api_->HandleEvents(0);
    // The callbacks tell at once; the list is still taken again once a poll
    // interval has passed, in case the system announces nothing.
    const bool due = std::chrono::steady_clock::now() - lastScan_ >= kBusPollInterval;
    return std::exchange(changed_, false) || due;
}

void CLibusbBus::WaitForChange(std::chrono::milliseconds timeout)
{
    if (!hotplug_) {
        SleepFor(timeout);
        return;
    }
    // Events are handled in slices, so a callback that fires ends the wait.
    using Steady = std::chrono::steady_clock;
    const Steady::time_point end = Steady::now() + timeout;
    while (!changed_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Steady::now()).count();
        if (left <= 0)
            break;
        if (api_->HandleEvents(static_cast<unsigned>(left)) < 0)
            SleepFor(std::chrono::milliseconds(left)); // no events to wait on: wait out the interval
    }
}
