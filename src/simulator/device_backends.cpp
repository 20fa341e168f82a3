#include "simulator/device_backends.h"

#include "logger/system_clock.h"
#include "simulator/simulated_logger.h"
#include "usb/libusb_driver.h"

std::unique_ptr<UsbDriver> MakeUsbDriver(const DeviceChoice& choice)
{
    if (choice.Device == DeviceChoice::Kind::Simulated)
        return std::make_unique<CSimulatedLogger>(choice.SimulatedPath);
    return std::make_unique<CLibusbDriver>(choice.UsbIds);
}

std::unique_ptr<Clock> MakeDeviceClock(const DeviceChoice& choice)
{
    if (choice.Device == DeviceChoice::Kind::Simulated)
        return std::make_unique<CSimulatedClock>(choice.SimulatedPath);
    return std::make_unique<CSystemClock>();
}
