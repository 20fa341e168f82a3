#pragma once
// The driver and the clock of a device choice. They are made here, beside the
// simulated logger, because this is the one place that sees both backends: the
// libusb one in usb/ and the simulated one in this folder.

#include "usb/device_choice.h"

#include <memory>

class Clock;
class UsbDriver;

// The driver backend of the choice.
std::unique_ptr<UsbDriver> MakeUsbDriver(const DeviceChoice& choice);

// The clock that stands for "now" when starting a logger: the computer's clock,
// or for a simulated logger its own virtual clock (so that moving it forward and
// starting a log agree).
std::unique_ptr<Clock> MakeDeviceClock(const DeviceChoice& choice);
