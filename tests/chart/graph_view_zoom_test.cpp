// The chart view driven offscreen with mouse, key and scroll bar events: the
// zoom stack and its limit, the scroll bars, the read-out on the footer line,
// the cursor marker and the toggles.

#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "chart_test_files.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kInterval = 60;
constexpr int kCount = 121; // two hours of readings
const CalendarTime kStart{2009, 6, 25, 10, 0, 0};

// Temperature in tenths with alarm lines, humidity, dew point; reading 7 suspended.
std::string HumidityFile()
{
    return MakeDownloadFile("Store 7,Time," + kCelsiusTitle +
                                ",High Alarm,Low Alarm,Humidity(%rh),High Alarm rh,Low Alarm rh,dew point(\xB0"
                                "C),Serial Number",
                            kStart, kInterval, kCount, [](int i) {
                                const std::string t = i == 7 ? "SUSPEND" : std::to_string(20 + i % 10) + ".5";
                                return t + ",30.0,10.0," + std::to_string(40 + i % 20) + ".0,80.0,20.0,9.3";
                            });
}

bool OnStep(double v, double step) { return std::abs(v / step - std::round(v / step)) < 1e-6; }

class GraphViewZoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        Load(HumidityFile(), data);
        view.resize(1000, 700);
        view.show();
        view.SetTracesMenu(&traces);
        view.SetBeep([this] { ++beeps; });
        view.OnInitialUpdate(data);
        plot = view.PlotRect();
    }

    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(p), view.mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
    void Press(QPoint p) { Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void MoveHeld(QPoint p) { Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void Hover(QPoint p) { Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void Release(QPoint p) { Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void DoubleClick(QPoint p)
    {
        Press(p);
        Release(p);
        Mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        Release(p);
    }
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        MoveHeld(to);
        Release(to);
    }
    void Key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
    // The pixel at fractions of the plot (0 the left or top edge, 1 the right or bottom).
    QPoint At(double fx, double fy) const
    {
        const QRect p = view.PlotRect();
        return {p.left() + static_cast<int>(std::lround(fx * (p.width() - 1))),
                p.top() + static_cast<int>(std::lround(fy * (p.height() - 1)))};
    }
    // The pixel column of reading k in the current X range.
    int ColumnOf(int k) const
    {
        const QRect p = view.PlotRect();
        const CChart2D& c = view.Chart();
        return p.left() + static_cast<int>(std::lround((k * kInterval - c.XMin()) / (c.XMax() - c.XMin()) * (p.width() - 1)));
    }
    std::string Footer() const { return view.Chart().Footer().toStdString(); }
    ZoomLevel Shown() const
    {
        const CChart2D& c = view.Chart();
        return {c.XMin(), c.XMax(), c.YMin(ChartAxis::Y), c.YMax(ChartAxis::Y), c.YMin(ChartAxis::Y2),
                c.YMax(ChartAxis::Y2)};
    }

    CDownloadData data;
    QMenu traces;
    CVantrelGraphView view;
    QRect plot;
    int beeps = 0;
};

TEST_F(GraphViewZoom, FullViewIsFixedAtBindingAndHidingTracesDoesNotMoveIt)
{
    const ZoomLevel full = view.FullView();
    EXPECT_EQ(Shown(), full);
    EXPECT_EQ(view.CurrentLevel(), 0);
    // Room beyond the highest alarm lines, and both axes from 0.
    EXPECT_GT(full.YMax, 30);
    EXPECT_EQ(full.YMin, 0);
    EXPECT_GT(full.Y2Max, 80);
    EXPECT_EQ(full.Y2Min, 0);
    for (int command = CVantrelGraphView::FirstTraceCommand; command <= CVantrelGraphView::LastTraceCommand; ++command)
        view.ToggleTrace(command);
    EXPECT_EQ(Shown(), full);
    EXPECT_FALSE(view.HorizontalScrollBar()->isVisible());
    EXPECT_FALSE(view.VerticalScrollBar()->isVisible());
}

struct DragCase {
    const char* Name;
    double FromX, FromY, ToX, ToY; // plot fractions; beyond 0..1 is outside the plot
    int Level;                     // level after the drag
    int FirstReading, LastReading; // the X range in readings, when zoomed
    bool Exact = false;            // the box's edges lie off the tenths, so snapping shows
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.Name << " to zoom level " << c.Level; }

class GraphViewDrag : public GraphViewZoom, public ::testing::WithParamInterface<DragCase> {};

TEST_P(GraphViewDrag, ZoomsToTheReadingsAndStepsOfTheBox)
{
    const DragCase& c = GetParam();
    const ZoomLevel full = view.FullView();
    const QPoint from = At(c.FromX, c.FromY);
    const QPoint to = At(c.ToX, c.ToY);
    // The values under the box's top and bottom edges, limited to the plot.
    const auto mapped = [&](double fy) { return view.Chart().Map(ChartAxis::Y, At(0.5, std::clamp(fy, 0.0, 1.0))).y(); };
    const double boxTop = std::max(mapped(c.FromY), mapped(c.ToY));
    const double boxBottom = std::min(mapped(c.FromY), mapped(c.ToY));
    Drag(from, to);
    ASSERT_EQ(view.CurrentLevel(), c.Level);
    EXPECT_FALSE(view.Chart().ZoomBox().has_value());
    EXPECT_EQ(view.Level(0), full);
    if (c.Level == 0) {
        EXPECT_EQ(Shown(), full);
        return;
    }
    const ZoomLevel& z = view.Level(1);
    EXPECT_EQ(z.XMin, c.FirstReading * kInterval);
    EXPECT_EQ(z.XMax, c.LastReading * kInterval);
    EXPECT_EQ(Shown(), z);
    // Y snapped outwards to tenths, covering the box, within the full view.
    for (const double v : {z.YMin, z.YMax, z.Y2Min, z.Y2Max})
        EXPECT_TRUE(OnStep(v, 0.1)) << v;
    EXPECT_LT(z.YMin, z.YMax);
    EXPECT_GE(z.YMin, full.YMin);
    EXPECT_LE(z.YMax, full.YMax);
    EXPECT_GE(z.Y2Min, full.Y2Min);
    EXPECT_LE(z.Y2Max, full.Y2Max);
    // The box's edges snapped outwards to the next tenth, or limited to the full view.
    EXPECT_GE(z.YMax, std::min(boxTop, full.YMax) - 1e-9);
    EXPECT_LT(z.YMax, boxTop + 0.1 + 1e-9);
    EXPECT_LE(z.YMin, std::max(boxBottom, full.YMin) + 1e-9);
    EXPECT_GT(z.YMin, boxBottom - 0.1 - 1e-9);
    if (c.Exact) {
        EXPECT_FALSE(OnStep(boxTop, 0.1) && OnStep(boxBottom, 0.1)) << "the case must map off the steps";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drags, GraphViewDrag,
    ::testing::Values(
        // 120 readings across the plot: fraction f picks reading round(120 f).
        DragCase{"LeftToRightDown", 0.25, 0.23, 0.5, 0.61, 1, 30, 60, true},
        DragCase{"RightToLeftUp", 0.5, 0.61, 0.25, 0.23, 1, 30, 60, true},
        DragCase{"EndsRightOfThePlot", 0.5, 0.3, 1.3, 0.5, 1, 60, 120},
        DragCase{"EndsBelowThePlot", 0.1, 0.3, 0.4, 1.5, 1, 12, 48},
        DragCase{"SameReading", 0.5, 0.2, 0.5015, 0.6, 0, 0, 0},
        DragCase{"AdjacentReadingsStillZoom", 0.5, 0.2, 0.5084, 0.6, 1, 60, 61},
        DragCase{"StartsOutsideThePlot", -0.1, 0.2, 0.5, 0.6, 0, 0, 0}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST_F(GraphViewZoom, FlatBoxOnAStepKeepsAStepOfRange)
{
    // A row inside the plot whose value lies on a tenth: a box with no height there
    // snaps both bounds onto that tenth.
    int row = -1;
    for (int y = plot.top() + 2; y < plot.bottom() - 1 && row < 0; ++y)
        if (OnStep(view.Chart().Map(ChartAxis::Y, {plot.center().x(), y}).y(), 0.1))
            row = y;
    if (row < 0)
        GTEST_SKIP() << "no row of this layout lies on a tenth";
    Drag({At(0.2, 0).x(), row}, {At(0.6, 0).x(), row});
    ASSERT_EQ(view.CurrentLevel(), 1);
    const ZoomLevel& z = view.Level(1);
    EXPECT_NEAR(z.YMax - z.YMin, 0.1, 1e-9);
    EXPECT_GT(z.Y2Max, z.Y2Min);
    EXPECT_EQ(Shown(), z);
}

TEST_F(GraphViewZoom, OppositeDragsGiveTheSameLevel)
{
    Drag(At(0.2, 0.1), At(0.7, 0.8));
    const ZoomLevel forward = view.Level(1);
    view.OnZoomOut();
    ASSERT_EQ(view.CurrentLevel(), 0);
    Drag(At(0.7, 0.8), At(0.2, 0.1));
    EXPECT_EQ(view.Level(1), forward);
    view.OnZoomOut();
    Drag(At(0.7, 0.1), At(0.2, 0.8));
    EXPECT_EQ(view.Level(1), forward);
}

TEST_F(GraphViewZoom, BoxFollowsTheMouseInsideThePlot)
{
    Press(At(0.3, 0.3));
    MoveHeld(At(1.4, -0.4));
    ASSERT_TRUE(view.Chart().ZoomBox().has_value());
    const QRect box = *view.Chart().ZoomBox();
    EXPECT_EQ(box.right(), plot.right());
    EXPECT_EQ(box.top(), plot.top() + 1);
    EXPECT_EQ(box.topLeft().x(), At(0.3, 0.3).x());
    // No read-out while dragging: the footer keeps the time span.
    EXPECT_EQ(Footer().rfind("From:- ", 0), 0u);
}

TEST_F(GraphViewZoom, TwentyFourLevelsThenTheLimit)
{
    for (int level = 1; level <= 23; ++level) {
        Drag(At(0, 0), At(1, 1));
        ASSERT_EQ(view.CurrentLevel(), level);
    }
    Press(At(0.3, 0.3));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Footer(), "Maximum zoom level reached.");
    EXPECT_TRUE(view.MaxZoomReached());
    EXPECT_FALSE(view.Chart().ZoomBox().has_value());
    Release(At(0.6, 0.6));
    EXPECT_EQ(view.CurrentLevel(), 23);
    // While the limit holds, presses do nothing and the read-out runs with the button down.
    Press(At(0.3, 0.3));
    EXPECT_EQ(beeps, 1);
    MoveHeld(At(0.5, 0.5));
    EXPECT_EQ(Footer().find(" : "), 22u) << Footer();
    Release(At(0.5, 0.5));
    EXPECT_EQ(view.CurrentLevel(), 23);

    view.OnZoomOut();
    EXPECT_EQ(view.CurrentLevel(), 22);
    EXPECT_EQ(Footer(), "");
    EXPECT_FALSE(view.MaxZoomReached());
    Drag(At(0, 0), At(1, 1));
    EXPECT_EQ(view.CurrentLevel(), 23);
}

TEST_F(GraphViewZoom, DoubleClickAndKeyZoomOutOneLevel)
{
    Drag(At(0.1, 0.1), At(0.9, 0.9));
    Drag(At(0.1, 0.1), At(0.9, 0.9));
    ASSERT_EQ(view.CurrentLevel(), 2);
    DoubleClick(At(0.5, 0.5));
    EXPECT_EQ(view.CurrentLevel(), 1);
    EXPECT_EQ(Shown(), view.Level(1));
    Key(Qt::Key_Minus);
    EXPECT_EQ(view.CurrentLevel(), 0);
    EXPECT_EQ(Shown(), view.FullView());
    view.OnZoomOut(); // nothing below the full view
    EXPECT_EQ(view.CurrentLevel(), 0);
}

TEST_F(GraphViewZoom, HorizontalScrollMovesTheWindowAndKeepsTheLevels)
{
    Drag(At(0.25, 0.05), At(0.5, 0.95)); // readings 30 to 60
    ASSERT_EQ(view.CurrentLevel(), 1);
    const ZoomLevel stored = view.Level(1);
    QScrollBar* bar = view.HorizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const double last = (kCount - 1) * kInterval;
    EXPECT_EQ(view.HScrollMax(), last - 30 * kInterval);
    EXPECT_EQ(view.HScrollPosition(), 30 * kInterval);
    EXPECT_EQ(bar->maximum(), view.HScrollMax());
    EXPECT_EQ(bar->value(), 30 * kInterval);

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.Chart().XMin(), 31 * kInterval);
    EXPECT_EQ(view.Chart().XMax(), 61 * kInterval);
    EXPECT_EQ(bar->value(), 31 * kInterval);
    EXPECT_EQ(Footer(), "From:-  25 June 2009 10:31:00     To:-  25 June 2009 11:01:00");
    Key(Qt::Key_Left);
    EXPECT_EQ(view.Chart().XMin(), 30 * kInterval);

    // A page is the window's width, limited to the range's end.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.Chart().XMin(), 61 * kInterval);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.Chart().XMax(), last);
    EXPECT_EQ(view.Chart().XMin(), last - 30 * kInterval);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); // beyond the range: ignored
    EXPECT_EQ(view.Chart().XMax(), last);

    // The thumb: the chart follows when it is let go.
    view.OnHScroll(ScrollEvent::ThumbTrack, 10 * kInterval);
    EXPECT_EQ(view.Chart().XMax(), last);
    view.OnHScroll(ScrollEvent::EndScroll);
    EXPECT_EQ(view.Chart().XMin(), 10 * kInterval);
    EXPECT_EQ(view.Chart().XMax(), 40 * kInterval);

    EXPECT_EQ(view.Level(1), stored);
    Drag(At(0.1, 0.1), At(0.9, 0.9));
    view.OnZoomOut();
    EXPECT_EQ(Shown(), stored);
    view.OnZoomOut();
    EXPECT_EQ(Shown(), view.FullView());
    // At the full view the bars and keys do nothing.
    Key(Qt::Key_Right);
    view.OnHScroll(ScrollEvent::PageForward);
    view.OnHScroll(ScrollEvent::EndScroll);
    EXPECT_EQ(Shown(), view.FullView());
}

TEST_F(GraphViewZoom, VerticalScrollStepsTheYWindowAndMovesY2InProportion)
{
    Drag(At(0.1, 0.3), At(0.9, 0.5));
    ASSERT_EQ(view.CurrentLevel(), 1);
    const ZoomLevel full = view.FullView();
    const ZoomLevel z = view.Level(1);
    ASSERT_TRUE(view.VerticalScrollBar()->isVisible());
    EXPECT_EQ(view.VScrollMax(), std::floor(((full.YMax - full.YMin) - (z.YMax - z.YMin)) / 0.1 + 1e-6));
    EXPECT_EQ(view.VScrollPosition(), std::round((full.YMax - z.YMax) / 0.1));

    Key(Qt::Key_Down);
    EXPECT_NEAR(view.Chart().YMax(ChartAxis::Y), z.YMax - 0.1, 1e-9);
    EXPECT_NEAR(view.Chart().YMin(ChartAxis::Y), z.YMin - 0.1, 1e-9);
    EXPECT_TRUE(OnStep(view.Chart().YMax(ChartAxis::Y), 0.1));
    EXPECT_EQ(view.VScrollPosition(), std::round((full.YMax - z.YMax) / 0.1) + 1);
    const double y2Height = z.Y2Max - z.Y2Min;
    EXPECT_NEAR(view.Chart().YMax(ChartAxis::Y2) - view.Chart().YMin(ChartAxis::Y2), y2Height, 1e-9);

    // Page up to the top: the window ends at the full maximum, Y2 at its own.
    for (int i = 0; i < 50; ++i)
        Key(Qt::Key_PageUp);
    EXPECT_EQ(view.VScrollPosition(), 0);
    EXPECT_NEAR(view.Chart().YMax(ChartAxis::Y), full.YMax, 1e-9);
    EXPECT_NEAR(view.Chart().YMax(ChartAxis::Y2), full.Y2Max, 1e-9);
    for (int i = 0; i < 50; ++i)
        view.VerticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.VScrollPosition(), view.VScrollMax());
    EXPECT_GE(view.Chart().YMin(ChartAxis::Y), full.YMin);
    EXPECT_GE(view.Chart().YMin(ChartAxis::Y2), full.Y2Min - 1e-9);

    EXPECT_EQ(view.Level(1), z);
    view.OnZoomOut();
    Drag(At(0.1, 0.1), At(0.9, 0.9));
    view.OnZoomOut();
    EXPECT_EQ(Shown(), view.FullView());
}

// A box whose Y edges snap onto the full Y range leaves nothing to scroll
// vertically while its Y2 range, snapped to the same steps, may fall short of the
// full Y2 one: the vertical keys then move neither axis.
TEST_F(GraphViewZoom, NothingToScrollVerticallyLeavesY2Alone)
{
    const ZoomLevel full = view.FullView();
    int row = -1;
    for (int y = plot.top() + 1; y < plot.center().y() && row < 0; ++y) {
        const QPoint p{plot.center().x(), y};
        if (view.Chart().Map(ChartAxis::Y, p).y() > full.YMax - 0.1 &&
            view.Chart().Map(ChartAxis::Y2, p).y() < full.Y2Max - 0.1 - 1e-9)
            row = y;
    }
    if (row < 0)
        GTEST_SKIP() << "no row of this layout snaps Y to the top and Y2 below it";
    Drag({At(0.2, 0).x(), row}, At(0.6, 1.5));
    ASSERT_EQ(view.CurrentLevel(), 1);
    const ZoomLevel z = view.Level(1);
    ASSERT_EQ(z.YMax, full.YMax);
    ASSERT_EQ(z.YMin, full.YMin);
    ASSERT_LT(z.Y2Max, full.Y2Max);
    EXPECT_FALSE(view.VerticalScrollBar()->isVisible());
    for (const int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp}) {
        Key(key);
        EXPECT_EQ(Shown(), z) << key;
    }
}

