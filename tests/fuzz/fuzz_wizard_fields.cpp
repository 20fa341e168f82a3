// The wizard's text fields as the page logic takes them: the logger name check
// and the numeric entry field's filter, formatting and reading back. Any text
// and any keystroke must give an answer, never a crash, and a name accepted
// must be one the settings block stores whole.

#include "fuzz_support.h"
#include "logger/logger_settings.h"
#include "setup_wizard/name_check.h"
#include "setup_wizard/numeric_entry.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider in(bytes, size);
    const int decimals = in.ConsumeIntegralInRange(0, 6);
    const bool minusAllowed = in.ConsumeBool();
    const auto character = in.ConsumeIntegral<char32_t>();
    const std::string text = in.ConsumeRandomLengthString(64);
    const std::size_t caret = in.ConsumeIntegralInRange<std::size_t>(0, text.size() + 2);

    static_cast<void>(AcceptsNumericCharacter(text, caret, character, decimals, minusAllowed));
    static_cast<void>(AcceptsNumericCharacter(text, caret, kBackspace, decimals, minusAllowed));

    NumericField field;
    field.Configure(ParseNumericText(text), decimals, minusAllowed, in.ConsumeBool());
    field.Text = text;
    const std::string formatted = field.FormattedText();
    FUZZ_CHECK(!formatted.empty());
    // What the field shows reads back as the value it stands for.
    const double value = field.Value();
    if (std::isfinite(value) && std::fabs(value) < 1e12)
        FUZZ_CHECK(std::fabs(ParseNumericText(formatted) - value) <= std::pow(10.0, -decimals));

    const std::string name = in.ConsumeRemainingBytesAsString();
    const NameCheckResult checked = CheckLoggerName(name);
    if (checked.Outcome == NameCheckOutcome::Accepted) {
        FUZZ_CHECK(!checked.Name.empty() && checked.Name.size() <= 15);
        FUZZ_CHECK(checked.Name.find_first_of("\"%&*,./:<>?\\|()") == std::string::npos);
        LoggerSettings settings;
        CCountingPrompter prompter;
        FUZZ_CHECK(StoreCheckedName(name, settings, prompter));
        FUZZ_CHECK(prompter.Shown == 0);
        FUZZ_CHECK(settings.GetLoggerName() == checked.Name || checked.Name.find('\0') != std::string::npos);
    } else {
        FUZZ_CHECK(NameCheckMessage(checked.Outcome) != nullptr);
    }
    return 0;
}
