// The printed page: where the 1024 x 768 canvas lands on landscape and portrait
// pages, what the page's chart shows of a zoomed and scrolled view, and the
// page drawn into pictures and a PDF.

#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "chart_test_files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <string>

namespace {

struct FitCase {
    const char* Name;
    QSize Page;
    QRect Chart;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.Name << ": page " << c.Page.width() << "x" << c.Page.height();
}

class PrintedChartFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(PrintedChartFit, FillsOneDirectionAndCentresInTheOther)
{
    EXPECT_EQ(PrintedChartRect(GetParam().Page), GetParam().Chart);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrintedChartFit,
    ::testing::Values(
        // A4 at 300 dpi: 3508 x 2480 pixels.
        FitCase{"A4Landscape", {3508, 2480}, {101, 0, 3306, 2480}},
        FitCase{"A4Portrait", {2480, 3508}, {0, 824, 2480, 1860}},
        FitCase{"ExactlyTheCanvas", {1024, 768}, {0, 0, 1024, 768}},
        FitCase{"OddMarginHalvedTowardsZero", {1025, 768}, {0, 0, 1024, 768}},
        FitCase{"NoPage", {0, 0}, {}}),
    [](const auto& p) { return std::string(p.param.Name); });

constexpr int kInterval = 600;

std::string TestFile()
{
    return MakeDownloadFile("Store 7,Time," + kCelsiusTitle + ",High Alarm,Low Alarm,Humidity(%rh)",
                            {2009, 6, 25, 10, 0, 0}, kInterval, 145, [](int i) {
                                return std::to_string(15 + i % 11) + ".0,30.0,10.0," + std::to_string(40 + i % 30) + ".0";
                            });
}

class PrintPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        Load(TestFile(), data);
        view.resize(900, 650);
        view.show();
        view.OnInitialUpdate(data);
    }
    void Drag(QPoint from, QPoint to)
    {
        const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(p), view.mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    QPoint At(double fx, double fy) const
    {
        const QRect p = view.PlotRect();
        return {p.left() + static_cast<int>(fx * (p.width() - 1)), p.top() + static_cast<int>(fy * (p.height() - 1))};
    }

    CDownloadData data;
    CVantrelGraphView view;
};

TEST_F(PrintPage, ZoomedViewPrintsTheLevelsYRangesAndTheScrolledXRange)
{
    Drag(At(0.2, 0.2), At(0.5, 0.7));
    ASSERT_EQ(view.CurrentLevel(), 1);
    const ZoomLevel z = view.Level(1);
    view.OnHScroll(ScrollEvent::LineForward);
    view.OnHScroll(ScrollEvent::EndScroll);
    view.OnVScroll(ScrollEvent::LineForward);
    view.OnVScroll(ScrollEvent::EndScroll);
    ASSERT_NE(view.Chart().YMax(ChartAxis::Y), z.YMax);

    CChart2D page;
    view.PreparePageChart(page);
    EXPECT_EQ(page.XMin(), z.XMin + kInterval);
    EXPECT_EQ(page.XMax(), z.XMax + kInterval);
    EXPECT_EQ(page.YMin(ChartAxis::Y), z.YMin);
    EXPECT_EQ(page.YMax(ChartAxis::Y), z.YMax);
    EXPECT_EQ(page.YMin(ChartAxis::Y2), z.Y2Min);
    EXPECT_EQ(page.YMax(ChartAxis::Y2), z.Y2Max);
    EXPECT_EQ(page.Footer(), view.Chart().Footer());
    EXPECT_EQ(page.Header(), "Store 7");
    EXPECT_EQ(page.SetLabel(ChartAxis::Y, 1), "High Alarm");
    EXPECT_EQ(page.AxisTitle(ChartAxis::Y2), "%rh");
}

TEST_F(PrintPage, PageShowsTheWindowsTracesMarksAndGrids)
{
    view.ToggleTrace(48001);
    view.OnMarkPoints();
    view.OnXGrid();
    CChart2D page;
    view.PreparePageChart(page);
    EXPECT_FALSE(page.IsShown(ChartAxis::Y, 1));
    EXPECT_TRUE(page.IsShown(ChartAxis::Y, 2));
    EXPECT_EQ(page.SetStyle(ChartAxis::Y, 0).Marker, PointMarker::Diamond);
    EXPECT_FALSE(page.XGrid());
    EXPECT_TRUE(page.YGrid(ChartAxis::Y));
    EXPECT_EQ(page.XMin(), 0);
    EXPECT_EQ(page.YMin(ChartAxis::Y), view.FullView().YMin);
    EXPECT_EQ(page.YMax(ChartAxis::Y), view.FullView().YMax);
    EXPECT_EQ(page.Footer(), "From:-  25 June 2009 10:00:00     To:-  26 June 2009 10:00:00");
}

TEST(PrintEmptyPage, NoFilePrintsTheEmptyChart)
{
    CDownloadData empty;
    CVantrelGraphView view;
    view.OnInitialUpdate(empty);
    CChart2D page;
    view.PreparePageChart(page);
    EXPECT_EQ(page.Footer(), " ");
    QImage image(QSize(1123, 794), QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_TRUE(view.PrintPage(painter));

    // Never opened: the page still draws.
    CVantrelGraphView fresh;
    EXPECT_TRUE(fresh.PrintPage(painter));
}

// The page drawn into a grey picture of an A4 page at 96 dpi: the chart's white
// canvas covers exactly the fitted rectangle.
TEST_F(PrintPage, LandsWhereTheFitPutsItOnLandscapeAndPortraitPictures)
{
    const QRgb grey = qRgb(128, 128, 128);
    for (const QSize size : {QSize(1123, 794), QSize(794, 1123)}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(grey);
        {
            QPainter painter(&image);
            ASSERT_TRUE(view.PrintPage(painter));
        }
        const QRect chart = PrintedChartRect(size);
        ASSERT_FALSE(chart.isEmpty());
        // Just inside each corner: white; just outside the fitted rectangle: grey.
        EXPECT_EQ(image.pixel(chart.left() + 1, chart.top() + 1), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(chart.right() - 1, chart.bottom() - 1), qRgb(255, 255, 255));
        if (chart.left() > 0) {
            EXPECT_EQ(image.pixel(chart.left() - 1, chart.center().y()), grey);
            EXPECT_EQ(image.pixel(chart.right() + 1, chart.center().y()), grey);
        }
        if (chart.top() > 0) {
            EXPECT_EQ(image.pixel(chart.center().x(), chart.top() - 1), grey);
            EXPECT_EQ(image.pixel(chart.center().x(), chart.bottom() + 1), grey);
        }
        // The red readings are drawn inside.
        int red = 0;
        for (int y = chart.top(); y <= chart.bottom(); ++y)
            for (int x = chart.left(); x <= chart.right(); ++x)
                red += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80 ? 1 : 0;
        EXPECT_GT(red, 500);
    }
}

TEST_F(PrintPage, PdfPageIsVector)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter painter(&writer);
        ASSERT_TRUE(view.PrintPage(painter));
    }
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_FALSE(bytes.contains("/Subtype /Image"));
    EXPECT_GT(bytes.size(), 2000);
}

TEST_F(PrintPage, PainterThatCannotDrawIsAFailure)
{
    QPainter idle;
    EXPECT_FALSE(view.PrintPage(idle));
}

} // namespace
