#pragma once
// How a download file's readings are shared among chart sheets. A spreadsheet
// chart series holds at most 32000 points, so a long file is charted in several
// consecutive blocks, as many as the export's warning announces.

#include <vector>

// More than one chart sheet is needed (the user is warned): the last data row,
// readings + 1 with the header in row 1, lies beyond 31999.
bool NeedsSeveralCharts(long readings);

// The number of chart sheets: 1 up to 31998 readings, else (readings + 1) / 31999 + 1.
int ChartSheetCount(long readings);

// One chart's rows of the worksheet, 0-based and inclusive (row 0 is the header).
struct ChartBlock {
    long FirstRow;
    long LastRow;
};

// ChartSheetCount blocks of nearly equal size that together cover rows 1 to
// readings, each of at most 31999 rows.
std::vector<ChartBlock> ChartBlocks(long readings);
