#include "factory/factory_mode.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
    std::string Name;
    std::vector<std::string> Args;
    std::optional<std::string> Variable;
    bool Factory;
    std::vector<std::string> Left;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.Name << (c.Factory ? ": factory" : ": no factory"); }

class FactoryModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(FactoryModeTest, OnlyTheOptionOrTheVariableSetToOneOpenTheFactoryFunctions)
{
    const ModeCase& c = GetParam();
    std::vector<std::string> args = c.Args;
    const auto environment = [&c](const char* name) -> std::optional<std::string> {
        return std::string(name) == kFactoryVariable ? c.Variable : std::nullopt;
    };
    EXPECT_EQ(TakeFactoryOption(args, environment), c.Factory);
    EXPECT_EQ(args, c.Left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FactoryModeTest,
    ::testing::Values(ModeCase{"Neither", {"--device", "usb"}, std::nullopt, false, {"--device", "usb"}},
                      ModeCase{"Option", {"--factory", "--device", "usb"}, std::nullopt, true, {"--device", "usb"}},
                      ModeCase{"Variable", {}, "1", true, {}},
                      ModeCase{"VariableNotOne", {}, "yes", false, {}},
                      ModeCase{"VariableEmpty", {"x"}, "", false, {"x"}},
                      ModeCase{"LookAlikeOptionStays", {"--factory=1"}, std::nullopt, false, {"--factory=1"}}),
    [](const auto& param) { return param.param.Name; });

} // namespace
