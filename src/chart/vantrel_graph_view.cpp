#include "chart/vantrel_graph_view.h"

#include "chart/chart_2d.h"
#include "chart/english_time.h"
#include "desktop/cp1252.h"
#include "download_file/series_data.h"

#include "logger/number_format.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {

struct TraceCommand {
    int Command;
    ChartAxis Axis;
    int Set;
};

// In submenu order: readings, high, low, extra, per axis.
constexpr std::array<TraceCommand, 8> kTraceCommands{{
    {48000, ChartAxis::Y, 0},
    {48001, ChartAxis::Y, 1},
    {48002, ChartAxis::Y, 2},
    {48006, ChartAxis::Y, 3},
    {48003, ChartAxis::Y2, 0},
    {48004, ChartAxis::Y2, 1},
    {48005, ChartAxis::Y2, 2},
    {48007, ChartAxis::Y2, 3},
}};

void ApplyLabels(CChart2D& chart, ChartAxis axis, const CSeriesData& series)
{
    chart.SetSetLabel(axis, 0, FromCp1252(series.Name));
    chart.SetSetLabel(axis, 1, FromCp1252(series.HighLabel));
    chart.SetSetLabel(axis, 2, FromCp1252(series.LowLabel));
    if (series.Kind() == SeriesKind::Primary)
        chart.SetSetLabel(axis, 3, FromCp1252(series.ExtraLabel));
    chart.SetAxisTitle(axis, FromCp1252(series.Units));
}

// The secondary quantity (humidity) is written and read out with one decimal;
// its axis labels its values, the ends of a zoomed range too, with as many.
constexpr int kSecondaryDecimals = 1;

// A carbon monoxide concentration or a relative humidity is never below 0: its
// axis starts at 0 when readings touch it, where a temperature keeps room below.
bool CannotBeNegative(const CSeriesData& series) { return series.Units == "ppm" || series.Units == "%rh"; }

// The quantity's full range: the chart's automatic one, stretched to 0 when all
// values lie on one side of it. It is fixed, not left automatic, so that hiding
// a trace later does not move the axis under the others.
std::pair<double, double> BindAxis(CChart2D& chart, ChartAxis axis, CSeriesData& series)
{
    chart.SetData(axis, &series.Data);
    chart.SetYNonNegative(axis, CannotBeNegative(series));
    chart.SetYMinAutomatic(axis);
    chart.SetYMaxAutomatic(axis);
    double min = chart.YMin(axis);
    double max = chart.YMax(axis);
    if (min > 0)
        min = 0;
    if (max < 0)
        max = 0;
    chart.SetYRange(axis, min, max);
    ApplyLabels(chart, axis, series);
    return {min, max};
}

// "From:- <start>     To:- <end>" of the chart's X range; a space for an empty
// document. The end is never after the last reading (lastX): an axis that runs
// on to the end of a period does not make readings of it.
QString VisibleTimeSpanText(const CChart2D& chart, long readingCount, double lastX)
{
    // A hair over the X value, so that a time a whole number of seconds long is
    // not taken for the second before it.
    const auto from = chart.ValueToTime(chart.XMin() + 0.000001);
    const auto to = chart.ValueToTime(std::min(chart.XMax(), lastX) + 0.000001);
    if (readingCount < 1 || !from || !to || WallClockSeconds(*from) < 1 || WallClockSeconds(*to) < 1)
        return QStringLiteral(" ");
    return QString::fromStdString("From:- " + FormatFooterTime(*from) + "     To:- " + FormatFooterTime(*to));
}

constexpr QSize kCanvas(1024, 768);
// Scroll bars count in ints; a longer range is counted in coarser units.
constexpr double kScrollBarUnits = 1e9;

double BarScale(double max) { return std::max(1.0, std::ceil(max / kScrollBarUnits)); }

