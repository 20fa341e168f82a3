/*
 * Draws a chart of time against values on one X axis and two value axes, Y and Y2, each with its
 * own data sets, styles and labels. Most setters store their value and call Invalidate, which
 * drops the cached drawing and layout and schedules a repaint while repainting is on. DataChanged
 * also forgets the cached automatic Y ranges, which AutomaticY rebuilds on first use. The cursor
 * marker, the zoom box and the footer repaint only their own rectangles. Effective ranges are
 * worked out each time they are asked for, from the fixed bounds or from the data.
 */
#include "chart/chart_2d.h"
#include "chart/chart_2d_layout.h"

#include "chart/time_axis.h"
#include "chart/trace_reduction.h"
#include "chart/value_axis.h"
#include "download_file/series_data.h"
#include "logger/calendar.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <span>

using namespace chart_layout;

// cursorX_ starts at the gap value, so no cursor position is set.
CChart2D::CChart2D(QWidget* parent) : QWidget(parent), cursorX_(kGapValue)
{
    // The widget paints every pixel itself, so Qt does not clear the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    largeFont_ = font();
    largeFont_.setPixelSize(16);
    smallFont_ = font();
    smallFont_.setPixelSize(12);
}

CChart2D::~CChart2D() = default;

// ---- state --------------------------------------------------------------------

void CChart2D::SetRepaint(bool on)
{
    repaintOn_ = on;
    // Changes made while repainting was off still marked the cache invalid, so one update catches
    // up on all of them.
    if (on)
        update();
}

void CChart2D::Invalidate()
{
    cacheValid_ = false;
    widgetLayout_.reset();
    if (repaintOn_)
        update();
}

void CChart2D::DataChanged()
{
    // Both axes' cached automatic ranges are dropped, since new data or a set shown or hidden can
    // move them.
    automaticY_ = {};
    Invalidate();
}

void CChart2D::UpdateOverlay(const QRect& area)
{
    if (repaintOn_)
        update(area);
}

void CChart2D::SetData(ChartAxis axis, CChartData* object)
{
    Axis(axis).Data = object;
    DataChanged();
}

CChartData* CChart2D::Data(ChartAxis axis) const { return Axis(axis).Data; }

const CChartDataSet* CChart2D::DataSet(ChartAxis axis, int set) const
{
    const CChartData* object = Axis(axis).Data;
    // A missing data object, a negative index or an index beyond the object's sets gives null.
    if (object == nullptr || set < 0 || static_cast<std::size_t>(set) >= object->SetCount())
        return nullptr;
    return &object->Set(static_cast<std::size_t>(set));
}

void CChart2D::SetDisplay(ChartAxis axis, int set, bool shown)
{
    if (DataSet(axis, set) == nullptr)
        return;
    // Whether a set is shown changes the automatic Y range, hence DataChanged rather than
    // Invalidate.
    Axis(axis).Data->Set(static_cast<std::size_t>(set)).SetShown(shown);
    DataChanged();
}

bool CChart2D::IsShown(ChartAxis axis, int set) const
{
    const CChartDataSet* s = DataSet(axis, set);
    return s != nullptr && s->Shown();
}

long CChart2D::LastPoint(ChartAxis axis, int set) const
{
    const CChartDataSet* s = DataSet(axis, set);
    return s != nullptr ? s->LastPoint() : -1;
}

void CChart2D::SetSetStyle(ChartAxis axis, int set, const ChartSetStyle& style)
{
    // Styles and labels sit in fixed arrays of MaxSets entries, so an index outside them is
    // ignored.
    if (set < 0 || set >= MaxSets)
        return;
    Axis(axis).Styles[static_cast<std::size_t>(set)] = style;
    Invalidate();
}

ChartSetStyle CChart2D::SetStyle(ChartAxis axis, int set) const
{
    return set >= 0 && set < MaxSets ? Axis(axis).Styles[static_cast<std::size_t>(set)] : ChartSetStyle{};
}

void CChart2D::SetSetLabel(ChartAxis axis, int set, const QString& label)
{
    if (set < 0 || set >= MaxSets)
        return;
    Axis(axis).Labels[static_cast<std::size_t>(set)] = label;
    Invalidate();
}

QString CChart2D::SetLabel(ChartAxis axis, int set) const
{
    return set >= 0 && set < MaxSets ? Axis(axis).Labels[static_cast<std::size_t>(set)] : QString();
}

void CChart2D::SetTimeBase(std::int64_t wallClockSeconds)
{
    timeBase_ = wallClockSeconds;
    Invalidate();
}

