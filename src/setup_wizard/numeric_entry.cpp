#include "setup_wizard/numeric_entry.h"

#include "logger/number_format.h"

namespace {

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

} // namespace

bool AcceptsNumericCharacter(std::string_view text, std::size_t caret, char32_t character, int decimals,
                             bool minusAllowed)
{
    const bool point = character == '.';
    const bool minus = character == '-';
    const bool candidate = character < 32 || IsDigit(character) || (minus && minusAllowed) || (point && decimals > 0);
    if (!candidate)
        return false;
    if (text.empty())
        return true;

    const std::size_t p = text.find('.');
    for (const char t : text) {
        if (point && (t == '.' || caret == 0))
            return false;
        if (minus && (t == '-' || caret != 0))
            return false;
        if (character == kBackspace)
            continue;
        if (p != std::string_view::npos) {
            if (caret > p + static_cast<std::size_t>(decimals))
                return false;
            const std::size_t after = text.size() - p - 1;
            if (p < caret && caret < text.size() && after >= static_cast<std::size_t>(decimals))
                return false;
        }
    }
    return true;
}

std::string FormatNumericText(double value, int decimals) { return FormatFixed(value, decimals); }

double ParseNumericText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const std::size_t begin = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(static_cast<unsigned char>(text[i])); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(static_cast<unsigned char>(text[i])); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0.0;
    // Only the plain decimal form: an exponent or a hexadecimal prefix that
    // the C library would read stays outside the number.
    return ParseLeadingNumber(text.substr(begin, i - begin));
}

void NumericField::Configure(double value, int decimals, bool minusAllowed, bool autoFormat)
{
    Decimals = decimals;
    MinusAllowed = minusAllowed;
    AutoFormat = autoFormat;
    Text = FormatNumericText(value, decimals);
}