// The point nearest x, a tie going to the later one; none when x lies more than
// half a step before the first point or after the last. By the points' X
// values, so that a history's points, which do not lie one interval apart, are
// found as a file's are.
std::optional<std::size_t> NearestPoint(std::span<const double> xs, double x)
{
    if (xs.empty())
        return std::nullopt;
    const std::size_t n = xs.size();
    const double firstHalf = n > 1 ? (xs[1] - xs[0]) / 2 : 0.5;
    const double lastHalf = n > 1 ? (xs[n - 1] - xs[n - 2]) / 2 : 0.5;
    if (x <= xs[0] - firstHalf || x >= xs[n - 1] + lastHalf)
        return std::nullopt;
    const auto at = std::lower_bound(xs.begin(), xs.end(), x);
    if (at == xs.begin())
        return 0;
    if (at == xs.end())
        return n - 1;
    const auto i = static_cast<std::size_t>(at - xs.begin());
    return *at - x <= x - *(at - 1) ? i : i - 1;
}

} // namespace

CVantrelGraphView::CVantrelGraphView(QWidget* parent)
    : QWidget(parent), chart_(new CChart2D(this)), hBar_(new QScrollBar(Qt::Horizontal, this)),
      vBar_(new QScrollBar(Qt::Vertical, this)), beep_([] { QApplication::beep(); })
{
    chart_->setObjectName(QStringLiteral("chart"));
    // The view takes the mouse: its pixels are the chart's, which sits at its origin.
    chart_->setAttribute(Qt::WA_TransparentForMouseEvents);
    chart_->show();
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    for (QScrollBar* bar : {hBar_, vBar_}) {
        bar->hide();
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) { OnScrollBarAction(bar, action); });
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { OnScrollBarMoved(bar, value); });
        connect(bar, &QScrollBar::sliderReleased, this, [this, bar] {
            if (bar == hBar_)
                OnHScroll(ScrollEvent::EndScroll);
            else
                OnVScroll(ScrollEvent::EndScroll);
            SyncScrollBars();
        });
    }
    SetBarsShown(false, false);
}

void CVantrelGraphView::SetTracesMenu(QMenu* menu)
{
    tracesMenu_ = menu;
    RebuildTracesMenu();
}

void CVantrelGraphView::SetBarsShown(bool horizontal, bool vertical)
{
    hBar_->setVisible(horizontal);
    vBar_->setVisible(vertical);
    const int h = horizontal ? hBar_->sizeHint().height() : 0;
    const int v = vertical ? vBar_->sizeHint().width() : 0;
    chart_->setGeometry(0, 0, std::max(1, width() - v), std::max(1, height() - h));
    hBar_->setGeometry(0, height() - h, std::max(1, width() - v), h);
    vBar_->setGeometry(width() - v, 0, v, std::max(1, height() - h));
}

void CVantrelGraphView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SetBarsShown(hBar_->isVisibleTo(this), vBar_->isVisibleTo(this));
}

QRect CVantrelGraphView::PlotRect() const { return chart_->PlotRect(); }

void CVantrelGraphView::OnInitialUpdate(CDownloadData& document)
{
    document_ = &document;
    breakX_.clear();
    chart_->SetJoinMarks({});
    SetUpChart(*chart_, flags_);
    BindData();
}

void CVantrelGraphView::BindData()
{
    CChart2D& chart = *chart_;
    CDownloadData& doc = *document_;
    chart.SetRepaint(false);
    chart.ClearZoomBox();
    anchor_ = {-1, -1};
    // A new file starts afresh: a limit hit on the last one does not hold presses back.
    maxZoom_ = false;
    doubleClick_ = false;
    chart.SetHeader(FromCp1252(doc.Title));
    chart.SetTimeBase(doc.StartSeconds());
    chart.SetXRange(0, doc.LastX());
    chart.SetYPrecision(ChartAxis::Y, doc.Primary.DecimalPlaces);
    chart.SetYPrecision(ChartAxis::Y2, kSecondaryDecimals);

    zoom_ = {};
    ZoomLevel& full = zoom_[0];
    full.XMin = 0;
    full.XMax = doc.LastX();
    std::tie(full.YMin, full.YMax) = BindAxis(chart, ChartAxis::Y, doc.Primary);
    std::tie(full.Y2Min, full.Y2Max) = BindAxis(chart, ChartAxis::Y2, doc.Secondary);

    RebuildTracesMenu();
    ShowVisibleTimeSpan();
    ApplyZoomLevel(0);
}