std::optional<CalendarTime> CChart2D::ValueToTime(double x) const
{
    // x counts seconds from timeBase_. Gaps, non-finite values and anything beyond kTimeLimit have
    // no time.
    if (IsGapValue(x) || !std::isfinite(x) || std::abs(x) > kTimeLimit)
        return std::nullopt;
    // floor rounds toward earlier times: with a base of 1000 and x = -0.5, the time is 999.
    return WallClockTime(timeBase_ + static_cast<std::int64_t>(std::floor(x)));
}

void CChart2D::SetXRange(double min, double max)
{
    xMin_ = min;
    xMax_ = max;
    xAutomatic_ = false;
    Invalidate();
}

void CChart2D::SetXAutomatic()
{
    xAutomatic_ = true;
    Invalidate();
}

std::optional<std::pair<double, double>> CChart2D::DataXExtent() const
{
    std::optional<std::pair<double, double>> extent;
    for (const ChartAxis axis : {ChartAxis::Y, ChartAxis::Y2}) {
        for (int set = 0; set < MaxSets; ++set) {
            const CChartDataSet* s = DataSet(axis, set);
            // Hidden sets count here, unlike in AutomaticY. A negative LastPoint means the set is
            // empty.
            if (s == nullptr || s->LastPoint() < 0)
                continue;
            const auto xs = s->XValues();
            // The first and last x are taken as the set's extent, so this relies on x values in
            // ascending order.
            const double lo = xs.front();
            const double hi = xs.back();
            extent = extent ? std::pair{std::min(extent->first, lo), std::max(extent->second, hi)} : std::pair{lo, hi};
        }
    }
    return extent;
}

std::pair<double, double> CChart2D::EffectiveX() const
{
    double lo = xMin_;
    double hi = xMax_;
    if (xAutomatic_) {
        const auto extent = DataXExtent();
        // With no data in any set, the range is 0 to 1.
        lo = extent ? extent->first : 0;
        hi = extent ? extent->second : 1;
    }
    // An empty, reversed or NaN range gets one unit of width: 5 to 5 becomes 5 to 6.
    if (!(hi > lo))
        hi = lo + 1;
    return {lo, hi};
}

double CChart2D::XMin() const { return EffectiveX().first; }
double CChart2D::XMax() const { return EffectiveX().second; }