// The wheel over a bar and its "Scroll here" move the bar without its thumb held:
// the chart goes where the bar went, as when a dragged thumb is let go.
TEST_F(GraphViewZoom, BarMovedWithoutItsThumbTakesTheChartAlong)
{
    Drag(At(0.25, 0.3), At(0.5, 0.5)); // readings 30 to 60
    ASSERT_EQ(view.CurrentLevel(), 1);
    const ZoomLevel full = view.FullView();
    const ZoomLevel z = view.Level(1);

    QScrollBar* vBar = view.VerticalScrollBar();
    const int before = vBar->value();
    const QPointF middle(vBar->width() / 2.0, vBar->height() / 2.0);
    QWheelEvent wheel(middle, vBar->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(vBar, &wheel);
    ASSERT_GT(vBar->value(), before);
    EXPECT_EQ(view.VScrollPosition(), vBar->value());
    EXPECT_NEAR(view.Chart().YMax(ChartAxis::Y), full.YMax - vBar->value() * 0.1, 1e-9);
    EXPECT_NEAR(view.Chart().YMax(ChartAxis::Y) - view.Chart().YMin(ChartAxis::Y), z.YMax - z.YMin, 1e-9);

    QScrollBar* hBar = view.HorizontalScrollBar();
    hBar->setValue(50 * kInterval);
    EXPECT_EQ(view.HScrollPosition(), 50 * kInterval);
    EXPECT_EQ(view.Chart().XMin(), 50 * kInterval);
    EXPECT_EQ(view.Chart().XMax(), 80 * kInterval);
    EXPECT_EQ(Footer(), "From:-  25 June 2009 10:50:00     To:-  25 June 2009 11:20:00");
    EXPECT_EQ(view.Level(1), z);
}

// A scroll key or Zoom Out arriving while a box is dragged would move the ranges
// the box's corners are read against: the box ends without zooming, then the key
// or command acts.
struct InterruptCase {
    const char* Name;
    int Key;          // 0: the "Zoom Out" command
    int Level;        // level after
    int FirstReading; // of the X range shown after
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.Name; }

class GraphViewDragInterrupted : public GraphViewZoom, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(GraphViewDragInterrupted, EndsTheBoxThenActs)
{
    const InterruptCase& c = GetParam();
    Drag(At(0.25, 0.1), At(0.5, 0.9)); // readings 30 to 60
    ASSERT_EQ(view.CurrentLevel(), 1);
    const ZoomLevel z = view.Level(1);

    Press(At(0.3, 0.3));
    if (c.Key != 0)
        Key(c.Key);
    else
        view.OnZoomOut();
    EXPECT_FALSE(view.Chart().ZoomBox().has_value());
    EXPECT_EQ(view.CurrentLevel(), c.Level);
    const ZoomLevel after = Shown();
    EXPECT_EQ(after.XMin, c.FirstReading * kInterval);
    MoveHeld(At(0.8, 0.8));
    Release(At(0.8, 0.8));
    EXPECT_EQ(view.CurrentLevel(), c.Level);
    EXPECT_EQ(Shown(), after);
    EXPECT_EQ(view.Level(1), z);
}

INSTANTIATE_TEST_SUITE_P(Interruptions, GraphViewDragInterrupted,
                         ::testing::Values(InterruptCase{"LineRightKey", Qt::Key_Right, 1, 31},
                                           InterruptCase{"ZoomOutKey", Qt::Key_Minus, 0, 0},
                                           InterruptCase{"ZoomOutCommand", 0, 0, 0}),
                         [](const auto& p) { return std::string(p.param.Name); });

struct ReadOutCase {
    const char* Name;
    int Reading;
    std::vector<int> Hidden; // trace commands hidden first
    const char* Footer;
};

void PrintTo(const ReadOutCase& c, std::ostream* os) { *os << c.Name << ": \"" << c.Footer << '"'; }

class GraphViewReadOut : public GraphViewZoom, public ::testing::WithParamInterface<ReadOutCase> {};

TEST_P(GraphViewReadOut, FooterNamesTheReadingUnderTheMouse)
{
    const ReadOutCase& c = GetParam();
    for (const int command : c.Hidden)
        view.ToggleTrace(command);
    Hover({ColumnOf(c.Reading), plot.center().y()});
    EXPECT_EQ(view.Chart().Footer(), QString::fromUtf8(c.Footer));
    EXPECT_NEAR(view.Chart().CursorMarker(), c.Reading * kInterval, kInterval / 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, GraphViewReadOut,
    ::testing::Values(
        ReadOutCase{"AllShown", 3, {}, " 25 June 2009 10:03:00 : 23.5\u00B0C, 9.3\u00B0C, 43.0%rh"},
        ReadOutCase{"Suspended", 7, {}, " 25 June 2009 10:07:00 : SUSPEND, 9.3\u00B0C, 47.0%rh"},
        ReadOutCase{"PrimaryHidden", 3, {48000}, " 25 June 2009 10:03:00 : 9.3\u00B0C, 43.0%rh"},
        ReadOutCase{"OnlyHumidity", 120, {48000, 48006}, " 25 June 2009 12:00:00 : 40.0%rh"},
        ReadOutCase{"NothingShown", 0, {48000, 48006, 48003}, " 25 June 2009 10:00:00 : "}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST_F(GraphViewZoom, OutsideThePlotTheFooterShowsTheSpanAndTheMarkerHides)
{
    Hover({ColumnOf(3), plot.center().y()});
    Hover({plot.left() - 3, plot.center().y()});
    EXPECT_EQ(Footer(), "From:-  25 June 2009 10:00:00     To:-  25 June 2009 12:00:00");
    EXPECT_EQ(view.Chart().CursorMarker(), kGapValue);
    // A press hides the marker until the next read-out.
    Hover({ColumnOf(3), plot.center().y()});
    EXPECT_TRUE(view.Chart().CursorMarkerShown());
    Press(At(0.2, 0.2));
    EXPECT_FALSE(view.Chart().CursorMarkerShown());
}

TEST_F(GraphViewZoom, TogglesReachTheChart)
{
    view.OnMarkPoints();
    EXPECT_TRUE(view.Flags().MarkPoints);
    EXPECT_EQ(view.Chart().SetStyle(ChartAxis::Y, 0).Marker, PointMarker::Diamond);
    EXPECT_EQ(view.Chart().SetStyle(ChartAxis::Y, 3).Marker, PointMarker::Diamond);
    EXPECT_EQ(view.Chart().SetStyle(ChartAxis::Y2, 0).Marker, PointMarker::Diamond);
    EXPECT_EQ(view.Chart().SetStyle(ChartAxis::Y, 1).Marker, PointMarker::None);
    view.OnXGrid();
    EXPECT_FALSE(view.Chart().XGrid());
    view.OnYGrid();
    EXPECT_FALSE(view.Chart().YGrid(ChartAxis::Y));
    EXPECT_FALSE(view.Chart().YGrid(ChartAxis::Y2));
    // The flags carry over to the next file.
    view.OnInitialUpdate(data);
    EXPECT_EQ(view.Chart().SetStyle(ChartAxis::Y, 0).Marker, PointMarker::Diamond);
    EXPECT_FALSE(view.Chart().XGrid());
    view.OnMarkPoints();
    view.OnXGrid();
    view.OnYGrid();
    EXPECT_EQ(view.Chart().SetStyle(ChartAxis::Y, 0).Marker, PointMarker::None);
    EXPECT_TRUE(view.Chart().XGrid());
    EXPECT_TRUE(view.Chart().YGrid(ChartAxis::Y2));
}

TEST_F(GraphViewZoom, ANewFileStartsAtTheFullViewWithoutTheLimit)
{
    for (int level = 1; level <= 23; ++level)
        Drag(At(0, 0), At(1, 1));
    Press(At(0.3, 0.3));
    ASSERT_TRUE(view.MaxZoomReached());
    Release(At(0.3, 0.3));
    view.OnInitialUpdate(data);
    EXPECT_EQ(view.CurrentLevel(), 0);
    EXPECT_FALSE(view.MaxZoomReached());
    Drag(At(0.2, 0.2), At(0.6, 0.6));
    EXPECT_EQ(view.CurrentLevel(), 1);
}

} // namespace