void CVantrelGraphView::ShowVisibleTimeSpan()
{
    chart_->SetFooter(VisibleTimeSpanText(*chart_, document_ != nullptr ? document_->ReadingCount : 0,
                                          document_ != nullptr ? document_->LastX() : 0));
}

void CVantrelGraphView::RebuildTracesMenu()
{
    if (tracesMenu_ == nullptr)
        return;
    tracesMenu_->clear();
    for (const ChartAxis axis : {ChartAxis::Y, ChartAxis::Y2}) {
        if (!chart_->IsShown(axis, 0))
            continue;
        for (const TraceCommand& t : kTraceCommands) {
            if (t.Axis != axis || !chart_->IsShown(axis, t.Set))
                continue;
            QAction* action = tracesMenu_->addAction(chart_->SetLabel(axis, t.Set));
            action->setData(t.Command);
            action->setCheckable(true);
            action->setChecked(true);
            connect(action, &QAction::triggered, this, [this, command = t.Command] { ToggleTrace(command); });
        }
    }
}

void CVantrelGraphView::ToggleTrace(int command)
{
    for (const TraceCommand& t : kTraceCommands) {
        if (t.Command != command)
            continue;
        const bool shown = !chart_->IsShown(t.Axis, t.Set);
        chart_->SetDisplay(t.Axis, t.Set, shown);
        if (tracesMenu_ != nullptr) {
            for (QAction* action : tracesMenu_->actions()) {
                if (action->data().toInt() == command)
                    action->setChecked(shown);
            }
        }
    }
}

// ---- zoom levels and ranges -----------------------------------------------------

double CVantrelGraphView::Step() const { return std::pow(10.0, -chart_->YPrecision(ChartAxis::Y)); }

void CVantrelGraphView::SetXRange(double min, double max)
{
    chart_->SetRepaint(false);
    chart_->SetXRange(min, max);
    const double interval = document_->Interval;
    xWidth_ = max - min + interval;
    hMax_ = std::max(0.0, document_->LastX() - (max - min));
    hPos_ = min;
    SyncScrollBars();
}

void CVantrelGraphView::SetYRange(double min, double max)
{
    chart_->SetRepaint(false);
    chart_->SetYRange(ChartAxis::Y, min, max);
    const double step = Step();
    yHeight_ = max - min + step;
    const ZoomLevel& full = zoom_[0];
    // A hair of slack, so that a window a whole number of steps short of the
    // full range is not counted a step shorter.
    vMax_ = std::max(0.0, std::floor(((full.YMax - full.YMin) - (max - min)) / step + 1e-6));
    vPos_ = std::round((full.YMax - max) / step);
    SyncScrollBars();
}

void CVantrelGraphView::SetY2Range(double min, double max)
{
    chart_->SetRepaint(false);
    chart_->SetYRange(ChartAxis::Y2, min, max);
    y2Height_ = max - min + Step();
}

void CVantrelGraphView::ApplyZoomLevel(int level)
{
    chart_->SetRepaint(false);
    level_ = level;
    const ZoomLevel& z = zoom_[static_cast<std::size_t>(level)];
    SetXRange(z.XMin, z.XMax);
    SetYRange(z.YMin, z.YMax);
    SetY2Range(z.Y2Min, z.Y2Max);
    const ZoomLevel& full = zoom_[0];
    SetBarsShown(level != 0 && xWidth_ <= document_->LastX(), level != 0 && full.YMax - full.YMin >= yHeight_);
    chart_->SetRepaint(true);
}

void CVantrelGraphView::ZoomOutOneLevel()
{
    if (level_ == 0)
        return;
    if (maxZoom_) {
        chart_->SetFooter(QString());
        maxZoom_ = false;
    }
    ApplyZoomLevel(level_ - 1);
}

void CVantrelGraphView::OnZoomOut()
{
    // Chosen from the keyboard during a drag, it ends the box first.
    EndZoomBoxWithoutZooming();
    ZoomOutOneLevel();
}

// ---- scrolling ------------------------------------------------------------------

