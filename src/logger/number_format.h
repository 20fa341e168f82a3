#pragma once
// Number texts that never depend on the user's locale: always a point as decimal
// separator, whatever LC_NUMERIC says. Files and computed texts use only these.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// printf "%.*f", except that a zero result never carries a sign.
std::string FormatFixed(double value, int decimals);
// printf "%e" with at least three exponent digits ("1.000000e+000").
std::string FormatScientific(double value);
// printf "%0*u": the number padded with zeros to at least width digits.
std::string FormatZeroPadded(std::uint64_t value, int width);
// The C library's text-to-number conversion as atof does it, without the locale:
// leading blanks skipped, the longest leading number taken, 0 when there is none.
double ParseLeadingNumber(std::string_view text);

// Bytes as lower-case hexadecimal, two digits a byte.
std::string ToHex(std::span<const std::uint8_t> bytes);
// The bytes of a hexadecimal text (either case); false when its length is odd or
// it holds anything but hexadecimal digits.
bool FromHex(std::string_view text, std::vector<std::uint8_t>& bytes);
