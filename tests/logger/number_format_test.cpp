/*
 * Checks the locale-independent number helpers: fixed and scientific formatting, zero padding, and
 * parsing a number at the start of a string. Each is compared with fixed texts or with printf and
 * atof under the C locale.
 */
#include "logger/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

TEST(NumberFormat, MatchesPrintfInTheCLocale)
{
    // Values such as 0.05, 0.15 and 12345.675 have no exact binary form, so the rounding must
    // follow the stored double just as snprintf does.
    for (double v : {0.0, 0.05, 0.15, 0.25, 2.5, -1.25, 12345.675, 1e-7, 99.95, 1e20, -0.6}) {
        for (int decimals : {0, 1, 3}) {
            char expected[128];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
            EXPECT_EQ(FormatFixed(v, decimals), expected) << v << " " << decimals;
        }
    }
}

TEST(NumberFormat, ZeroCarriesNoSign)
{
    struct Case {
        double Value;
        int Decimals;
        const char* Text;
    };
    // Where printf would print "-0.0", any negative value that rounds to zero at the given
    // decimals loses its sign; -0.06 at one decimal rounds to -0.1 and keeps it.
    const Case cases[] = {{-0.0, 1, "0.0"},   {-0.0, 0, "0"},    {-0.04, 1, "0.0"}, {-0.4, 0, "0"},
                          {-0.004, 2, "0.00"}, {-1e-9, 3, "0.000"}, {-0.06, 1, "-0.1"}, {-0.0001, 4, "-0.0001"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.Value, c.Decimals), c.Text) << c.Value << " " << c.Decimals;
}

TEST(NumberFormat, ScientificHasThreeExponentDigits)
{
    // Six decimals and an exponent of at least three digits, even for zero.
    EXPECT_EQ(FormatScientific(1.0), "1.000000e+000");
    EXPECT_EQ(FormatScientific(-0.00004), "-4.000000e-005");
    EXPECT_EQ(FormatScientific(1.5e300), "1.500000e+300");
    EXPECT_EQ(FormatScientific(0.0), "0.000000e+000");
}

TEST(NumberFormat, ZeroPadding)
{
    EXPECT_EQ(FormatZeroPadded(42, 9), "000000042");
    // The width is a minimum, so a ten-digit value is not cut to nine.
    EXPECT_EQ(FormatZeroPadded(4294967295u, 9), "4294967295");
}

TEST(NumberFormat, LeadingNumberLikeAtof)
{
    struct Case {
        const char* Text;
        double Value;
    };
    // Leading spaces are skipped and parsing stops at the first character that cannot continue the
    // number. A comma is not a decimal point, so "3,5" gives 3, and text with no number gives 0.
    const Case cases[] = {{"12.5", 12.5}, {"  -0.3V", -0.3}, {"+7", 7}, {".25", 0.25}, {"1e2x", 100},
                          {"abc", 0},     {"", 0},           {"-", 0},  {"3,5", 3}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ParseLeadingNumber(c.Text), c.Value) << c.Text;

    // Beyond a double's range atof gives HUGE_VAL when the number is too large
    // and 0 when it is too small.
    for (const char* text : {"1e-400", "-1e-400", "0.5e-323x", "1e400", "-9e999", "1e99999999999999999999",
                             "1e-99999999999999999999", "120e-326", "0.001e311",
                             // Exponents at the ends of a 64-bit integer, where the sum
                             // of exponent and mantissa digits must not overflow.
                             "10e9223372036854775807", "10e9223372036854775806", "0.01e-9223372036854775808",
                             "999e9223372036854775807", "0.0e99999999999999999999"})
        EXPECT_EQ(ParseLeadingNumber(text), std::atof(text)) << text;
}

TEST(NumberFormat, IgnoresTheUserLocale)
{
    // The name is copied because setlocale may overwrite the buffer it returned on its next call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // The German locale writes decimals with a comma, so any dependence on the locale shows in all
    // three results.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/bootstrap generates de_DE.UTF-8";
    const std::string fixed = FormatFixed(1.5, 1);
    const std::string sci = FormatScientific(1.5);
    const double parsed = ParseLeadingNumber("2.75");
    // The locale is restored before the expectations, so the rest of the suite runs in the locale
    // it started with.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(fixed, "1.5");
    EXPECT_EQ(sci, "1.500000e+000");
    EXPECT_DOUBLE_EQ(parsed, 2.75);
}

} // namespace