void CVantrelGraphView::SyncScrollBars()
{
    syncing_ = true;
    const double hScale = BarScale(hMax_);
    hBar_->setRange(0, static_cast<int>(std::ceil(hMax_ / hScale)));
    hBar_->setPageStep(std::max(1, static_cast<int>(std::lround(xWidth_ / hScale))));
    hBar_->setSingleStep(std::max(1, static_cast<int>(std::lround(LineStep() / hScale))));
    hBar_->setValue(static_cast<int>(std::lround(hPos_ / hScale)));
    const double vScale = BarScale(vMax_);
    vBar_->setRange(0, static_cast<int>(std::ceil(vMax_ / vScale)));
    vBar_->setPageStep(std::max(1, static_cast<int>(std::lround(yHeight_ / Step() / vScale))));
    vBar_->setSingleStep(1);
    vBar_->setValue(static_cast<int>(std::lround(vPos_ / vScale)));
    syncing_ = false;
}

void CVantrelGraphView::OnScrollBarAction(QScrollBar* bar, int action)
{
    if (syncing_)
        return;
    const bool horizontal = bar == hBar_;
    const auto scroll = [&](ScrollEvent event, double position) {
        if (horizontal)
            OnHScroll(event, position);
        else
            OnVScroll(event, position);
    };
    ScrollEvent event = ScrollEvent::Other;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        event = ScrollEvent::LineBack;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        event = ScrollEvent::LineForward;
        break;
    case QAbstractSlider::SliderPageStepSub:
        event = ScrollEvent::PageBack;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        event = ScrollEvent::PageForward;
        break;
    case QAbstractSlider::SliderMove: {
        // The track position; the chart follows when the thumb is let go. A move
        // without the thumb held (the wheel) arrives as the bar's new value.
        if (bar->isSliderDown())
            scroll(ScrollEvent::ThumbTrack, bar->sliderPosition() * BarScale(horizontal ? hMax_ : vMax_));
        return;
    }
    default:
        break;
    }
    scroll(event, 0);
    scroll(ScrollEvent::EndScroll, 0);
    // The bar shows where the view went, not where the bar's own step would go.
    const double position = horizontal ? hPos_ / BarScale(hMax_) : vPos_ / BarScale(vMax_);
    bar->setSliderPosition(static_cast<int>(std::lround(position)));
}

void CVantrelGraphView::OnScrollBarMoved(QScrollBar* bar, int value)
{
    // The bar went somewhere by itself (the wheel, "Scroll here"): the thumb has
    // landed there and the scroll ends, so the chart shows what the bar says.
    // The view's own settings and a held thumb are not such moves.
    const bool horizontal = bar == hBar_;
    const double scale = BarScale(horizontal ? hMax_ : vMax_);
    if (syncing_ || bar->isSliderDown() || std::lround((horizontal ? hPos_ : vPos_) / scale) == value)
        return;
    if (horizontal) {
        OnHScroll(ScrollEvent::ThumbTrack, value * scale);
        OnHScroll(ScrollEvent::EndScroll);
    } else {
        OnVScroll(ScrollEvent::ThumbTrack, value * scale);
        OnVScroll(ScrollEvent::EndScroll);
    }
    SyncScrollBars();
}

void CVantrelGraphView::OnHScroll(ScrollEvent event, double position)
{
    if (level_ == 0 || document_ == nullptr)
        return;
    const double interval = LineStep();
    const auto line = [&](double p) {
        if (p >= 0 && p <= hMax_)
            hPos_ = p;
    };
    switch (event) {
    case ScrollEvent::LineBack:
        line(hPos_ - interval);
        break;
    case ScrollEvent::LineForward:
        line(hPos_ + interval);
        break;
    case ScrollEvent::PageBack:
        hPos_ = std::clamp(hPos_ - xWidth_, 0.0, hMax_);
        break;
    case ScrollEvent::PageForward:
        hPos_ = std::clamp(hPos_ + xWidth_, 0.0, hMax_);
        break;
    case ScrollEvent::ThumbTrack:
        hPos_ = position;
        break;
    case ScrollEvent::EndScroll:
        EndHScroll(hPos_);
        break;
    case ScrollEvent::Other:
        break;
    }
}

