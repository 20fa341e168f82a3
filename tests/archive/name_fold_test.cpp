// Logger names without regard to case: every case pair of code page 1252 and
// nothing else, so the same names match on every store.

#include "archive/name_fold.h"

#include <gtest/gtest.h>

namespace {

struct FoldCase {
    const char* Name;
    std::string Text;
    std::string Folded;
};

class FoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTest, FoldsTheLettersOfCodePage1252Only)
{
    EXPECT_EQ(FoldedName(GetParam().Text), GetParam().Folded);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FoldTest,
    ::testing::Values(
        FoldCase{"Ascii", "Freezer 1_A", "freezer 1_a"},
        FoldCase{"Latin1Letters", "\xC3\x80\xC3\x89\xC3\x96\xC3\x98\xC3\x9E", "\xC3\xA0\xC3\xA9\xC3\xB6\xC3\xB8\xC3\xBE"}, // ÀÉÖØÞ
        FoldCase{"MultiplicationSignIsNoLetter", "2\xC3\x97" "3", "2\xC3\x97" "3"},                                 // ×, not ÷
        FoldCase{"SharpSAndMicroStay", "\xC3\x9F\xC2\xB5", "\xC3\x9F\xC2\xB5"},                                   // ßµ
        FoldCase{"PairsBeyondLatin1", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF"},    // ŠŒŽŸ
        FoldCase{"OtherScriptsStay", "\xCE\x94\xD0\x96", "\xCE\x94\xD0\x96"},                                     // ΔЖ
        FoldCase{"EuroSignStays", "\xE2\x82\xAC" "A", "\xE2\x82\xAC" "a"},                                        // €A
        FoldCase{"BytesThatAreNoUtf8Stay", "\xC4" "A\xFF\xC3", "\xC4" "a\xFF\xC3"}),
    [](const ::testing::TestParamInfo<FoldCase>& p) { return std::string(p.param.Name); });

TEST(NameContains, IgnoresCaseNotAccents)
{
    EXPECT_TRUE(NameContains("K\xC3\xBChlraum 2", "K\xC3\x9CHL"));
    EXPECT_TRUE(NameContains("Freezer", ""));
    EXPECT_FALSE(NameContains("K\xC3\xBChlraum", "kuhl"));
    EXPECT_EQ(NameLength("K\xC3\xBChl"), 4u);
}

} // namespace
