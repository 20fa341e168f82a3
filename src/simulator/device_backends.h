#pragma once
// The driver, the bus and the clock of a device choice. They are made here,
// beside the simulated logger, because this is the one place that sees both
// backends: the libusb one in usb/ and the simulated one in this folder.

#include "usb/device_choice.h"

#include <memory>
#include <string>

class Clock;
class LoggerBus;
class UsbDriver;

// The driver backend of the choice, every attached logger at its index: what
// the link sees before a logger has been chosen.
std::unique_ptr<UsbDriver> MakeUsbDriver(const DeviceChoice& choice);

// Every attached logger of the choice, for listing, choosing and watching.
std::unique_ptr<LoggerBus> MakeLoggerBus(const DeviceChoice& choice);

// The clock that stands for "now" when starting a logger: the computer's clock,
// or for a simulated logger its own virtual clock (so that moving it forward and
// starting a log agree). location names the chosen logger of a rack (a
// BusDevice's); without it a rack of simulated loggers uses the computer's clock.
std::unique_ptr<Clock> MakeDeviceClock(const DeviceChoice& choice, const std::string& location = {});