void CVantrelGraphView::EndHScroll(double p)
{
    const double interval = document_->Interval;
    const double last = document_->LastX();
    double max = p + (xWidth_ - interval);
    double min = p;
    if (max > last) {
        max = last;
        min = max - (xWidth_ - interval);
    }
    if (min < 0) {
        min = 0;
        max = xWidth_ - interval;
    }
    SetXRange(min, max);
    chart_->SetRepaint(true);
    ShowVisibleTimeSpan();
}

void CVantrelGraphView::OnVScroll(ScrollEvent event, double position)
{
    if (level_ == 0 || document_ == nullptr)
        return;
    const auto line = [&](double p) {
        if (p >= 0 && p <= vMax_)
            vPos_ = p;
    };
    const double page = std::round(yHeight_ / Step());
    switch (event) {
    case ScrollEvent::LineBack:
        line(vPos_ - 1);
        break;
    case ScrollEvent::LineForward:
        line(vPos_ + 1);
        break;
    case ScrollEvent::PageBack:
        vPos_ = std::clamp(vPos_ - page, 0.0, vMax_);
        break;
    case ScrollEvent::PageForward:
        vPos_ = std::clamp(vPos_ + page, 0.0, vMax_);
        break;
    case ScrollEvent::ThumbTrack:
        vPos_ = position;
        break;
    case ScrollEvent::EndScroll:
        EndVScroll(vPos_);
        break;
    case ScrollEvent::Other:
        break;
    }
}

void CVantrelGraphView::EndVScroll(double p)
{
    const ZoomLevel& full = zoom_[0];
    const double step = Step();
    const double decimals = std::pow(10.0, chart_->YPrecision(ChartAxis::Y));
    // Values on whole steps, without the rounding of repeated sums.
    const auto onStep = [&](double v) { return std::round(v * decimals) / decimals; };
    const auto window = [&](double max, double height, double fullMin, double fullMax) {
        double min = max - height + step;
        if (max > fullMax) {
            max = fullMax;
            min = max - height + step;
        }
        if (min < fullMin) {
            min = fullMin;
            max = min + height - step;
        }
        return std::pair{min, max};
    };
    const double range = vMax_;
    const auto [yMin, yMax] = window(onStep(full.YMax - p * step), yHeight_, full.YMin, full.YMax);
    // The Y2 window moves in proportion; it has no steps of its own. Where the Y
    // window has no room to move, neither has the Y2 one.
    double y2Max = chart_->YMax(ChartAxis::Y2);
    if (range > 0)
        y2Max = full.Y2Max - ((full.Y2Max - full.Y2Min - y2Height_) / range) * p;
    const double y2Height = y2Height_;
    const auto [y2Min, y2MaxLimited] = window(y2Max, y2Height, full.Y2Min, full.Y2Max);
    SetYRange(onStep(yMin), onStep(yMax));
    SetY2Range(y2Min, y2MaxLimited);
    chart_->SetRepaint(true);
}

// ---- mouse and keys -------------------------------------------------------------

void CVantrelGraphView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || doubleClick_ || maxZoom_ || document_ == nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (level_ == 0) {
        ZoomLevel& full = zoom_[0];
        full.YMin = chart_->YMin(ChartAxis::Y);
        full.YMax = chart_->YMax(ChartAxis::Y);
        full.Y2Min = chart_->YMin(ChartAxis::Y2);
        full.Y2Max = chart_->YMax(ChartAxis::Y2);
    }
    if (level_ == ZoomLevels - 1) {
        beep_();
        chart_->SetFooter(QString::fromLatin1(MaximumZoomText));
        maxZoom_ = true;
        return;
    }
    if (!PlotRect().contains(p)) {
        anchor_ = {-1, -1};
        chart_->ClearZoomBox();
        return;
    }
    ++level_;
    anchor_ = corner_ = p;
    chart_->SetZoomBox(QRect(p, p));
    ZoomLevel& z = zoom_[static_cast<std::size_t>(level_)];
    z.XMin = PickedX(p);
    z.YMin = chart_->Map(ChartAxis::Y, p).y();
    z.Y2Min = chart_->Map(ChartAxis::Y2, p).y();
    chart_->SetCursorMarkerShown(false);
    QWidget::mousePressEvent(event);
}

