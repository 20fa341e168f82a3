#include "setup_wizard/name_check.h"

#include "logger/logger_settings.h"
#include "logger/messages.h"

namespace {

constexpr std::size_t kMaxNameLength = 15;
constexpr std::string_view kUnsupported = "\"%&*,./:<>?\\|()";

} // namespace

NameCheckResult CheckLoggerName(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    const std::string_view name = first == std::string_view::npos ? std::string_view{} : text.substr(first);
    NameCheckResult result{NameCheckOutcome::Accepted, std::string(name)};
    if (name.empty())
        result.Outcome = NameCheckOutcome::Empty;
    else if (name.size() > kMaxNameLength)
        result.Outcome = NameCheckOutcome::TooLong;
    else if (name.find_first_of(kUnsupported) != std::string_view::npos)
        result.Outcome = NameCheckOutcome::UnsupportedCharacter;
    return result;
}

const Message* NameCheckMessage(NameCheckOutcome outcome)
{
    switch (outcome) {
    case NameCheckOutcome::Empty:
        return &msg::NameEmpty;
    case NameCheckOutcome::TooLong:
        return &msg::NameTooLong;
    case NameCheckOutcome::UnsupportedCharacter:
        return &msg::NameUnsupportedCharacter;
    case NameCheckOutcome::Accepted:
        break;
    }
    return nullptr;
}

bool StoreCheckedName(std::string_view text, LoggerSettings& settings, Prompter& prompter)
{
    const NameCheckResult result = CheckLoggerName(text);
    if (const Message* message = NameCheckMessage(result.Outcome)) {
        prompter.Show(*message);
        return false;
    }
    settings.SetLoggerName(result.Name);
    return true;
}
