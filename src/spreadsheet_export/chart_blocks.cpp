#include "spreadsheet_export/chart_blocks.h"

namespace {

// Rows of one chart series: the spreadsheet's 32000 points, less one.
constexpr long kRowsPerChart = 31999;

} // namespace

bool NeedsSeveralCharts(long readings) { return readings + 1 > kRowsPerChart; }

int ChartSheetCount(long readings)
{
    if (!NeedsSeveralCharts(readings))
        return 1;
    return static_cast<int>((readings + 1) / kRowsPerChart + 1);
}

std::vector<ChartBlock> ChartBlocks(long readings)
{
    std::vector<ChartBlock> blocks;
    if (readings <= 0)
        return blocks;
    // Equal shares: the count grows by one as soon as a 31999-row block no longer
    // holds the last row, so the last block would otherwise be a handful of points.
    const long count = ChartSheetCount(readings);
    for (long k = 0; k < count; ++k)
        blocks.push_back({1 + k * readings / count, (k + 1) * readings / count});
    return blocks;
}