void CVantrelGraphView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const bool leftDown = (event->buttons() & Qt::LeftButton) != 0;
    if (!leftDown || maxZoom_)
        ReadOut(p);
    if (leftDown && anchor_.x() != -1 && !doubleClick_ && !maxZoom_) {
        const QRect plot = PlotRect();
        corner_ = {std::clamp(p.x(), plot.left(), plot.right()), std::clamp(p.y(), plot.top() + 1, plot.bottom() - 1)};
        chart_->SetZoomBox(QRect(QPoint(std::min(anchor_.x(), corner_.x()), std::min(anchor_.y(), corner_.y())),
                                 QPoint(std::max(anchor_.x(), corner_.x()), std::max(anchor_.y(), corner_.y()))));
    }
    QWidget::mouseMoveEvent(event);
}

void CVantrelGraphView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if ((event->buttons() & Qt::LeftButton) != 0 || anchor_.x() == -1 || doubleClick_ || maxZoom_) {
        doubleClick_ = false;
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    const QRect plot = PlotRect();
    if (p.x() > plot.left() && p.x() < plot.right())
        corner_.setX(p.x());
    if (p.y() > plot.top() && p.y() < plot.bottom())
        corner_.setY(p.y());

    ZoomLevel& z = zoom_[static_cast<std::size_t>(level_)];
    const ZoomLevel& full = zoom_[0];
    z.XMax = PickedX(corner_);
    if (z.XMin > z.XMax)
        std::swap(z.XMin, z.XMax);
    z.XMax = std::min(z.XMax, full.XMax);
    z.XMin = std::max(z.XMin, full.XMin);
    z.YMax = chart_->Map(ChartAxis::Y, corner_).y();
    z.Y2Max = chart_->Map(ChartAxis::Y2, corner_).y();
    if (z.YMin > z.YMax) {
        std::swap(z.YMin, z.YMax);
        std::swap(z.Y2Min, z.Y2Max);
    }
    // Outwards to whole steps, counted in steps so that 21.3 stays 21.3.
    const double perUnit = std::pow(10.0, chart_->YPrecision(ChartAxis::Y));
    const auto down = [&](double v) { return std::floor(v * perUnit + 1e-7) / perUnit; };
    const auto up = [&](double v) { return std::ceil(v * perUnit - 1e-7) / perUnit; };
    z.YMin = std::max(down(z.YMin), full.YMin);
    z.YMax = std::min(up(z.YMax), full.YMax);
    z.Y2Min = std::max(down(z.Y2Min), full.Y2Min);
    z.Y2Max = std::min(up(z.Y2Max), full.Y2Max);
    // A box a pixel high can snap both bounds onto one step: keep a step of range.
    const auto keepAStep = [&](double& min, double& max, double fullMax) {
        if (max > min)
            return;
        max = std::min(min + Step(), fullMax);
        min = max - Step();
    };
    keepAStep(z.YMin, z.YMax, full.YMax);
    keepAStep(z.Y2Min, z.Y2Max, full.Y2Max);

    if (z.XMax - z.XMin <= 1) {
        --level_;
    } else {
        chart_->SetCursorMarkerShown(false);
        ApplyZoomLevel(level_);
    }
    chart_->ClearZoomBox();
    anchor_ = {-1, -1};
    QWidget::mouseReleaseEvent(event);
}

void CVantrelGraphView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        doubleClick_ = true;
        if (level_ > 0)
            ZoomOutOneLevel();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CVantrelGraphView::EndZoomBoxWithoutZooming()
{
    if (anchor_.x() == -1)
        return;
    --level_;
    anchor_ = {-1, -1};
    chart_->ClearZoomBox();
}