std::pair<double, double> CChart2D::AutomaticY(ChartAxis axis) const
{
    // One cache entry per axis. It is filled on the first call after DataChanged, SetYPrecision or
    // SetYNonNegative reset it.
    std::optional<std::pair<double, double>>& cached = automaticY_[Index(axis)];
    if (cached)
        return *cached;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (int set = 0; set < MaxSets; ++set) {
        const CChartDataSet* s = DataSet(axis, set);
        if (s == nullptr || !s->Shown())
            continue;
        for (const double v : s->YValues()) {
            if (IsGapValue(v) || !std::isfinite(v)) // a file may hold "-1e999"
                continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // When no shown set has a finite value, lo is still infinity, and the range falls back to 0 to
    // 10.
    if (lo > hi) {
        cached = std::pair{0.0, 10.0};
    } else {
        const ValueRange r = AutomaticRange(lo, hi, Axis(axis).Precision, Axis(axis).NonNegative);
        cached = std::pair{r.Min, r.Max};
    }
    return *cached;
}

std::pair<double, double> CChart2D::EffectiveY(ChartAxis axis) const
{
    const ValueAxis& a = Axis(axis);
    double lo = a.Min;
    double hi = a.Max;
    if (a.MinAutomatic || a.MaxAutomatic) {
        const auto automatic = AutomaticY(axis);
        if (a.MinAutomatic)
            lo = automatic.first;
        if (a.MaxAutomatic)
            hi = automatic.second;
    }
    // If the automatic range is 0 to 10 and the maximum is fixed at -5, lo becomes -6.
    if (!(hi > lo)) {
        // One bound fixed beyond the other's automatic choice: keep the fixed one.
        if (a.MinAutomatic && !a.MaxAutomatic)
            lo = hi - 1;
        else
            hi = lo + 1;
    }
    return {lo, hi};
}

void CChart2D::SetYRange(ChartAxis axis, double min, double max)
{
    ValueAxis& a = Axis(axis);
    a.Min = min;
    a.Max = max;
    a.MinAutomatic = a.MaxAutomatic = false;
    Invalidate();
}

void CChart2D::SetYMin(ChartAxis axis, double min)
{
    Axis(axis).Min = min;
    Axis(axis).MinAutomatic = false;
    Invalidate();
}

void CChart2D::SetYMax(ChartAxis axis, double max)
{
    Axis(axis).Max = max;
    Axis(axis).MaxAutomatic = false;
    Invalidate();
}

void CChart2D::SetYMinAutomatic(ChartAxis axis)
{
    Axis(axis).MinAutomatic = true;
    Invalidate();
}

void CChart2D::SetYMaxAutomatic(ChartAxis axis)
{
    Axis(axis).MaxAutomatic = true;
    Invalidate();
}

double CChart2D::YMin(ChartAxis axis) const { return EffectiveY(axis).first; }
double CChart2D::YMax(ChartAxis axis) const { return EffectiveY(axis).second; }

void CChart2D::SetYPrecision(ChartAxis axis, int decimals)
{
    Axis(axis).Precision = decimals;
    // Precision feeds AutomaticRange, so only this axis's cached range is reset.
    automaticY_[Index(axis)].reset();
    Invalidate();
}

int CChart2D::YPrecision(ChartAxis axis) const { return Axis(axis).Precision; }

void CChart2D::SetYNonNegative(ChartAxis axis, bool nonNegative)
{
    Axis(axis).NonNegative = nonNegative;
    automaticY_[Index(axis)].reset();
    Invalidate();
}

void CChart2D::SetAxisTitle(ChartAxis axis, const QString& title)
{
    Axis(axis).Title = title;
    Invalidate();
}

QString CChart2D::AxisTitle(ChartAxis axis) const { return Axis(axis).Title; }

void CChart2D::SetXGrid(bool on)
{
    xGrid_ = on;
    Invalidate();
}

void CChart2D::SetYGrid(ChartAxis axis, bool on)
{
    Axis(axis).Grid = on;
    Invalidate();
}

bool CChart2D::YGrid(ChartAxis axis) const { return Axis(axis).Grid; }

void CChart2D::SetHeader(const QString& text)
{
    header_ = text;
    Invalidate();
}

void CChart2D::SetFooter(const QString& text)
{
    footer_ = text;
    // Only the footer's rectangle is repainted. The cached drawing is kept.
    UpdateOverlay(FooterRect());
}

void CChart2D::SetFonts(const QFont& large, const QFont& small)
{
    largeFont_ = large;
    smallFont_ = small;
    Invalidate();
}

void CChart2D::SetColors(const QColor& background, const QColor& plotBackground, const QColor& foreground)
{
    background_ = background;
    plotBackground_ = plotBackground;
    foreground_ = foreground;
    Invalidate();
}

void CChart2D::SetAxisWidth(int pixels)
{
    // The axis is at least one pixel wide, and the border width below is at least zero.
    axisWidth_ = std::max(1, pixels);
    Invalidate();
}

void CChart2D::SetBorderWidth(int pixels)
{
    borderWidth_ = std::max(0, pixels);
    Invalidate();
}

void CChart2D::SetCursorMarkerStyle(const QColor& color, LinePattern pattern)
{
    cursorColor_ = color;
    cursorPattern_ = pattern;
    UpdateOverlay(CursorMarkerRect(cursorX_));
}

void CChart2D::SetCursorMarkerShown(bool shown)
{
    cursorShown_ = shown;
    UpdateOverlay(CursorMarkerRect(cursorX_));
}

void CChart2D::SetJoinMarks(std::vector<double> xs)
{
    joinX_ = std::move(xs);
    Invalidate();
}

void CChart2D::SetCursorMarker(double x)
{
    // The old rectangle is joined to the new one, so the repaint both erases the old marker and
    // draws the new one.
    const QRect before = CursorMarkerRect(cursorX_);
    cursorX_ = x;
    UpdateOverlay(before | CursorMarkerRect(cursorX_));
}

void CChart2D::SetZoomBox(const QRect& box)
{
    // normalized turns a box dragged up or to the left into one with positive width and height.
    // Both the old and the new box are grown by one pixel on each side.
    const QRect before = zoomBox_ ? zoomBox_->adjusted(-1, -1, 1, 1) : QRect();
    zoomBox_ = box.normalized();
    UpdateOverlay(before | zoomBox_->adjusted(-1, -1, 1, 1));
}

void CChart2D::ClearZoomBox()
{
    // With no box shown, nothing is repainted.
    if (!zoomBox_)
        return;
    const QRect before = zoomBox_->adjusted(-1, -1, 1, 1);
    zoomBox_.reset();
    UpdateOverlay(before);
}

