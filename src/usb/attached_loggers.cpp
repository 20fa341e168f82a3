#include "usb/attached_loggers.h"

#include "logger/logger_types.h"
#include "logger/number_format.h"
#include "logger/prompter.h"
#include "usb/usb_driver.h"
#include "usb/usb_link.h"

namespace {

// The identity read is the program's own business: a logger that does not
// answer is listed as unusable, not announced in a message box.
class CQuietPrompter final : public Prompter {
public:
    MessageAnswer Ask(std::string_view, MessageIcon, MessageButtons) override { return MessageAnswer::Ok; }
};

} // namespace

LoggerState StateOf(const LoggerSettings& settings)
{
    if (!settings.IsLogging())
        return LoggerState::Stopped;
    if (settings.IsDelayedStartPending())
        return LoggerState::DelayedStart;
    if (settings.IsPushButtonPending())
        return LoggerState::WaitingForButton;
    return LoggerState::Logging;
}

std::string_view LoggerStateText(LoggerState state)
{
    switch (state) {
    case LoggerState::Logging:
        return "Logging";
    case LoggerState::DelayedStart:
        return "Delayed start";
    case LoggerState::WaitingForButton:
        return "Waiting for the button";
    case LoggerState::Stopped:
        break;
    }
    return "Stopped";
}

std::string_view AttachedLogger::Model() const { return ModelName(Settings.TypeCode()); }

std::string SerialText(std::uint32_t serialNumber) { return FormatZeroPadded(serialNumber, 9); }

AttachedLogger ReadAttachedLogger(LoggerBus& bus, const BusDevice& device, std::uint32_t index)
{
    AttachedLogger logger;
    logger.Index = index;
    logger.Location = device.Location;
    if (!device.Problem.empty()) {
        logger.Problem = device.Problem;
        return logger;
    }
    const std::unique_ptr<UsbDriver> driver = bus.Driver(device.Location);
    CUsbLink link(*driver);
    CQuietPrompter quiet;
    LoggerSettings settings;
    if (!link.ReadSettings(0, settings, quiet)) {
        logger.Problem = "does not answer";
        return logger;
    }
    logger.Settings = settings;
    logger.Usable = true;
    return logger;
}

bool ListAttachedLoggers(LoggerBus& bus, std::vector<AttachedLogger>& loggers, std::string& error)
{
    loggers.clear();
    std::vector<BusDevice> devices;
    if (!bus.Scan(devices, error))
        return false;
    for (std::uint32_t i = 0; i < devices.size(); ++i)
        loggers.push_back(ReadAttachedLogger(bus, devices[i], i));
    return true;
}
