/*
 * Runs the command-line tool's "factory" and "sim" commands against a bench's simulated logger and
 * checks exit codes and printed text. RunTool captures standard output and error in strings and
 * gives the tool an empty environment. The Factory helper points "--device" at the bench's state
 * file, so a test calls Attach before it to put a logger there; a later Attach replaces that
 * logger for the following commands.
 */
#include "cli/vantrel_tool.h"

#include "factory_bench.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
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
    ToolContext context{out, err};
    // No environment variable can reach the tool, so the results depend only on the arguments.
    context.Environment = [](const char*) -> std::optional<std::string> { return std::nullopt; };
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

    // Type 130 with the gain and offset it is given here is expected to fail the check with a
    // linearization warning.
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

// Every type, with the calibration it leaves the factory with, never
// calibrated (the default offset, which ends the check's text with its "Cal
// Info"), and with a battery threshold out of tolerance: each line the tool
// prints ends with a newline.
TEST_F(FactoryCommandTest, EveryCheckAndReportEndsItsLastLine)
{
    // The first variant changes nothing, the second sets the offset to the never-calibrated
    // default, and the third sets a battery threshold out of tolerance.
    const std::function<void(LoggerSettings&)> variants[] = {
        {},
        [](LoggerSettings& s) { s.SetCalOffset(std::bit_cast<float>(std::uint32_t{0xBA6A71BD})); },
        [](LoggerSettings& s) { s.SetBatteryLowThreshold(400); },
    };
    // Fourteen types times three variants times two actions, each run against a freshly attached
    // logger.
    for (const int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 130}) {
        for (std::size_t v = 0; v < std::size(variants); ++v) {
            bench.Attach(type, 4321, variants[v]);
            for (const char* action : {"check", "stats"}) {
                const Result r = Factory(action);
                const std::string where = "type " + std::to_string(type) + ", variant " + std::to_string(v) + ", " + action;
                ASSERT_FALSE(r.Out.empty()) << where;
                EXPECT_EQ(r.Out.back(), '\n') << where << ":\n" << r.Out;
                // Standard error may stay empty, but if anything is printed there it must end with
                // a newline.
                EXPECT_TRUE(r.Err.empty() || r.Err.back() == '\n') << where << ":\n" << r.Err;
            }
        }
    }
    // The never-calibrated type 5 logger's check: its text, then the line's end.
    bench.Attach(5, 4321, variants[1]);
    const Result check = Factory("check");
    EXPECT_EQ(check.Code, kExitFailure);
    EXPECT_TRUE(check.Out.ends_with("Has Default C Value.\n\nCal Info:- M=3.760530e-005,C=-8.943340e-004\n"))
        << check.Out;
}

TEST_F(FactoryCommandTest, MistakesAndMissingLoggersAreReported)
{
    // An action that is not one of the tool's factory actions is a usage error.
    EXPECT_EQ(Factory("calibrate").Code, kExitUsage);
    // No Attach has run, so the state file is absent and the check fails with a message on
    // standard error.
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
    // A trailing unit makes the value unreadable, so the reference is left as it was.
    EXPECT_EQ(RunTool({"sim", "input", path, "2.25V"}).Code, kExitUsage);
    // "none" removes the reference input, and "show" stops listing it.
    EXPECT_EQ(RunTool({"sim", "input", path, "none"}).Code, kExitOk);
    EXPECT_EQ(RunTool({"sim", "show", path}).Out.find("Reference input"), std::string::npos);
}

} // namespace
