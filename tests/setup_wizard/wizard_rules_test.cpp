// The wizard's plain rules: name check, routes, numeric entry, level and rate lists.

#include "logger/logger.h"
#include "logger/logger_settings.h"
#include "logger/logger_types.h"
#include "logger/messages.h"
#include "setup_wizard/level_lists.h"
#include "setup_wizard/name_check.h"
#include "setup_wizard/numeric_entry.h"
#include "setup_wizard/rate_lists.h"
#include "setup_wizard/wizard_routes.h"
#include "setup_wizard/wizard_session.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace wizard_page;

// Name check ------------------------------------------------------------------

struct NameCase {
    std::string Typed;
    NameCheckOutcome Outcome;
    std::string Stored; // for accepted names
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.Typed << '"'; }

class NameCheckTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameCheckTest, GivesTheOutcomeOfTheFirstFailingStep)
{
    const NameCase& c = GetParam();
    const NameCheckResult r = CheckLoggerName(c.Typed);
    EXPECT_EQ(r.Outcome, c.Outcome);
    if (c.Outcome == NameCheckOutcome::Accepted) {
        EXPECT_EQ(r.Name, c.Stored);
    }
}

using enum NameCheckOutcome;

INSTANTIATE_TEST_SUITE_P(Names, NameCheckTest,
    ::testing::Values(NameCase{"", Empty, ""}, NameCase{"    ", Empty, ""}, NameCase{"   Tank 1", Accepted, "Tank 1"},
                      NameCase{"Tank 1   ", Accepted, "Tank 1   "}, NameCase{"ABCDEFGHIJKLMNO", Accepted, "ABCDEFGHIJKLMNO"},
                      NameCase{"ABCDEFGHIJKLMNOP", TooLong, ""},
                      NameCase{" ABCDEFGHIJKLMNO", Accepted, "ABCDEFGHIJKLMNO"},
                      // Length is checked before the characters.
                      NameCase{"ABCDEFGHIJKLMN%P", TooLong, ""}, NameCase{"Room(2)", UnsupportedCharacter, ""},
                      NameCase{"A.B", UnsupportedCharacter, ""}, NameCase{"50%", UnsupportedCharacter, ""},
                      NameCase{"Room-2", Accepted, "Room-2"}, NameCase{"Room_2", Accepted, "Room_2"},
                      NameCase{"Room#2", Accepted, "Room#2"},
                      // Only the blank is removed in front; a tab is a character like any other.
                      NameCase{"\tTank", Accepted, "\tTank"}, NameCase{"Caf\xE9", Accepted, "Caf\xE9"}));

TEST(NameCheck, RefusesEachOfTheFifteenCharacters)
{
    for (const char c : std::string("\"%&*,./:<>?\\|()")) {
        SCOPED_TRACE(c);
        EXPECT_EQ(CheckLoggerName(std::string("Tank") + c).Outcome, UnsupportedCharacter);
    }
}

TEST(NameCheck, ARefusedNameIsReportedAndNothingIsStored)
{
    struct Case {
        std::string Typed;
        const Message& Shown;
    };
    for (const Case& c : {Case{"  ", msg::NameEmpty}, Case{"A very long name!", msg::NameTooLong},
                          Case{"a/b", msg::NameUnsupportedCharacter}}) {
        LoggerSettings s;
        s.SetLoggerName("Old");
        CScriptedPrompter prompter;
        EXPECT_FALSE(StoreCheckedName(c.Typed, s, prompter));
        EXPECT_EQ(s.GetLoggerName(), "Old");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{std::string(c.Shown.Text)});
    }
    LoggerSettings s;
    CScriptedPrompter prompter;
    EXPECT_TRUE(StoreCheckedName("   Tank 1 ", s, prompter));
    EXPECT_EQ(s.GetLoggerName(), "Tank 1 ");
    EXPECT_TRUE(prompter.shown.empty());
}

// Routes ----------------------------------------------------------------------

struct RouteCase {
    int Type;
    std::vector<int> Pages;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << "type " << c.Type; }

class RouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteTest, NextWalksTheRouteFromTheFirstPageAndBackWalksItReturning)
{
    const RouteCase& c = GetParam();
    const std::span<const int> route = SetupRoute(c.Type);
    EXPECT_EQ(std::vector<int>(route.begin(), route.end()), c.Pages);
    EXPECT_EQ(route.front(), FirstSetupPage(c.Type));
    for (std::size_t i = 0; i + 1 < c.Pages.size(); ++i)
        EXPECT_EQ(NextSetupPage(c.Type, c.Pages[i]), c.Pages[i + 1]);
    EXPECT_EQ(NextSetupPage(c.Type, Summary), MainMenu);
    EXPECT_FALSE(HasBackButton(c.Type, c.Pages.front()));
    EXPECT_FALSE(HasBackButton(c.Type, Summary));
}

INSTANTIATE_TEST_SUITE_P(Types, RouteTest,
    ::testing::Values(RouteCase{1, {Name, Alarms, Start, Summary}}, RouteCase{2, {Name, Alarms, Start, Summary}},
                      RouteCase{3, {Name, Alarms, RhAlarms, Start, Summary}},
                      RouteCase{12, {Name, Lcd, Alarms, RhAlarms, PushToStart, Summary}},
                      RouteCase{13, {Name, StorageMode, Alarms, RhAlarms, Start, Summary}},
                      RouteCase{8, {LiteName, LiteAlarms, Start, Summary}},
                      RouteCase{9, {CoDisclaimer, CoName, CoAlarms, Start, Summary}},
                      RouteCase{11, {CoDisclaimer, CoName, CoAlarms, Start, Summary}},
                      RouteCase{10, {TcName, VoltageAlarms, Start, Summary}}, RouteCase{4, {VoltageName, Summary}},
                      RouteCase{5, {VoltageName, Summary}}, RouteCase{6, {VoltageName, Summary}},
                      RouteCase{7, {VoltageName, Summary}}, RouteCase{130, {VoltageName, Summary}},
                      RouteCase{0, {Name, Alarms, Start, Summary}}, RouteCase{99, {Name, Alarms, Start, Summary}}));

TEST(Routes, BackLeadsWhereTheBackTableSays)
{
    struct Case {
        int Type, Page, Back;
    };
    const Case cases[] = {
        {9, CoName, CoDisclaimer}, {12, Lcd, Name},          {13, StorageMode, Name}, {12, Alarms, Lcd},
        {13, Alarms, StorageMode}, {1, Alarms, Name},        {3, Alarms, Name},       {3, RhAlarms, Alarms},
        {8, LiteAlarms, LiteName}, {11, CoAlarms, CoName},   {10, VoltageAlarms, TcName}, {1, Start, Alarms},
        {3, Start, RhAlarms},      {13, Start, RhAlarms},    {8, Start, LiteAlarms},  {9, Start, CoAlarms},
        {10, Start, VoltageAlarms}, {12, PushToStart, RhAlarms},
        // No "< Back" on a first page.
        {1, Name, MainMenu},       {8, LiteName, MainMenu},  {10, TcName, MainMenu},  {4, VoltageName, MainMenu},
        {9, CoDisclaimer, MainMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.Type << " page " << c.Page);
        EXPECT_EQ(PreviousSetupPage(c.Type, c.Page), c.Back);
    }
}

TEST(Routes, OnlyTheTemperatureAndHumidityListPagesSaveOnBack)
{
    for (int page = 0; page < 20; ++page)
        EXPECT_EQ(BackSavesPage(page), page == Alarms || page == RhAlarms) << page;
}

// Numeric entry ---------------------------------------------------------------

struct FilterCase {
    std::string Text;
    std::size_t Caret;
    char32_t Typed;
    int Decimals;
    bool MinusAllowed;
    bool Accepted;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << '"' << c.Text << "\" caret " << c.Caret << " char " << static_cast<unsigned>(c.Typed) << " decimals "
        << c.Decimals << (c.MinusAllowed ? "" : " no minus");
}

class NumericFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NumericFilterTest, AcceptsOrRejects)
{
    const FilterCase& c = GetParam();
    EXPECT_EQ(AcceptsNumericCharacter(c.Text, c.Caret, c.Typed, c.Decimals, c.MinusAllowed), c.Accepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumericFilterTest,
    ::testing::Values(
        // Digits up to the decimals, then no more after the point.
        FilterCase{"1.23", 4, '4', 2, true, false}, FilterCase{"1.23", 0, '9', 2, true, true},
        FilterCase{"1.23", 2, '5', 2, true, false}, FilterCase{"1.2", 2, '5', 2, true, true},
        FilterCase{"1.2", 3, '3', 2, true, true},
        // The point: never with decimals 0, once only, never at the start of a text.
        FilterCase{"", 0, '.', 0, true, false}, FilterCase{"1", 1, '.', 0, true, false},
        FilterCase{"12", 0, '.', 2, true, false}, FilterCase{"", 0, '.', 2, true, true},
        FilterCase{"1.2", 3, '.', 2, true, false}, FilterCase{"12", 1, '.', 2, true, true},
        // The minus: only when allowed, only at the start, only once.
        FilterCase{"", 0, '-', 2, false, false}, FilterCase{"12", 1, '-', 2, true, false},
        FilterCase{"12", 0, '-', 2, true, true}, FilterCase{"-12", 0, '-', 2, true, false},
        // Backspace always; other control characters not beyond the decimals.
        FilterCase{"1.23", 4, kBackspace, 2, true, true}, FilterCase{"1.234", 5, kBackspace, 2, true, true},
        FilterCase{"1.23", 4, 1, 2, true, false}, FilterCase{"1.23", 1, 3, 2, true, true},
        // Anything else never.
        FilterCase{"", 0, 'a', 2, true, false}, FilterCase{"1", 1, ' ', 2, true, false},
        FilterCase{"1", 1, '+', 2, true, false}, FilterCase{"1", 1, 'e', 2, true, false},
        FilterCase{"1", 1, U'\u0661', 2, true, false}, FilterCase{"", 0, '7', 0, false, true}));

TEST(NumericEntry, TypingBuildsTheTextTheFilterAllows)
{
    std::string text;
    std::size_t caret = 0;
    auto type = [&](char c) {
        if (!AcceptsNumericCharacter(text, caret, static_cast<char32_t>(c), 2, true))
            return false;
        text.insert(caret++, 1, c);
        return true;
    };
    for (const char c : std::string("1.23"))
        EXPECT_TRUE(type(c)) << c;
    EXPECT_FALSE(type('4'));
    caret = 0;
    EXPECT_TRUE(type('9'));
    EXPECT_EQ(text, "91.23");
}

TEST(NumericEntry, ReadsTheLeadingNumberOnly)
{
    const std::pair<const char*, double> cases[] = {
        {"12", 12},   {"12abc", 12},  {"-1.5x", -1.5}, {"abc", 0},  {"", 0},    {"-", 0}, {".", 0},
        {".5", 0.5},  {"  7", 7},     {"+3", 3},       {"1e3", 1},  {"0x10", 0}, {"1.2.3", 1.2},
        {"-0.125", -0.125}, {"inf", 0}, {"nan", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(ParseNumericText(text), value) << text;
}

TEST(NumericEntry, FormatsWithTheDecimalsAndReformatsWhatItReads)
{
    EXPECT_EQ(FormatNumericText(12, 1), "12.0");
    EXPECT_EQ(FormatNumericText(-0.125, 3), "-0.125");
    EXPECT_EQ(FormatNumericText(50, 0), "50");
    EXPECT_EQ(FormatNumericText(0, 2), "0.00");

    NumericField field;
    EXPECT_EQ(field.Text, "0.00");
    field.Configure(12, 1, true, true);
    EXPECT_EQ(field.Text, "12.0");
    field.Text = "12";
    EXPECT_EQ(field.FormattedText(), "12.0");
    field.Text = "pasted";
    EXPECT_EQ(field.Value(), 0.0);
    EXPECT_EQ(field.FormattedText(), "0.0");
}

// Level lists -----------------------------------------------------------------

struct ListCase {
    const char* Name;
    LevelList List;
    int Count;
    std::string First, Last;
};

TEST(LevelLists, HaveTheirRowsTopDown)
{
    const ListCase cases[] = {
        {"alarms C", TemperatureLevelList(false), 256, "87.5 \xB0" "C", "-40.0 \xB0" "C"},
        {"alarms F", TemperatureLevelList(true), 230, "189 \xB0" "F", "-40 \xB0" "F"},
        {"lite C", LiteLevelList(false), 61, "50 \xB0" "C", "-10 \xB0" "C"},
        {"lite F", LiteLevelList(true), 55, "122 \xB0" "F", "14 \xB0" "F"},
        {"humidity", HumidityLevelList(), 201, "100.0 %", "0.0 %"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> rows = c.List.RowTexts();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.Count));
        EXPECT_EQ(rows.front(), c.First);
        EXPECT_EQ(rows.back(), c.Last);
        // Every row's value finds its own row again.
        for (int r = 0; r < c.Count; ++r)
            ASSERT_EQ(c.List.RowOfValue(c.List.ValueOfRow(r)), r) << r;
    }
}

TEST(LevelLists, AValueFindsTheNearestRowInsideTheRangeWithHalvesAwayFromZero)
{
    struct Case {
        const char* Name;
        LevelList List;
        double Value;
        std::string Row;
    };
    const Case cases[] = {
        {"above the top", TemperatureLevelList(false), 100.0, "87.5 \xB0" "C"},
        {"below the bottom", TemperatureLevelList(false), -45.0, "-40.0 \xB0" "C"},
        {"a quarter up", TemperatureLevelList(false), 25.25, "25.5 \xB0" "C"},
        {"a quarter below zero", TemperatureLevelList(false), -0.25, "-0.5 \xB0" "C"},
        {"just under a half", TemperatureLevelList(false), 25.24, "25.0 \xB0" "C"},
        {"fahrenheit half", TemperatureLevelList(true), 70.5, "71 \xB0" "F"},
        {"lite odd fahrenheit", LiteLevelList(true), 71.0, "72 \xB0" "F"},
        {"lite odd fahrenheit below", LiteLevelList(true), 69.0, "70 \xB0" "F"},
        {"lite fahrenheit top", LiteLevelList(true), 130.0, "122 \xB0" "F"},
        {"lite celsius", LiteLevelList(false), -9.5, "-10 \xB0" "C"},
        {"lite celsius bottom", LiteLevelList(false), -20.0, "-10 \xB0" "C"},
        {"humidity raw 131", HumidityLevelList(), CLogger::RhFromRaw(131), "65.5 %"},
        {"humidity above", HumidityLevelList(), 127.5, "100.0 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.List.RowTexts()[static_cast<std::size_t>(c.List.RowOfValue(c.Value))], c.Row);
    }
    EXPECT_EQ(CLogger::RhToRaw(HumidityLevelList().ValueOfRow(HumidityLevelList().RowOfValue(65.5))), 131);
}

// Rate lists ------------------------------------------------------------------

TEST(RateLists, AnIntervalNotInTheListSelectsThePagesDefaultRow)
{
    EXPECT_EQ(RateRowOf(NameRateList(), 20, 0), 0);
    EXPECT_EQ(RateRowOf(TcNameRateList(), 20, 1), 1);
    EXPECT_EQ(RateRowOf(NameRateList(), 43200, 0), 6);
    EXPECT_EQ(RateSecondsOf(NameRateList(), -1, 10), 10);
    EXPECT_EQ(RateSecondsOf(NameRateList(), 7, 10), 10);
    EXPECT_EQ(RateSecondsOf(PressureRateList(), 0, 10), 1);
    EXPECT_EQ(RateTexts(CoNameRateList()),
              (std::vector<std::string>{"10 Sec (3 Days)", "30 Sec (11 Days)", "1 Min (22 Days)", "5 Min (3 Mths)"}));
}

} // namespace