void CVantrelGraphView::keyPressEvent(QKeyEvent* event)
{
    // The keys do what the scroll bars' steps do, each step ending its scroll. A
    // box being dragged was started against the ranges shown, which the key is
    // about to change: the box ends first, as one too small to zoom.
    const auto h = [this](ScrollEvent e) {
        EndZoomBoxWithoutZooming();
        OnHScroll(e);
        OnHScroll(ScrollEvent::EndScroll);
    };
    const auto v = [this](ScrollEvent e) {
        EndZoomBoxWithoutZooming();
        OnVScroll(e);
        OnVScroll(ScrollEvent::EndScroll);
    };
    switch (event->key()) {
    case Qt::Key_Left:
        h(ScrollEvent::LineBack);
        break;
    case Qt::Key_Right:
        h(ScrollEvent::LineForward);
        break;
    case Qt::Key_Up:
        v(ScrollEvent::LineBack);
        break;
    case Qt::Key_Down:
        v(ScrollEvent::LineForward);
        break;
    case Qt::Key_PageUp:
        v(ScrollEvent::PageBack);
        break;
    case Qt::Key_PageDown:
        v(ScrollEvent::PageForward);
        break;
    case Qt::Key_Minus:
        OnZoomOut();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    SyncScrollBars();
}

// ---- read-out -----------------------------------------------------------------

void CVantrelGraphView::ReadOut(QPoint pixel)
{
    const double x = chart_->Map(ChartAxis::Y, pixel).x();
    const auto finish = [&] {
        chart_->SetCursorMarker(x);
        chart_->SetCursorMarkerShown(true);
    };
    if (document_ == nullptr || IsGapValue(x)) {
        ShowVisibleTimeSpan();
        finish();
        return;
    }
    // The reading nearest the cursor by its time; the point that breaks the
    // lines between a history's stretches is no reading.
    const std::span<const double> xs = PointXs();
    const std::optional<std::size_t> nearest =
        NearestPoint(xs.first(std::min(xs.size(), static_cast<std::size_t>(chart_->LastPoint(ChartAxis::Y, 0) + 1))), x);
    if (!nearest || std::find(breakX_.begin(), breakX_.end(), xs[*nearest]) != breakX_.end()) {
        ShowVisibleTimeSpan();
        finish();
        return;
    }
    const std::size_t e = *nearest;
    const CDownloadData& doc = *document_;
    std::string values = " : ";
    std::string separator;
    if (chart_->IsShown(ChartAxis::Y, 0)) {
        const double v = doc.Primary.Data.Set(CSeriesData::ReadingsSet).Y(e);
        values = IsGapValue(v) ? " : SUSPEND" : " : " + FormatFixed(v, doc.Primary.DecimalPlaces) + doc.Primary.Units;
        separator = ", ";
    }
    const auto append = [&](const CSeriesData& series, std::size_t set, ChartAxis axis, int chartSet) {
        if (!chart_->IsShown(axis, chartSet) || e > static_cast<std::size_t>(chart_->LastPoint(axis, chartSet)))
            return;
        const double v = series.Data.Set(set).Y(e);
        if (IsGapValue(v))
            return;
        values += separator + FormatFixed(v, 1) + series.Units;
        separator = ", ";
    };
    append(doc.Primary, CSeriesData::ExtraSet, ChartAxis::Y, 3);
    append(doc.Secondary, CSeriesData::ReadingsSet, ChartAxis::Y2, 0);
    if (const auto t = chart_->ValueToTime(xs[e] + 0.000001))
        chart_->SetFooter(QString::fromStdString(FormatFooterTime(*t)) + FromCp1252(values));
    finish();
}

// ---- toggles ------------------------------------------------------------------

void CVantrelGraphView::OnMarkPoints()
{
    ApplyPointMarkers(*chart_, !flags_.MarkPoints);
    flags_.MarkPoints = !flags_.MarkPoints;
    emit TogglesChanged();
}

void CVantrelGraphView::OnXGrid()
{
    flags_.XGrid = !flags_.XGrid;
    chart_->SetXGrid(flags_.XGrid);
    emit TogglesChanged();
}

void CVantrelGraphView::OnYGrid()
{
    flags_.YGrid = !flags_.YGrid;
    chart_->SetYGrid(ChartAxis::Y, flags_.YGrid);
    chart_->SetYGrid(ChartAxis::Y2, flags_.YGrid);
    emit TogglesChanged();
}

// ---- printing -------------------------------------------------------------------

QRect PrintedChartRect(QSize page)
{
    const qint64 w = page.width();
    const qint64 h = page.height();
    if (w <= 0 || h <= 0)
        return {};
    if (kCanvas.width() * h < kCanvas.height() * w) {
        // Wider than the canvas: the full height, centred across.
        const qint64 width = h * kCanvas.width() / kCanvas.height();
        return QRect(static_cast<int>((w - width) / 2), 0, static_cast<int>(width), static_cast<int>(h));
    }
    const qint64 height = w * kCanvas.height() / kCanvas.width();
    return QRect(0, static_cast<int>((h - height) / 2), static_cast<int>(w), static_cast<int>(height));
}

bool CVantrelGraphView::PrintPage(QPainter& painter) const
{
    if (!painter.isActive() || painter.device() == nullptr)
        return false;
    const QRect target = PrintedChartRect(QSize(painter.device()->width(), painter.device()->height()));
    if (target.isEmpty())
        return false;

    // A chart of its own, laid out on the canvas, so the page does not depend on
    // the window's size.
    CChart2D page;
    PreparePageChart(page);
    page.DrawTo(painter, QRectF(target), kCanvas);
    return true;
}

void CVantrelGraphView::PreparePageChart(CChart2D& page) const
{
    page.resize(kCanvas);
    SetUpChart(page, flags_);
    const CChart2D& screen = *chart_;
    long readingCount = 0;
    if (document_ != nullptr) {
        page.SetData(ChartAxis::Y, &document_->Primary.Data);
        page.SetData(ChartAxis::Y2, &document_->Secondary.Data);
        page.SetHeader(FromCp1252(document_->Title));
        page.SetTimeBase(document_->StartSeconds());
        page.SetYPrecision(ChartAxis::Y, document_->Primary.DecimalPlaces);
        page.SetYPrecision(ChartAxis::Y2, kSecondaryDecimals);
        ApplyLabels(page, ChartAxis::Y, document_->Primary);
        ApplyLabels(page, ChartAxis::Y2, document_->Secondary);
        readingCount = document_->ReadingCount;
    }
    page.SetXRange(screen.XMin(), screen.XMax());
    for (const ChartAxis axis : {ChartAxis::Y, ChartAxis::Y2}) {
        double min = screen.YMin(axis);
        double max = screen.YMax(axis);
        if (level_ > 0) {
            // The zoom level's ranges: a vertical scroll is not printed.
            const ZoomLevel& z = zoom_[static_cast<std::size_t>(level_)];
            min = axis == ChartAxis::Y ? z.YMin : z.Y2Min;
            max = axis == ChartAxis::Y ? z.YMax : z.Y2Max;
        } else {
            min = std::min(min, 0.0);
            max = std::max(max, 0.0);
        }
        page.SetYRange(axis, min, max);
    }
    page.SetJoinMarks(screen.JoinMarks());
    page.SetFooter(VisibleTimeSpanText(page, readingCount, document_ != nullptr ? document_->LastX() : 0));
}

// ---- points by their X ------------------------------------------------------------

std::span<const double> CVantrelGraphView::PointXs() const
{
    if (document_ == nullptr)
        return {};
    return document_->Primary.Data.Set(CSeriesData::ReadingsSet).XValues();
}

double CVantrelGraphView::PickedX(QPoint pixel) const
{
    const ChartPick pick = chart_->Pick(pixel);
    const std::span<const double> xs = PointXs();
    if (pick.Point < 0 || static_cast<std::size_t>(pick.Point) >= xs.size())
        return static_cast<double>(document_->Interval) * static_cast<double>(std::max(0L, pick.Point));
    return xs[static_cast<std::size_t>(pick.Point)];
}

double CVantrelGraphView::LineStep() const
{
    // The distance between the points around the window's start: a file's
    // interval, and in a history the interval of the stretch scrolled through.
    if (document_ == nullptr)
        return 1;
    const std::span<const double> xs = PointXs();
    const auto after = std::upper_bound(xs.begin(), xs.end(), hPos_);
    if (after != xs.begin() && after != xs.end() && *after > *(after - 1))
        return *after - *(after - 1);
    return std::max(1, document_->Interval);
}

void CVantrelGraphView::SetBreaks(std::vector<double> joinX, std::vector<double> gapX)
{
    breakX_ = joinX;
    breakX_.insert(breakX_.end(), gapX.begin(), gapX.end());
    chart_->SetJoinMarks(std::move(joinX));
}
