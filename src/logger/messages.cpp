#include "logger/messages.h"

#include <array>
#include <string>

namespace {

constexpr std::array kNumbered{
    &msg::BatteryCritical, &msg::BatteryLow, &msg::SensorError, &msg::CoDamagingExposure,
    &msg::SensorLifeInvalid, &msg::SensorLifeExceeded, &msg::CalPeriodInvalid, &msg::CalPeriodExceeded,
    &msg::NoLoggerFound, &msg::CommunicationError, &msg::LoggerReplaced,
};

} // namespace

const Message* FindMessage(int number)
{
    for (const Message* m : kNumbered)
        if (m->Number == number)
            return m;
    return nullptr;
}

MessageAnswer Prompter::Show(int number)
{
    const Message* m = FindMessage(number);
    if (m == nullptr)
        return Ask("Unknown message " + std::to_string(number), MessageIcon::Error, MessageButtons::Ok);
    return Show(*m);
}
