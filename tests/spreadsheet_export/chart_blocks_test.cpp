// How the readings are shared among chart sheets, at the boundaries the warning
// names.

#include "spreadsheet_export/chart_blocks.h"

#include <gtest/gtest.h>

namespace {

struct CountCase {
    long Readings;
    bool Several;
    int Charts;
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.Readings << " readings: " << c.Charts << (c.Charts == 1 ? " chart" : " charts")
        << (c.Several ? ", with the warning" : "");
}

class ChartCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(ChartCountTest, WarningAndCountFollowTheLastDataRow)
{
    const CountCase c = GetParam();
    EXPECT_EQ(NeedsSeveralCharts(c.Readings), c.Several);
    EXPECT_EQ(ChartSheetCount(c.Readings), c.Charts);

    // The blocks follow one another without gap or overlap, cover every data
    // row and stay within a chart series' points.
    const std::vector<ChartBlock> blocks = ChartBlocks(c.Readings);
    ASSERT_EQ(static_cast<int>(blocks.size()), c.Charts);
    long next = 1;
    for (const ChartBlock& b : blocks) {
        EXPECT_EQ(b.FirstRow, next);
        EXPECT_GE(b.LastRow, b.FirstRow);
        EXPECT_LE(b.LastRow - b.FirstRow + 1, 31999);
        next = b.LastRow + 1;
    }
    EXPECT_EQ(next, c.Readings + 1);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ChartCountTest,
                         testing::Values(CountCase{1, false, 1}, CountCase{2, false, 1},
                                         CountCase{31998, false, 1}, CountCase{31999, true, 2},
                                         CountCase{63997, true, 3}, CountCase{2 * 31999, true, 3},
                                         CountCase{65535, true, 3}, CountCase{1048575, true, 33}),
                         [](const testing::TestParamInfo<CountCase>& p) {
                             return "Readings" + std::to_string(p.param.Readings);
                         });

TEST(ChartBlocks, NoReadingsNoChart) { EXPECT_TRUE(ChartBlocks(0).empty()); }

} // namespace
