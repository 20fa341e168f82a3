// The value axes' automatic ranges, their ticks and tick labels, and the chart
// set-up faults they used to have: flat traces, extremes on the frame, absurd
// values, the empty chart.

#include "chart/chart_2d.h"
#include "chart/value_axis.h"
#include "chart/vantrel_graph_view.h"
#include "chart_test_files.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct RangeCase {
    const char* Name;
    double DataMin, DataMax;
    int Precision;
    double Min, Max; // exact expectations
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.Name << ": readings " << c.DataMin << " to " << c.DataMax << ", " << c.Precision << " decimals";
}

class AutomaticRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(AutomaticRanges, EndOnStepsWithRoomAndKeepToTheSideOfZero)
{
    const RangeCase& c = GetParam();
    const ValueRange r = AutomaticRange(c.DataMin, c.DataMax, c.Precision);
    EXPECT_NEAR(r.Min, c.Min, 1e-9);
    EXPECT_NEAR(r.Max, c.Max, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Data, AutomaticRanges,
    ::testing::Values(
        // 30 readings of 0.1 once gave -0.2 to 0.4.
        RangeCase{"FlatTenthFromZero", 0.1, 0.1, 1, 0, 0.2},
        RangeCase{"FlatNegative", -4, -4, 0, -5, -3},
        RangeCase{"FlatZeroHasRoomBothWays", 0, 0, 0, -1, 1},
        // A high alarm at the highest value keeps off the frame.
        RangeCase{"AlarmAtTheTop", 10, 30, 1, 5, 35},
        // Carbon monoxide readings of 0 under a 35 ppm alarm.
        RangeCase{"ZeroReadingsBelowAnAlarm", 0, 35, 0, -5, 40},
        RangeCase{"NotOnSteps", 18.3, 24.3, 1, 18, 25}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(AxisTicks, BothEndsAreLabelled)
{
    const std::vector<double> ticks = AxisTicks(0, 35, 10, 400, 20);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), 0);
    EXPECT_EQ(ticks.back(), 35);
    EXPECT_NE(std::find(ticks.begin(), ticks.end(), 20.0), ticks.end());
    // A multiple crowding an end label gives way to it.
    const std::vector<double> crowded = AxisTicks(21.3, 30.1, 2, 100, 20);
    EXPECT_EQ(crowded.front(), 21.3);
    EXPECT_EQ(crowded.back(), 30.1);
    EXPECT_EQ(std::find(crowded.begin(), crowded.end(), 30.0), crowded.end());
    // A humidity axis from 0 to 46 with ticks every 5 on 620 pixels: 45 sits a
    // label's height under 46 and gives way.
    const std::vector<double> humidity = AxisTicks(0, 46, 5, 620, 17);
    EXPECT_EQ(humidity.back(), 46);
    EXPECT_EQ(humidity[humidity.size() - 2], 40);
}

struct LabelCase {
    double Value;
    int Decimals;
    double Step;
    const char* Label;
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.Value << " with " << c.Decimals << " decimals, step " << c.Step << " reads \"" << c.Label << '"';
}

class TickLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(TickLabels, StayShort)
{
    const LabelCase& c = GetParam();
    const std::string label = TickLabel(c.Value, c.Decimals, c.Step);
    EXPECT_EQ(label, c.Label);
    EXPECT_LE(label.size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(Values, TickLabels,
                         ::testing::Values(LabelCase{21.5, 1, 0.5, "21.5"}, LabelCase{-5, 0, 5, "-5"},
                                           LabelCase{1e300, 0, 2e299, "1e+300"},
                                           LabelCase{1.2e300, 0, 2e299, "1.2e+300"},
                                           LabelCase{-1e300, 0, 2e299, "-1e+300"},
                                           LabelCase{0.5, 21, 1e-21, "0.5"},
                                           LabelCase{123456789.5, 1, 0.1, "123456789.5"},
                                           LabelCase{12345678901.25, 2, 0.01, "1.23457e+10"}));

// A file of 30 readings of one value, or of values up to an extreme.
std::string FlatFile(const std::string& reading)
{
    return MakeDownloadFile("Fridge,Time," + kCelsiusTitle, {2009, 6, 25, 10, 0, 0}, 600, 30,
                            [&](int) { return reading; });
}

TEST(ChartSetUp, SingleReadingAndFlatFilesRangeFromZero)
{
    for (const std::string& file : {FlatFile("0.1"),
                                    std::string("Fridge,Time,Celsius(\xB0" "C)\r\n1,06/25/2009 10:00:00,0.1\r\n")}) {
        CDownloadData data;
        Load(file, data);
        CVantrelGraphView view;
        view.resize(800, 600);
        view.OnInitialUpdate(data);
        EXPECT_EQ(view.FullView().YMin, 0);
        EXPECT_GT(view.FullView().YMax, 0.1);
        EXPECT_LE(view.FullView().YMax, 0.5);
    }
}

int DarkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

TEST(ChartSetUp, AbsurdValuesKeepThePlotAndShortLabels)
{
    CDownloadData data;
    Load(MakeDownloadFile("Fridge,Time," + kCelsiusTitle, {2009, 6, 25, 10, 0, 0}, 600, 30,
                          [](int i) { return i % 2 == 0 ? std::string("1e300") : std::string("-1e300"); }),
         data);
    CVantrelGraphView view;
    view.resize(1024, 768);
    view.OnInitialUpdate(data);
    const QRect plot = view.PlotRect();
    EXPECT_GT(plot.width(), 800);
    EXPECT_GT(plot.height(), 400);
    // The traces fill the plot: the red readings are drawn.
    const QImage image = view.Chart().RenderImage(QSize(1024, 768));
    int red = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            red += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
    EXPECT_GT(red, 1000);
}

TEST(ChartSetUp, EmptyChartIsABareFrame)
{
    CDownloadData data;
    CVantrelGraphView view;
    view.resize(1024, 768);
    view.OnInitialUpdate(data);
    const QImage image = view.Chart().RenderImage(QSize(1024, 768));
    const QRect plot = view.PlotRect();
    // Nothing below the plot (no time labels) and nothing left of the axis (no value labels).
    EXPECT_EQ(DarkPixels(image, QRect(0, plot.bottom() + 8, 1024, 768 - plot.bottom() - 8 - 30)), 0);
    EXPECT_EQ(DarkPixels(image, QRect(0, plot.top(), plot.left() - 4, plot.height())), 0);
    // The frame itself is there.
    EXPECT_GT(DarkPixels(image, QRect(plot.left() - 3, plot.top(), 3, plot.height())), plot.height());
}

// The on-runs (in pixels) of the colour along the legend's sample line of the
// only trace shown.
std::vector<int> LegendSampleRuns(CVantrelGraphView& view, ChartAxis axis, int set, bool (*colour)(QRgb))
{
    for (const ChartAxis a : {ChartAxis::Y, ChartAxis::Y2})
        for (int s = 0; s < 3; ++s)
            view.Chart().SetDisplay(a, s, a == axis && s == set);
    const QImage image = view.Chart().RenderImage(QSize(1024, 768));
    const int top = view.PlotRect().bottom() + 20;
    int bestRow = -1;
    int bestCount = 0;
    for (int y = top; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += colour(image.pixel(x, y)) ? 1 : 0;
        if (count > bestCount) {
            bestCount = count;
            bestRow = y;
        }
    }
    std::vector<int> runs;
    int run = 0;
    for (int x = 0; bestRow >= 0 && x < image.width(); ++x) {
        if (colour(image.pixel(x, bestRow))) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    return runs;
}

bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool Blue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

// Dashes long (L) or short (S), as the legend sample shows them.
std::string DashShape(const std::vector<int>& runs)
{
    std::string shape;
    for (const int r : runs)
        shape += r > 4 ? 'L' : 'S';
    return shape;
}

TEST(ChartSetUp, LegendSamplesShowWholePeriodsOfTheAlarmLinesPatterns)
{
    CDownloadData data;
    Load(MakeDownloadFile("Store,Time," + kCelsiusTitle + ",High Alarm,Low Alarm,Humidity(%rh),High Alarm rh,Low Alarm rh",
                          {2009, 6, 25, 10, 0, 0}, 600, 30, [](int) { return "20.0,30.0,10.0,50.0,80.0,20.0"; }),
         data);
    CVantrelGraphView view;
    view.resize(1024, 768);
    view.OnInitialUpdate(data);
    const auto shape = [&](ChartAxis axis, int set, bool (*colour)(QRgb)) {
        return DashShape(LegendSampleRuns(view, axis, set, colour));
    };
    // Dash-dot and dash-dot-dot: two whole periods each, so they cannot be taken for each other.
    EXPECT_NE(shape(ChartAxis::Y, 1, Red).find("LSLSL"), std::string::npos) << shape(ChartAxis::Y, 1, Red);
    EXPECT_NE(shape(ChartAxis::Y2, 1, Blue).find("LSSLSS"), std::string::npos) << shape(ChartAxis::Y2, 1, Blue);
    // Dashed and long-dashed: dashes only, at least three.
    EXPECT_GE(shape(ChartAxis::Y, 2, Red).size(), 3u);
    EXPECT_EQ(shape(ChartAxis::Y, 2, Red).find('S'), std::string::npos) << shape(ChartAxis::Y, 2, Red);
    EXPECT_GE(shape(ChartAxis::Y2, 2, Blue).size(), 3u);
}

} // namespace
