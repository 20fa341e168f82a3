// Numbers in the tool's JSON: one form for every command, and always JSON a
// reader takes, whatever a file or an archive holds.

#include "cli/cli_text.h"
#include "download_file/series_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

struct NumberCase {
    std::optional<double> Value;
    std::string Json;
};

TEST(JsonNumbers, ShortestFormOrNullWhereJsonHasNoNumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const NumberCase& c : {NumberCase{1.5, "1.5"}, NumberCase{0.1, "0.1"}, NumberCase{-40.0, "-40"},
                                NumberCase{1e-7, "1e-07"}, NumberCase{kGapValue, "null"}, NumberCase{nan, "null"},
                                NumberCase{inf, "null"}, NumberCase{-inf, "null"}, NumberCase{std::nullopt, "null"}}) {
        EXPECT_EQ(JsonOptional(c.Value), c.Json) << (c.Value ? std::to_string(*c.Value) : "none");
        if (c.Value) {
            EXPECT_EQ(JsonNumber(*c.Value), c.Json);
        }
    }
}

} // namespace
