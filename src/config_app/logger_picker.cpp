#include "config_app/logger_picker.h"

#include "config_app/logger_chooser_dialog.h"
#include "logger/prompter.h"
#include "usb/chosen_driver.h"
#include "usb/logger_bus.h"
#include "usb/pick_logger.h"

#include <algorithm>
#include <cctype>
#include <vector>

CLoggerPicker::CLoggerPicker(LoggerBus& bus, CChosenLoggerDriver& driver, DriverSource wholeBus,
                             LoggerChooserDialog& chooser, Prompter& prompter, LoggerSelector selector)
    : bus_(bus), driver_(driver), wholeBus_(std::move(wholeBus)), chooser_(chooser), prompter_(prompter),
      selector_(std::move(selector))
{
}

void CLoggerPicker::UseWholeBus()
{
    // A driver of one logger counts nothing once that logger has gone, while
    // the whole bus finds whichever logger is now attached, as ever.
    if (!wholeBusInUse_) {
        driver_.Choose(wholeBus_());
        wholeBusInUse_ = true;
    }
    location_.clear();
    if (onChosen_)
        onChosen_(location_);
}

void CLoggerPicker::Use(const std::string& location)
{
    driver_.Choose(bus_.Driver(location));
    wholeBusInUse_ = false;
    location_ = location;
    if (onChosen_)
        onChosen_(location_);
}

void CLoggerPicker::KeepToFirstAttached()
{
    if (!wholeBusInUse_)
        return;
    std::vector<BusDevice> devices;
    std::string error;
    // Nothing listed: the command's own search says so.
    if (!bus_.Scan(devices, error) || devices.empty())
        return;
    // The clock stays the one the command began with.
    driver_.Choose(bus_.Driver(devices.front().Location));
    wholeBusInUse_ = false;
    location_ = devices.front().Location;
}

void CLoggerPicker::NameTaskLogger(const std::vector<AttachedLogger>& attached, const std::string& location)
{
    if (attached.size() < 2)
        return;
    for (const AttachedLogger& logger : attached)
        if (logger.Location == location && logger.Usable)
            taskLogger_ = logger;
}

bool CLoggerPicker::ResolveIndex(std::string& error)
{
    if (!selector_.Index)
        return true;
    std::vector<AttachedLogger> loggers;
    if (!ListAttachedLoggers(bus_, loggers, error))
        return false;
    const std::uint32_t index = *selector_.Index;
    if (index >= loggers.size()) {
        error = "no logger at index " + std::to_string(index) + " (" + std::to_string(loggers.size()) +
                (loggers.size() == 1 ? " is" : " are") + " attached)";
        return false;
    }
    const AttachedLogger& at = loggers[index];
    if (!at.Usable) {
        error = "the logger at index " + std::to_string(index) + " cannot be used: " + at.Problem;
        return false;
    }
    const auto sameSerial = std::ranges::count_if(
        loggers, [&at](const AttachedLogger& l) { return l.Usable && l.SerialNumber() == at.SerialNumber(); });
    selector_.Index.reset();
    if (sameSerial == 1)
        selector_.Serial = at.SerialNumber();
    else
        selector_.Location = at.Location;
    return true;
}

bool CLoggerPicker::ChooseForCommand()
{
    taskLogger_.reset();
    if (!selector_.Location.empty()) {
        // Kept to where the logger was attached at the start: gone from
        // there, it counts no device and the command says it found no logger.
        std::vector<AttachedLogger> attached;
        std::string error;
        if (ListAttachedLoggers(bus_, attached, error))
            NameTaskLogger(attached, selector_.Location);
        Use(selector_.Location);
        return true;
    }
    PickedLogger pick = PickLogger(bus_, selector_);
    switch (pick.Outcome) {
    case PickOutcome::NoneAttached:
        if (!pick.Error.empty())
            break;
        // The command's own search says that no logger is attached.
        UseWholeBus();
        return true;
    case PickOutcome::Chosen:
        if (selector_.Given()) {
            Use(pick.Location);
            NameTaskLogger(pick.Attached, pick.Location);
        } else {
            UseWholeBus();
        }
        return true;
    case PickOutcome::ChoiceNeeded: {
        const std::optional<std::size_t> chosen = chooser_.Choose(pick.Attached);
        if (!chosen || *chosen >= pick.Attached.size() || !pick.Attached[*chosen].Usable)
            return false;
        // Unplugged since the list was read, the chosen logger counts no
        // device and the command says it found no logger.
        Use(pick.Attached[*chosen].Location);
        NameTaskLogger(pick.Attached, pick.Attached[*chosen].Location);
        return true;
    }
    case PickOutcome::NotAttached:
    case PickOutcome::Ambiguous:
    case PickOutcome::BusError:
        break;
    }
    std::string text = pick.Error;
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    prompter_.Ask(text + ".", MessageIcon::Warning, MessageButtons::Ok);
    return false;
}
