// The chart view's data binding, checked on the chart object: ranges, set labels,
// axis titles, the traces submenu and the footer's time span.

#include "chart/chart_2d.h"
#include "chart/chart_setup.h"
#include "chart/vantrel_graph_view.h"
#include "chart_test_files.h"

#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QMenu>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

namespace {

const CalendarTime kJune25{2009, 6, 25, 10, 0, 0};

std::string TemperatureHumidityFile()
{
    return MakeDownloadFile("Store 7,Time," + kCelsiusTitle +
                                ",High Alarm,Low Alarm,Humidity(%rh),High Alarm rh,Low Alarm rh,dew point(\xB0"
                                "C),Serial Number",
                            kJune25, 3600, 25, [](int i) {
                                return std::to_string(20 + i % 5) + ".5,30.0,10.0," + std::to_string(40 + i) +
                                       ".0,80.0,20.0,9.3" + (i == 0 ? ",000000042" : "");
                            });
}

std::string TemperatureFile(const std::string& alarms, const std::function<std::string(int)>& reading,
                            CalendarTime start = kJune25)
{
    return MakeDownloadFile("Fridge,Time," + kCelsiusTitle + alarms, start, 3600, 25, [&](int i) {
        return reading(i) + (alarms.empty() ? "" : ",8.0,1.0");
    });
}

struct MenuItem {
    std::string Text;
    int Command;
    bool operator==(const MenuItem&) const = default;
};

std::vector<MenuItem> Items(const QMenu& menu)
{
    std::vector<MenuItem> items;
    for (const QAction* a : menu.actions())
        items.push_back({a->text().toStdString(), a->data().toInt()});
    return items;
}

class ChartBinding : public ::testing::Test {
protected:
    void Bind(const std::string& file)
    {
        Load(file, data);
        view.OnInitialUpdate(data);
    }
    CChart2D& Chart() { return view.Chart(); }

    CDownloadData data;
    QMenu traces;
    CVantrelGraphView view;

