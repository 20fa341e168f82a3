#pragma once
// CVantrelGraphView: the graph program's only view. It owns the chart that fills
// it, sets up the chart's appearance, binds the document's two quantities to
// the Y and Y2 axes, and keeps the footer line and the "Show traces..." submenu.
// On top of that it is the chart's interactive side: zooming into a box dragged
// with the left button, a stack of 24 zoom levels, scrolling a zoomed view, the
// read-out of the reading under the mouse with a cursor marker, and the
// toggles of point marks, traces and grid lines. It also draws the printed page.

#include "chart/chart_setup.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <span>
#include <vector>

class CChart2D;
class CDownloadData;
class QMenu;
class QPainter;
class QScrollBar;

// One zoom level: the X range in seconds from the first reading and the ranges of
// both value axes. The full view is level 0.
struct ZoomLevel {
    double XMin = 0;
    double XMax = 0;
    double YMin = 0;
    double YMax = 0;
    double Y2Min = 0;
    double Y2Max = 0;
    bool operator==(const ZoomLevel&) const = default;
};

// What a scroll bar reports, in the order the user meets them.
enum class ScrollEvent { LineBack, LineForward, PageBack, PageForward, ThumbTrack, EndScroll, Other };

class CVantrelGraphView : public QWidget {
    Q_OBJECT

public:
    // The trace commands of the "Show traces..." submenu.
    static constexpr int FirstTraceCommand = 48000;
    static constexpr int LastTraceCommand = 48007;
    static constexpr int ZoomLevels = 24;
    static constexpr char MaximumZoomText[] = "Maximum zoom level reached.";

    explicit CVantrelGraphView(QWidget* parent = nullptr);

    CChart2D& Chart() const { return *chart_; }

    // The submenu that RebuildTracesMenu fills; owned by the main window.
    void SetTracesMenu(QMenu* menu);

    // After every new or opened document: chart set-up, then data binding. The
    // document must outlive the view or the next call.
    void OnInitialUpdate(CDownloadData& document);
    // A history's breaks, after OnInitialUpdate (which clears them): where one
    // log joins the next, marked on the chart, and the gaps. The points there
    // are no readings, and the read-out passes over them.
    void SetBreaks(std::vector<double> joinX, std::vector<double> gapX);

    // The footer line: the time span of the visible X range.
    void ShowVisibleTimeSpan();
    // Refills the traces submenu with one item per shown set.
    void RebuildTracesMenu();
    // Shows or hides a trace by its command; the chart repaints.
    void ToggleTrace(int command);

    // The area inside the axes, in view pixels, edges included.
    QRect PlotRect() const;
    const ZoomLevel& FullView() const { return zoom_[0]; }
    const ChartFlags& Flags() const { return flags_; }

    // Zoom stack.
    int CurrentLevel() const { return level_; }
    const ZoomLevel& Level(int index) const { return zoom_.at(static_cast<std::size_t>(index)); }
    bool MaxZoomReached() const { return maxZoom_; }
    // "Zoom Out" (and the "-" key): one level back; nothing at the full view.
    void OnZoomOut();

    // "Mark Points", the X and Y grid toggles.
    void OnMarkPoints();
    void OnXGrid();
    void OnYGrid();

    // Scroll bar events; position is the track position of ThumbTrack. The
    // horizontal position is the X minimum in seconds, the vertical one counts
    // steps down from the top of the full Y range.
    void OnHScroll(ScrollEvent event, double position = 0);
    void OnVScroll(ScrollEvent event, double position = 0);
    QScrollBar* HorizontalScrollBar() const { return hBar_; }
    QScrollBar* VerticalScrollBar() const { return vBar_; }
    // The scroll bars' ranges (from 0) and positions, in seconds and in steps.
    double HScrollMax() const { return hMax_; }
    double HScrollPosition() const { return hPos_; }
    double VScrollMax() const { return vMax_; }
    double VScrollPosition() const { return vPos_; }

    // The standard beep of the maximum zoom; tests listen instead.
    void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

    // Draws the page as printed: the chart laid out on a 1024 x 768 canvas,
    // fitted into the painter's device and centred, with the visible X range
    // and the zoom level's Y ranges. False, and nothing drawn, when the painter
    // cannot draw on its device.
    bool PrintPage(QPainter& painter) const;
    // The page's own chart, laid out on the canvas: the window's traces, marks,
    // grids, X range and the zoom level's Y ranges, with its footer.
    void PreparePageChart(CChart2D& page) const;

signals:
    // The mark-points flag or a grid flag has changed (for the check marks).
    void TogglesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BindData();
    void ApplyZoomLevel(int level);
    void SetXRange(double min, double max);
    void SetYRange(double min, double max);
    void SetY2Range(double min, double max);
    void ZoomOutOneLevel();
    void EndHScroll(double position);
    void EndVScroll(double position);
    void ReadOut(QPoint pixel);
    // The points' X values; their X where the pixel picks a point; the
    // horizontal scroll's line step.
    std::span<const double> PointXs() const;
    double PickedX(QPoint pixel) const;
    double LineStep() const;
    double Step() const;
    void SetBarsShown(bool horizontal, bool vertical);
    void SyncScrollBars();
    void OnScrollBarAction(QScrollBar* bar, int action);
    void OnScrollBarMoved(QScrollBar* bar, int value);
    // A box being dragged ends as a cancelled zoom: level back, no box.
    void EndZoomBoxWithoutZooming();

    CChart2D* chart_;
    QScrollBar* hBar_;
    QScrollBar* vBar_;
    CDownloadData* document_ = nullptr;
    std::vector<double> breakX_;
    QPointer<QMenu> tracesMenu_;
    ChartFlags flags_;

    std::array<ZoomLevel, ZoomLevels> zoom_{};
    int level_ = 0;
    double xWidth_ = 0;   // X window width: X max - X min + interval
    double yHeight_ = 0;  // Y window height: Y max - Y min + step
    double y2Height_ = 0; // the same for Y2
    double hMax_ = 0;
    double hPos_ = 0;
    double vMax_ = 0;
    double vPos_ = 0;
    QPoint anchor_{-1, -1}; // anchor x -1: no zoom box
    QPoint corner_;
    bool maxZoom_ = false;
    bool doubleClick_ = false;
    bool syncing_ = false;
    std::function<void()> beep_;
};

// Where the 1024 x 768 canvas of the printed chart lands on a page of the given
// printable size in device pixels: as large as fits without distortion, centred
// across the page's longer spare direction and at its start along the other.
QRect PrintedChartRect(QSize page);
