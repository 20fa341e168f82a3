#include "cli/vantrel_tool.h"

#include "factory_bench.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Result {
    int Code;
    std::string Out;
    std::string Err;
};

Result RunTool(std::vector<std::string> args)
{
    std::ostringstream out;
    std::ostringstream err;
    ToolContext context{out, err, [](const char*) -> std::optional<std::string> { return std::nullopt; }, false};
    const int code = RunVantrel(std::move(args), context);
    return {code, out.str(), err.str()};
}

class FactoryCommandTest : public ::testing::Test {
protected:
    Result Factory(const std::string& action)
    {
        return RunTool({"--device", "sim:" + bench.StatePath().string(), "factory", action});
    }
    CFactoryBench bench;
};

TEST_F(FactoryCommandTest, CheckPassesAHealthyLoggerAndFailsAProblem)
{
    bench.Attach(6, 4321);
    const Result healthy = Factory("check");
    EXPECT_EQ(healthy.Code, kExitOk) << healthy.Err;
    EXPECT_EQ(healthy.Out, "The calibration check finds nothing out of tolerance.\n");

    bench.Attach(130, 4321, [](LoggerSettings& s) {
        s.SetCalGain(4e-5f);
        s.SetCalOffset(0.005f);
    });
    const Result problem = Factory("check");
    EXPECT_EQ(problem.Code, kExitFailure);
    EXPECT_EQ(problem.Out, "WARNING:- CALIBRATION ERROR.\n\nCalculated linearization is out of specification.\n\nCal "
                           "Info:- M=4.000000e-005,C=5.000000e-003\n\nLogger could be used as VT-USB-I if Factory "
                           "Cal updated using this software.\n\n");
}

TEST_F(FactoryCommandTest, StatsPrintsTheReport)
{
    bench.Attach(8, 4321);
    const Result stats = Factory("stats");
    EXPECT_EQ(stats.Code, kExitOk) << stats.Err;
    EXPECT_EQ(stats.Out, "Logger Type Number = 8\n(Note:- This does not have to match the model "
                         "number)\n\nCalibration Info:-\nM = 3.665655e-005, C = -0.000000e+000\nLow Battery = "
                         "570\nSet Level 2 (1.57) = 42830\n");
}

TEST_F(FactoryCommandTest, MistakesAndMissingLoggersAreReported)
{
    EXPECT_EQ(Factory("calibrate").Code, kExitUsage);
    const Result missing = Factory("check");
    EXPECT_EQ(missing.Code, kExitFailure);
    EXPECT_FALSE(missing.Err.empty());
}

TEST_F(FactoryCommandTest, SimInputSetsAndTakesAwayTheReference)
{
    bench.Attach(6, 4321);
    const std::string path = bench.StatePath().string();
    EXPECT_EQ(RunTool({"sim", "input", path, "2.25"}).Code, kExitOk);
    EXPECT_NE(RunTool({"sim", "show", path}).Out.find("Reference input 2.250000\n"), std::string::npos);
    EXPECT_EQ(RunTool({"sim", "input", path, "2.25V"}).Code, kExitUsage);
    EXPECT_EQ(RunTool({"sim", "input", path, "none"}).Code, kExitOk);
    EXPECT_EQ(RunTool({"sim", "show", path}).Out.find("Reference input"), std::string::npos);
}

} // namespace