    void SetUp() override { view.SetTracesMenu(&traces); }
};

TEST_F(ChartBinding, TracesMenuListsExactlyThePresentSetsPerAxisInOrder)
{
    Bind(TemperatureHumidityFile());
    EXPECT_EQ(Items(traces), (std::vector<MenuItem>{{"Celsius", 48000},
                                                   {"High Alarm", 48001},
                                                   {"Low Alarm", 48002},
                                                   {"dew point", 48006},
                                                   {"Humidity", 48003},
                                                   {"High Alarm rh", 48004},
                                                   {"Low Alarm rh", 48005}}));
    for (const QAction* a : traces.actions())
        EXPECT_TRUE(a->isChecked());

    // The next file's submenu holds its own sets only.
    Bind(TemperatureFile(",High Alarm", [](int) { return "5.0"; }));
    EXPECT_EQ(Items(traces), (std::vector<MenuItem>{{"Celsius", 48000}, {"High Alarm", 48001}}));
    Bind(TemperatureFile("", [](int) { return "5.0"; }));
    EXPECT_EQ(Items(traces), (std::vector<MenuItem>{{"Celsius", 48000}}));
}

TEST_F(ChartBinding, SetLabelsAndAxisTitlesComeFromTheColumnTitles)
{
    Bind(TemperatureHumidityFile());
    const CChart2D& c = Chart();
    EXPECT_EQ(c.Header(), "Store 7");
    EXPECT_EQ(c.SetLabel(ChartAxis::Y, 0), "Celsius");
    EXPECT_EQ(c.SetLabel(ChartAxis::Y, 1), "High Alarm");
    EXPECT_EQ(c.SetLabel(ChartAxis::Y, 2), "Low Alarm");
    EXPECT_EQ(c.SetLabel(ChartAxis::Y, 3), "dew point");
    EXPECT_EQ(c.SetLabel(ChartAxis::Y2, 0), "Humidity");
    EXPECT_EQ(c.SetLabel(ChartAxis::Y2, 1), "High Alarm rh");
    EXPECT_EQ(c.SetLabel(ChartAxis::Y2, 2), "Low Alarm rh");
    EXPECT_EQ(c.AxisTitle(ChartAxis::Y), QString::fromUtf8("\u00B0C"));
    EXPECT_EQ(c.AxisTitle(ChartAxis::Y2), "%rh");
    EXPECT_EQ(c.YPrecision(ChartAxis::Y), 1);
    EXPECT_EQ(c.XMin(), 0);
    EXPECT_EQ(c.XMax(), 24 * 3600);
    EXPECT_EQ(c.TimeBase(), WallClockSeconds(kJune25));
}

struct RangeCase {
    const char* Name;
    std::function<std::string(int)> Reading;
    double YMin;    // exact, or NAN: below the lowest reading
    double YMax;    // exact, or NAN: above the highest reading
    double Lowest;  // readings, gaps left out
    double Highest;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.Name; }

class ChartRanges : public ChartBinding, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ChartRanges, ValueAxisReachesZeroFromTheSideOfTheReadings)
{
    const RangeCase& c = GetParam();
    Bind(TemperatureFile("", c.Reading));
    const double min = Chart().YMin(ChartAxis::Y);
    const double max = Chart().YMax(ChartAxis::Y);
    if (std::isnan(c.YMin)) {
        EXPECT_LT(min, c.Lowest);
        EXPECT_GT(min, c.Lowest - (c.Highest - c.Lowest));
    } else {
        EXPECT_EQ(min, c.YMin);
    }
    if (std::isnan(c.YMax)) {
        EXPECT_GE(max, c.Highest);
        EXPECT_LT(max, c.Highest + (c.Highest - c.Lowest));
    } else {
        EXPECT_EQ(max, c.YMax);
    }
    EXPECT_EQ(view.FullView().YMin, min);
    EXPECT_EQ(view.FullView().YMax, max);
    // No second quantity: nothing on the Y2 axis, and no Y2 items.
    EXPECT_FALSE(Chart().IsShown(ChartAxis::Y2, 0));
    EXPECT_EQ(traces.actions().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ChartRanges,
    ::testing::Values(
        RangeCase{"AllPositiveStartsAtZero", [](int i) { return std::to_string(18 + i % 7) + ".3"; }, 0, NAN, 18.3, 24.3},
        RangeCase{"AllNegativeEndsAtZero", [](int i) { return "-" + std::to_string(18 + i % 7) + ".3"; }, NAN, 0, -24.3,
                  -18.3},
        RangeCase{"BothSidesOfZero", [](int i) { return std::to_string(i - 12) + ".0"; }, NAN, NAN, -12, 12},
        RangeCase{"GapsLeftOut", [](int i) { return i % 3 == 0 ? std::string("SUSPEND") : std::to_string(30 + i % 4) + ".0"; },
                  0, NAN, 30, 33}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST_F(ChartBinding, HumidityGetsItsOwnAxisFromZero)
{
    Bind(TemperatureHumidityFile());
    EXPECT_EQ(Chart().YMin(ChartAxis::Y2), 0);
    EXPECT_GE(Chart().YMax(ChartAxis::Y2), 80); // the high alarm line at 80 %rh
    EXPECT_LT(Chart().YMax(ChartAxis::Y2), 120);
    EXPECT_EQ(view.FullView().Y2Min, 0);
    EXPECT_EQ(view.FullView().Y2Max, Chart().YMax(ChartAxis::Y2));
}

// A carbon monoxide concentration or a relative humidity cannot be negative: its
// axis starts at 0 when readings touch 0, unless a reading lies below it. A
// temperature keeps its room below 0.
struct ZeroCase {
    const char* Name;
    std::string File;
    ChartAxis Axis;
    bool StartsAtZero; // else it reaches below 0
};

void PrintTo(const ZeroCase& c, std::ostream* os) { *os << c.Name; }

std::string CarbonMonoxideFile(const std::function<std::string(int)>& reading)
{
    return MakeDownloadFile("Boiler room,Time,CO(ppm),High Alarm,Warning Level", kJune25, 600, 25,
                            [&](int i) { return reading(i) + ",1001.0,50.0"; });
}

std::string HumidityFile(const std::function<std::string(int)>& humidity)
{
    return MakeDownloadFile("Store 7,Time," + kCelsiusTitle + ",Humidity(%rh),dew point(\xB0" "C)", kJune25, 600, 25,
                            [&](int i) { return "21.5," + humidity(i) + ",9.3"; });
}

class ChartZero : public ChartBinding, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(ChartZero, QuantitiesThatCannotBeNegativeStartAtZero)
{
    const ZeroCase& c = GetParam();
    Bind(c.File);
    const double min = Chart().YMin(c.Axis);
    if (c.StartsAtZero)
        EXPECT_EQ(min, 0);
    else
        EXPECT_LT(min, 0);
    EXPECT_EQ(c.Axis == ChartAxis::Y ? view.FullView().YMin : view.FullView().Y2Min, min);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChartZero,
    ::testing::Values(
        ZeroCase{"CarbonMonoxideTouchingZero", CarbonMonoxideFile([](int i) { return std::to_string(i % 5 * 10) + ".0"; }),
                 ChartAxis::Y, true},
        ZeroCase{"CarbonMonoxideAllZero", CarbonMonoxideFile([](int) { return "0.0"; }), ChartAxis::Y, true},
        ZeroCase{"CarbonMonoxideBelowZero", CarbonMonoxideFile([](int i) { return i == 3 ? "-1.5" : "20.0"; }),
                 ChartAxis::Y, false},
        ZeroCase{"HumidityTouchingZero", HumidityFile([](int i) { return std::to_string(i % 4 * 10) + ".0"; }),
                 ChartAxis::Y2, true},
        ZeroCase{"HumidityAllZero", HumidityFile([](int) { return "0.0"; }), ChartAxis::Y2, true},
        ZeroCase{"TemperatureTouchingZero",
                 MakeDownloadFile("Fridge,Time," + kCelsiusTitle, kJune25, 600, 25,
                                  [](int i) { return std::to_string(i % 5) + ".0"; }),
                 ChartAxis::Y, false}),
    [](const auto& p) { return std::string(p.param.Name); });

// Each value axis labels its ends with its own decimals, however a zoom or a
// scroll left them: the left one the readings', the right one humidity's one.
TEST_F(ChartBinding, BothValueAxesLabelTheirEndsWithTheirOwnDecimals)
{
    Bind(TemperatureHumidityFile());
    view.resize(1024, 768);
    Chart().SetYRange(ChartAxis::Y, 20.1, 25.3);
    Chart().SetYRange(ChartAxis::Y2, 41.7, 58.3);
    for (const auto& [axis, first, last] : {std::tuple{ChartAxis::Y, "20.1", "25.3"}, std::tuple{ChartAxis::Y2, "41.7", "58.3"}}) {
        const QStringList labels = Chart().AxisLabels(axis);
        ASSERT_GE(labels.size(), 2);
        EXPECT_EQ(labels.front(), first);
        EXPECT_EQ(labels.back(), last);
    }
}

// An end label never crowds the label next to it: a tick too near an end gives
// its place to the end's label, whatever the window's height and the range.
TEST_F(ChartBinding, EndLabelsKeepAClearLineFromTheirNeighbours)
{
    Bind(TemperatureHumidityFile());
    view.show();
    const double lineHeight = QFontMetricsF(ChartFont(12)).height();
    for (const auto& [min, max] : {std::pair{0.0, 10.5}, std::pair{0.0, 25.0}, std::pair{20.1, 25.3}, std::pair{-3.3, 24.8}})
        for (int height = 300; height <= 1000; height += 10) {
            view.resize(1024, height);
            Chart().SetYRange(ChartAxis::Y, min, max);
            const QStringList labels = Chart().AxisLabels(ChartAxis::Y);
            ASSERT_GE(labels.size(), 2) << height;
            EXPECT_EQ(labels.front().toDouble(), min);
            EXPECT_EQ(labels.back().toDouble(), max);
            const double pixelsPerUnit = (Chart().PlotRect().height() - 1) / (max - min);
            for (const qsizetype end : {qsizetype(0), labels.size() - 1}) {
                const qsizetype next = end == 0 ? 1 : end - 1;
                EXPECT_GE(std::abs(labels[end].toDouble() - labels[next].toDouble()) * pixelsPerUnit, 1.5 * lineHeight)
                    << labels[end].toStdString() << " and " << labels[next].toStdString() << " at a height of "
                    << height;
            }
        }
}

// Every label stays inside the picture, clear of its border: the dates under
// the time axis' first and last ticks were pushed against the picture's edge.
TEST_F(ChartBinding, LabelsStayInsideTheBorder)
{
    Bind(TemperatureHumidityFile());
    constexpr int kBorder = 5;
    for (const int width : {1024, 800, 640, 480}) {
        const QImage image = Chart().RenderImage(QSize(width, 600));
        std::string marked;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < width; x = x + 1 == kBorder ? width - kBorder : x + 1)
                if (image.pixelColor(x, y).lightness() < 200 && marked.size() < 200)
                    marked += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        EXPECT_EQ(marked, "") << "at a width of " << width << ", within " << kBorder << " pixels of an edge";
    }
}

// The footer names the readings' times exactly as the file writes them, in
// English, whatever the user's locale and time zone.
class ChartFooter : public ChartBinding {
protected:
    void SetUp() override
    {
        ChartBinding::SetUp();
        const char* tz = std::getenv("TZ");
        savedTz_ = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> savedTz_;
};

TEST_F(ChartFooter, ShowsTheVisibleTimeSpan)
{
    Bind(TemperatureHumidityFile());
    EXPECT_EQ(Chart().Footer(), "From:-  25 June 2009 10:00:00     To:-  26 June 2009 10:00:00");
}

TEST_F(ChartFooter, NamesTheFileTimesAcrossADaylightSavingChange)
{
    // Berlin's clocks went from 02:00 to 03:00 on 29 March 2009; the file counts on regardless.
    Bind(TemperatureFile("", [](int) { return "4.0"; }, CalendarTime{2009, 3, 28, 12, 0, 0}));
    EXPECT_EQ(Chart().Footer(), "From:-  28 March 2009 12:00:00     To:-  29 March 2009 12:00:00");
    EXPECT_EQ(Chart().ValueToTime(14 * 3600), (CalendarTime{2009, 3, 29, 2, 0, 0}));
}

TEST_F(ChartFooter, FollowsTheVisibleRange)
{
    Bind(TemperatureHumidityFile());
    Chart().SetXRange(3600 * 2, 3600 * 5 + 59.5);
    view.ShowVisibleTimeSpan();
    EXPECT_EQ(Chart().Footer(), "From:-  25 June 2009 12:00:00     To:-  25 June 2009 15:00:59");
}

TEST_F(ChartBinding, EmptyDocumentHasASpaceForFooterAndNoTraces)
{
    view.OnInitialUpdate(data);
    EXPECT_EQ(Chart().Footer(), " ");
    EXPECT_TRUE(traces.actions().isEmpty());

    // A file, then an empty document again: nothing of the file is left.
    Bind(TemperatureHumidityFile());
    data.Reset();
    view.OnInitialUpdate(data);
    EXPECT_EQ(Chart().Footer(), " ");
    EXPECT_TRUE(traces.actions().isEmpty());
    EXPECT_FALSE(Chart().IsShown(ChartAxis::Y, 0));
}

TEST_F(ChartBinding, TraceCommandHidesAndShowsItsSet)
{
    Bind(TemperatureHumidityFile());
    QAction* high = traces.actions().at(1);
    high->trigger();
    EXPECT_FALSE(Chart().IsShown(ChartAxis::Y, 1));
    EXPECT_FALSE(high->isChecked());
    high->trigger();
    EXPECT_TRUE(Chart().IsShown(ChartAxis::Y, 1));
    EXPECT_TRUE(high->isChecked());
}

TEST_F(ChartBinding, PixelsMapToValuesAndPickTheNearestReading)
{
    Bind(TemperatureHumidityFile());
    view.resize(800, 600);
    view.show();
    const QRect plot = view.PlotRect();
    ASSERT_EQ(plot, Chart().PlotRect());
    ASSERT_TRUE(QRect(QPoint(0, 0), view.size()).contains(plot));

    const QPointF topLeft = Chart().Map(ChartAxis::Y, plot.topLeft());
    EXPECT_EQ(topLeft.x(), 0);
    EXPECT_DOUBLE_EQ(topLeft.y(), Chart().YMax(ChartAxis::Y));
    const QPointF bottomRight = Chart().Map(ChartAxis::Y2, plot.bottomRight());
    EXPECT_DOUBLE_EQ(bottomRight.x(), 24 * 3600);
    EXPECT_DOUBLE_EQ(bottomRight.y(), 0);
    EXPECT_EQ(Chart().Map(ChartAxis::Y, plot.topLeft() - QPoint(1, 0)).x(), kGapValue);
    EXPECT_EQ(Chart().Map(ChartAxis::Y, plot.bottomRight() + QPoint(0, 1)).x(), kGapValue);

    EXPECT_EQ(Chart().Pick(plot.topLeft()).Point, 0);
    EXPECT_EQ(Chart().Pick(plot.bottomRight() + QPoint(50, 0)).Point, 24);
    const int quarter = plot.left() + (plot.width() - 1) / 4; // X 6 hours
    EXPECT_EQ(Chart().Pick({quarter, plot.center().y()}).Point, 6);
}

} // namespace
