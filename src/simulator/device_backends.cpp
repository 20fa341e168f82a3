#include "simulator/device_backends.h"

#include "logger/system_clock.h"
#include "simulator/sim_rack.h"
#include "simulator/simulated_logger.h"
#include "usb/bus_driver.h"
#include "usb/libusb_bus.h"
#include "usb/libusb_driver.h"

namespace {

bool IsRack(const DeviceChoice& choice)
{
    std::error_code ec;
    return choice.Device == DeviceChoice::Kind::Simulated && std::filesystem::is_directory(choice.SimulatedPath, ec);
}

} // namespace

std::unique_ptr<UsbDriver> MakeUsbDriver(const DeviceChoice& choice)
{
    if (IsRack(choice))
        return std::make_unique<CLoggerBusDriver>(std::make_unique<CSimulatedRack>(choice.SimulatedPath));
    if (choice.Device == DeviceChoice::Kind::Simulated)
        return std::make_unique<CSimulatedLogger>(choice.SimulatedPath);
    return std::make_unique<CLibusbDriver>(choice.UsbIds);
}

std::unique_ptr<LoggerBus> MakeLoggerBus(const DeviceChoice& choice)
{
    if (choice.Device == DeviceChoice::Kind::Simulated)
        return std::make_unique<CSimulatedRack>(choice.SimulatedPath);
    return std::make_unique<CLibusbBus>(choice.UsbIds);
}

std::unique_ptr<Clock> MakeDeviceClock(const DeviceChoice& choice, const std::string& location)
{
    if (choice.Device == DeviceChoice::Kind::Simulated && !location.empty())
        return std::make_unique<CSimulatedClock>(std::filesystem::path(location));
    if (choice.Device == DeviceChoice::Kind::Simulated && !IsRack(choice))
        return std::make_unique<CSimulatedClock>(choice.SimulatedPath);
    return std::make_unique<CSystemClock>();
}
