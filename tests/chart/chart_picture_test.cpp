// One rendered chart, checked pixel by pixel: the trace colours inside the plot,
// and the temperature trace broken where the readings are suspended.

#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "chart_test_files.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kInterval = 600;
// Temperature 20.0 except readings 10 to 19, suspended; humidity 50.0 throughout.
constexpr int kGapFirst = 10;
constexpr int kGapLast = 19;
const QSize kSize(1024, 768);

std::string GapFile()
{
    return MakeDownloadFile("Store 7,Time," + kCelsiusTitle + ",Humidity(%rh),Serial Number", {2009, 6, 25, 10, 0, 0},
                            kInterval, 30, [](int i) {
                                return std::string(i >= kGapFirst && i <= kGapLast ? "SUSPEND" : "20.0") + ",50.0";
                            });
}

bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

class ChartPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Load(GapFile(), data);
        view.resize(kSize);
        view.show();
        view.OnInitialUpdate(data);
        plot = view.PlotRect();
    }

    // The picture column of an X value and the row of a value, in a picture of
    // the chart drawn scale times the window's size.
    int Column(double x, int scale = 1) const
    {
        const CChart2D& c = view.Chart();
        const int columns = plot.width() * scale;
        return plot.left() * scale + static_cast<int>(std::lround((x - c.XMin()) / (c.XMax() - c.XMin()) * (columns - 1)));
    }
    int Row(ChartAxis axis, double v, int scale = 1) const
    {
        const CChart2D& c = view.Chart();
        const int rows = plot.height() * scale;
        return plot.top() * scale +
               static_cast<int>(std::lround((c.YMax(axis) - v) / (c.YMax(axis) - c.YMin(axis)) * (rows - 1)));
    }
    // Whether a pixel of the colour lies within reach rows of row at column x.
    static bool Near(const QImage& image, int x, int row, int reach, bool (*colour)(QRgb))
    {
        for (int y = row - reach; y <= row + reach; ++y) {
            if (colour(image.pixel(x, y)))
                return true;
        }
        return false;
    }

    void CheckPicture(const QImage& image, int scale = 1)
    {
        ASSERT_EQ(image.size(), kSize * scale);
        const int reach = 2 * scale;
        const int row = Row(ChartAxis::Y, 20.0, scale);
        const int humidityRow = Row(ChartAxis::Y2, 50.0, scale);
        const int gapStart = Column((kGapFirst - 1) * kInterval, scale);
        const int gapEnd = Column((kGapLast + 1) * kInterval, scale);
        const int left = plot.left() * scale;
        const int right = (plot.right() + 1) * scale - 1;
        const int top = plot.top() * scale;
        const int bottom = (plot.bottom() + 1) * scale - 1;
        ASSERT_GT(gapEnd - gapStart, 100 * scale);
        for (int x = left + scale; x < right; ++x) {
            EXPECT_TRUE(Near(image, x, humidityRow, reach, IsBlue)) << "humidity missing at column " << x;
            if (x <= gapStart - reach || x >= gapEnd + reach) {
                EXPECT_TRUE(Near(image, x, row, reach, IsRed)) << "temperature missing at column " << x;
            } else if (x > gapStart + reach && x < gapEnd - reach) {
                // Nothing red anywhere in the gap's columns: the trace is not joined across it.
                for (int y = top; y <= bottom; ++y)
                    ASSERT_FALSE(IsRed(image.pixel(x, y))) << "red inside the gap at " << x << "," << y;
            }
        }
        // The traces stay inside the plot: no trace colour between the plot and the axis labels.
        for (int x = left; x <= right; x += 7) {
            EXPECT_FALSE(IsRed(image.pixel(x, bottom + 6 * scale)));
            EXPECT_FALSE(IsRed(image.pixel(x, top - 4 * scale)));
        }
    }

    CDownloadData data;
    CVantrelGraphView view;
    QRect plot;
};

TEST_F(ChartPicture, PictureShowsTheTracesAndTheGap)
{
    CheckPicture(view.Chart().RenderImage(kSize));
}

TEST_F(ChartPicture, WindowShowsTheSamePictureAsAPicture)
{
    const QImage window = view.Chart().grab().toImage().convertToFormat(QImage::Format_RGB32);
    CheckPicture(window);
    EXPECT_EQ(window, view.Chart().RenderImage(kSize));
}

TEST_F(ChartPicture, PageAtTwiceTheResolutionIsTheSameChart)
{
    // As on a printer: the window's layout drawn into a target twice as large.
    QImage page(kSize * 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    view.Chart().DrawTo(painter, QRectF(QPointF(0, 0), QSizeF(page.size())), kSize);
    painter.end();
    CheckPicture(page, 2);
}

TEST_F(ChartPicture, CursorMarkerIsDrawnOverTheChartAndGoesAgain)
{
    const QImage before = view.Chart().grab().toImage();
    const double x = 25 * kInterval;
    view.Chart().SetCursorMarker(x);
    const QImage with = view.Chart().grab().toImage();
    int magenta = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
        const QRgb c = with.pixel(Column(x), y);
        magenta += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) > 200 ? 1 : 0;
    }
    EXPECT_GT(magenta, plot.height() / 5);
    view.Chart().SetCursorMarker(kGapValue);
    EXPECT_EQ(view.Chart().grab().toImage(), before);
}

TEST(ChartOverview, SuspendedReadingLeavesItsColumnEmptyAmongThousands)
{
    // 5000 readings, some five to a pixel column: one suspended reading still shows.
    constexpr int kCount = 5000;
    constexpr int kSuspended = 2500;
    CDownloadData data;
    Load(MakeDownloadFile("Store 7,Time," + kCelsiusTitle, {2009, 6, 25, 10, 0, 0}, 60, kCount,
                          [](int i) { return std::string(i == kSuspended ? "SUSPEND" : "20.0"); }),
         data);
    CVantrelGraphView view;
    view.resize(kSize);
    view.show();
    view.OnInitialUpdate(data);
    const QImage image = view.Chart().RenderImage(kSize);
    const QRect plot = view.PlotRect();
    const CChart2D& c = view.Chart();
    const int row = plot.top() + static_cast<int>(std::lround((c.YMax(ChartAxis::Y) - 20.0) /
                                                                 (c.YMax(ChartAxis::Y) - c.YMin(ChartAxis::Y)) *
                                                                 (plot.height() - 1)));
    const int gap = plot.left() + static_cast<int>(std::lround(kSuspended / (kCount - 1.0) * (plot.width() - 1)));
    const auto redAt = [&](int x) {
        for (int y = row - 2; y <= row + 2; ++y) {
            if (IsRed(image.pixel(x, y)))
                return true;
        }
        return false;
    };
    EXPECT_FALSE(redAt(gap));
    EXPECT_TRUE(redAt(gap - 1));
    EXPECT_TRUE(redAt(gap + 1));
}

} // namespace
