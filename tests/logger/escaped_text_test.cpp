// Text from outside shown safely: what a terminal or a report line could take
// for a control comes out written, everything else as it is.

#include "logger/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Name also names the generated test through the lambda at the end of the instantiation, so it
// must be unique and a valid identifier.
struct EscapeCase {
    const char* Name;
    std::string In;
    std::string Out;
};

class Escaped : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaped, WritesOutWhatCouldBeObeyed)
{
    EXPECT_EQ(EscapedText(GetParam().In), GetParam().Out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Escaped,
    ::testing::Values(
        EscapeCase{"Plain", "Cold room 4", "Cold room 4"},
        EscapeCase{"Utf8Kept", "K\xC3\xBChlraum \xE2\x82\xAC \xF0\x9F\x8C\xA1", "K\xC3\xBChlraum \xE2\x82\xAC \xF0\x9F\x8C\xA1"},
        EscapeCase{"LineBreaks", "one\ntwo\r\nthree\tfour", "one\\ntwo\\r\\nthree\\tfour"},
        EscapeCase{"Escape", "red\x1b[31m", "red\\x1b[31m"},
        EscapeCase{"Delete", std::string("a\x7F" "b"), "a\\x7fb"},
        EscapeCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
        EscapeCase{"Backslash", "C:\\x1b", "C:\\\\x1b"},
        EscapeCase{"C1Control", "a\xC2\x9B" "31m", "a\\u009b31m"},
        EscapeCase{"NoBreakSpaceKept", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        EscapeCase{"NotUtf8", "caf\xE9", "caf\\xe9"},
        EscapeCase{"CutShort", "\xE2\x82", "\\xe2\\x82"},
        EscapeCase{"Overlong", "\xC0\xAF", "\\xc0\\xaf"},
        EscapeCase{"Surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"}),
    [](const ::testing::TestParamInfo<EscapeCase>& p) { return std::string(p.param.Name); });

} // namespace
