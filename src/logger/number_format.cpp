#include "logger/number_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

std::string FormatFixed(double value, int decimals)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Doubles reach 1e308; with the decimals that fits in 400 characters.
    std::array<char, 400> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed,
                                      decimals < 0 ? 6 : decimals);
    if (result.ec != std::errc{})
        return {};
    // A value that rounds to zero from below (or a negative zero) would keep its
    // sign, "-0.0", where a reading or a level is simply zero.
    const char* digits = text.data() + 1;
    const char* end = result.ptr;
    if (text[0] == '-' && std::all_of(digits, end, [](char c) { return c == '0' || c == '.'; }))
        return std::string(digits, end);
    return std::string(text.data(), result.ptr);
}

std::string FormatScientific(double value)
{
    if (!std::isfinite(value))
        return FormatFixed(value, 6);
    std::array<char, 64> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, 6);
    if (result.ec != std::errc{})
        return {};
    std::string s(text.data(), result.ptr);
    // to_chars writes at least two exponent digits; widen the exponent to three.
    const std::size_t e = s.find('e');
    const std::size_t digits = s.size() - (e + 2);
    if (digits < 3)
        s.insert(e + 2, std::string(3 - digits, '0'));
    return s;
}

std::string FormatZeroPadded(std::uint64_t value, int width)
{
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

namespace {

// atof's answer for a number outside a double's range: HUGE_VAL when it is too
// large, 0 when it is too small. Which one follows from the decimal exponent of
// its first significant digit.
double OutOfRangeValue(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos)
        return 0.0; // zero stays zero whatever its exponent
    long long magnitude = first < point ? static_cast<long long>(point - first) - 1
                                        : -static_cast<long long>(first - point);
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = digits.starts_with('-');
        if (negative || digits.starts_with('+'))
            digits.remove_prefix(1);
        // Any exponent beyond this outweighs every mantissa a text can hold, so
        // capping it keeps the sum below from overflowing without changing its sign.
        constexpr long long kDecisiveExponent = 1'000'000'000'000'000LL;
        long long exponent = 0;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc{})
            exponent = kDecisiveExponent;
        exponent = std::min(exponent, kDecisiveExponent);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude < 0 ? 0.0 : HUGE_VAL;
}

} // namespace

double ParseLeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes neither a sign of its own after ours nor infinities we don't
    // want from a scaling text: accept only digits, a point and an exponent here.
    if (i >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    if (result.ec == std::errc::result_out_of_range)
        value = OutOfRangeValue(text.substr(i, static_cast<std::size_t>(result.ptr - (text.data() + i))));
    return negative ? -value : value;
}

std::string ToHex(std::span<const std::uint8_t> bytes)
{
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool FromHex(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexValue(text[i]);
        const int lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return true;
}
