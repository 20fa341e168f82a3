#include "logger/messages.h"

#include <array>
#include <string>

namespace {

constexpr std::array kNumbered{
    &msg::BatteryCritical, &msg::BatteryLow, &msg::SensorError, &msg::CoDamagingExposure,
    &msg::SensorLifeInvalid, &msg::SensorLifeExceeded, &msg::CalPeriodInvalid, &msg::CalPeriodExceeded,
    &msg::NoLoggerFound, &msg::CommunicationError, &msg::LoggerReplaced, &msg::GraphProgramMissing,
    &msg::SetupStopsLogging, &msg::SetupStopsDelayedStart, &msg::SetupUndownloadedData, &msg::ConfirmStop,
    &msg::ConfirmStopDelayedStart, &msg::SetupStopsPushButtonStart,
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

std::string FillMessage(const Message& message, std::string_view argument)
{
    std::string text(message.Text);
    for (const std::string_view conversion : {"%s", "%d"}) {
        const std::size_t at = text.find(conversion);
        if (at != std::string::npos)
            return text.replace(at, conversion.size(), argument);
    }
    return text;
}
