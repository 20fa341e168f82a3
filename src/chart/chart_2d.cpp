#include "chart/chart_2d.h"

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

namespace {

constexpr int kTickLength = 5;
constexpr int kLabelGap = 3;
constexpr double kLegendSample = 28;
constexpr double kLegendSpacing = 18;
// Beyond this an X value names no time any file can span.
constexpr double kTimeLimit = 1e15;
constexpr double kFarRows = 1e6;
const QColor kGridColor(200, 200, 200);
const QColor kY2GridColor(190, 200, 235);

std::size_t Index(ChartAxis axis) { return axis == ChartAxis::Y ? 0 : 1; }

// Dashes and spaces in pen widths; empty for a solid line.
QList<qreal> DashPattern(LinePattern pattern)
{
    switch (pattern) {
    case LinePattern::Solid:
        break;
    case LinePattern::Dotted:
        return {1, 2};
    case LinePattern::Dashed:
        return {4, 3};
    case LinePattern::LongDash:
        return {9, 4};
    case LinePattern::DashDot:
        return {6, 3, 1, 3};
    case LinePattern::DashDotDot:
        return {6, 3, 1, 3, 1, 3};
    }
    return {};
}

QPen PatternPen(const QColor& color, double width, LinePattern pattern)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    if (pattern != LinePattern::Solid)
        pen.setDashPattern(DashPattern(pattern));
    return pen;
}

// Lines up to this many device pixels wide are drawn as one-pixel passes.
constexpr int kThinPasses = 3;

// Strokes a polyline width layout pixels wide. The raster engine draws one-pixel
// lines directly, while a wider pen goes through the path stroker and the
// polygon filler, ten times slower on a dense trace; so a line a few device
// pixels wide is drawn as one-pixel passes side by side, its dashes scaled to
// the width. Wider lines (a printer's) get the real pen.
void StrokePolyline(QPainter& painter, const QPolygonF& line, const QColor& color, double width, LinePattern pattern,
                    std::pair<double, double> scale)
{
    const auto [sx, sy] = scale;
    const int passes = static_cast<int>(std::lround(width * sx));
    if (passes < 1 || passes > kThinPasses) {
        painter.setPen(PatternPen(color, width, pattern));
        painter.drawPolyline(line);
        return;
    }
    QPen pen(color, 1);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    if (pattern != LinePattern::Solid) {
        QList<qreal> dashes = DashPattern(pattern);
        for (qreal& d : dashes)
            d *= passes;
        pen.setDashPattern(dashes);
    }
    painter.setPen(pen);
    // A square of passes x passes pixels swept along the line: its top and left edges.
    for (int k = 0; k < passes; ++k)
        painter.drawPolyline(line.translated(k / sx, 0));
    for (int k = 1; k < passes; ++k)
        painter.drawPolyline(line.translated(0, k / sy));
}

void DrawMarker(QPainter& painter, QPointF at, double size)
{
    const double h = size / 2;
    const QPointF diamond[] = {{at.x(), at.y() - h}, {at.x() + h, at.y()}, {at.x(), at.y() + h}, {at.x() - h, at.y()}};
    painter.drawPolygon(diamond, 4);
}

// Device pixels per layout pixel along each direction of the painter's mapping.
std::pair<double, double> DeviceScale(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    return {std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())};
}

} // namespace

struct CChart2D::Layout {
    QSize Size;
    QRectF HeaderRect;
    QRectF TitleRow;
    QRectF FooterRect;
    QRect Plot; // layout pixels; right() and bottom() are the last pixels inside
    double XMin = 0;
    double XMax = 1;
    std::array<double, 2> YMin{};
    std::array<double, 2> YMax{};
    bool ShowY2 = false;
    std::vector<TimeTick> XTicks;
    std::array<std::vector<double>, 2> YTicks;
    std::array<int, 2> YDecimals{};
    struct LegendEntry {
        ChartAxis Axis;
        int Set;
        QRectF Rect;
    };
    std::vector<LegendEntry> Legend;

    // Layout pixel of an X value / a value on an axis, at device scale s (device
    // pixels per layout pixel): the centre of the device pixel the value lands on.
    int Columns(double s) const { return std::max(2, static_cast<int>(std::lround(Plot.width() * s))); }
    int Rows(double s) const { return std::max(2, static_cast<int>(std::lround(Plot.height() * s))); }
    double ColumnX(double column, double s) const { return Plot.left() + (column + 0.5) / s; }
    double Row(ChartAxis axis, double v, double s) const
    {
        const std::size_t i = Index(axis);
        // A value far off the scale still draws its line out through the right edge
        // of the plot (top or bottom), without coordinates the rasterizer cannot take.
        return std::clamp((YMax[i] - v) / (YMax[i] - YMin[i]) * (Rows(s) - 1), -kFarRows, kFarRows);
    }
    double YPixel(ChartAxis axis, double v, double s) const { return Plot.top() + (Row(axis, v, s) + 0.5) / s; }
    // The same on the nearest whole device pixel, for ticks, grid lines and the cursor.
    double XSnapped(double x, double s) const
    {
        return ColumnX(std::floor(ColumnOf(x, XMin, XMax, Columns(s)) + 0.5), s);
    }
    double YSnapped(ChartAxis axis, double v, double s) const
    {
        return Plot.top() + (std::floor(Row(axis, v, s) + 0.5) + 0.5) / s;
    }
};

CChart2D::CChart2D(QWidget* parent) : QWidget(parent), cursorX_(kGapValue)
{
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
    if (object == nullptr || set < 0 || static_cast<std::size_t>(set) >= object->SetCount())
        return nullptr;
    return &object->Set(static_cast<std::size_t>(set));
}

void CChart2D::SetDisplay(ChartAxis axis, int set, bool shown)
{
    if (DataSet(axis, set) == nullptr)
        return;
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
    if (IsGapValue(x) || !std::isfinite(x) || std::abs(x) > kTimeLimit)
        return std::nullopt;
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
            if (s == nullptr || s->LastPoint() < 0)
                continue;
            const auto xs = s->XValues();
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
        lo = extent ? extent->first : 0;
        hi = extent ? extent->second : 1;
    }
    if (!(hi > lo))
        hi = lo + 1;
    return {lo, hi};
}

double CChart2D::XMin() const { return EffectiveX().first; }
double CChart2D::XMax() const { return EffectiveX().second; }

std::pair<double, double> CChart2D::AutomaticY(ChartAxis axis) const
{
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
    if (lo > hi) {
        cached = std::pair{0.0, 10.0};
    } else {
        const ValueRange r = AutomaticRange(lo, hi, Axis(axis).Precision);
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
    automaticY_[Index(axis)].reset();
    Invalidate();
}

int CChart2D::YPrecision(ChartAxis axis) const { return Axis(axis).Precision; }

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

void CChart2D::SetCursorMarker(double x)
{
    const QRect before = CursorMarkerRect(cursorX_);
    cursorX_ = x;
    UpdateOverlay(before | CursorMarkerRect(cursorX_));
}

void CChart2D::SetZoomBox(const QRect& box)
{
    const QRect before = zoomBox_ ? zoomBox_->adjusted(-1, -1, 1, 1) : QRect();
    zoomBox_ = box.normalized();
    UpdateOverlay(before | zoomBox_->adjusted(-1, -1, 1, 1));
}

void CChart2D::ClearZoomBox()
{
    if (!zoomBox_)
        return;
    const QRect before = zoomBox_->adjusted(-1, -1, 1, 1);
    zoomBox_.reset();
    UpdateOverlay(before);
}

// ---- geometry -----------------------------------------------------------------

bool CChart2D::HasShownPoints(ChartAxis axis) const
{
    for (int set = 0; set < MaxSets; ++set) {
        const CChartDataSet* s = DataSet(axis, set);
        if (s != nullptr && s->Shown() && s->LastPoint() >= 0)
            return true;
    }
    return false;
}

CChart2D::Layout CChart2D::ComputeLayout(QSize size) const
{
    Layout l;
    l.Size = size;
    const QFontMetricsF large(largeFont_);
    const QFontMetricsF small(smallFont_);
    const double b = borderWidth_;
    const double w = size.width();
    const double h = size.height();
    std::tie(l.XMin, l.XMax) = EffectiveX();
    for (const ChartAxis axis : {ChartAxis::Y, ChartAxis::Y2})
        std::tie(l.YMin[Index(axis)], l.YMax[Index(axis)]) = EffectiveY(axis);
    l.ShowY2 = HasShownPoints(ChartAxis::Y2);

    // Top down: header, axis titles, plot; bottom up: footer, legend, time labels.
    double top = b;
    if (!header_.isEmpty()) {
        l.HeaderRect = QRectF(b, top, w - 2 * b, large.height() + 4);
        top = l.HeaderRect.bottom() + 2;
    }
    // Axis titles, and above the plot room for half the top tick label.
    l.TitleRow = QRectF(b, top, w - 2 * b, small.height() + 2);
    top = l.TitleRow.bottom() + small.height() / 2 + 2;

    double bottom = h - b;
    l.FooterRect = QRectF(b, bottom - large.height() - 4, w - 2 * b, large.height() + 4);
    bottom = l.FooterRect.top();

    // Legend rows, each centred.
    {
        const double rowHeight = large.height() + 4;
        std::vector<std::vector<Layout::LegendEntry>> rows(1);
        std::vector<double> rowWidths(1, 0.0);
        for (const ChartAxis axis : {ChartAxis::Y, ChartAxis::Y2}) {
            for (int set = 0; set < MaxSets; ++set) {
                const CChartDataSet* s = DataSet(axis, set);
                if (s == nullptr || !s->Shown() || s->LastPoint() < 0)
                    continue;
                const double width =
                    kLegendSample + 6 + large.horizontalAdvance(Axis(axis).Labels[static_cast<std::size_t>(set)]);
                if (rowWidths.back() > 0 && rowWidths.back() + kLegendSpacing + width > w - 2 * b) {
                    rows.emplace_back();
                    rowWidths.push_back(0);
                }
                if (rowWidths.back() > 0)
                    rowWidths.back() += kLegendSpacing;
                rows.back().push_back({axis, set, QRectF(rowWidths.back(), 0, width, rowHeight)});
                rowWidths.back() += width;
            }
        }
        if (!rows.front().empty()) {
            const double legendTop = bottom - static_cast<double>(rows.size()) * rowHeight - 2;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const double dx = (w - rowWidths[r]) / 2;
                for (Layout::LegendEntry& e : rows[r]) {
                    e.Rect.translate(dx, legendTop + static_cast<double>(r) * rowHeight);
                    l.Legend.push_back(e);
                }
            }
            bottom = legendTop;
        }
    }
    bottom -= axisWidth_ + kTickLength + kLabelGap + 2 * small.height() + 2;

    const double plotHeight = std::max(2.0, bottom - top);
    const auto labelWidth = [&](ChartAxis axis) {
        const std::size_t i = Index(axis);
        const int precision = Axis(axis).Precision;
        const double step = TickStep(l.YMin[i], l.YMax[i], plotHeight, 3 * small.height(), precision);
        l.YTicks[i] = ValueTicks(l.YMin[i], l.YMax[i], step);
        l.YDecimals[i] = LabelDecimals(step, precision);
        double widest = 0;
        for (const double v : l.YTicks[i])
            widest = std::max(widest, small.horizontalAdvance(QString::number(v, 'f', l.YDecimals[i])));
        return widest;
    };
    const double timeLabelWidth = small.horizontalAdvance(QString::fromStdString(WidestTimeLabel(TimeLabelFormat::HourMinuteSecond)));
    const double halfTimeLabel = timeLabelWidth / 2 + 2;
    const double left = b + std::max(labelWidth(ChartAxis::Y) + kLabelGap + kTickLength + axisWidth_, halfTimeLabel);
    double right = w - b - halfTimeLabel;
    if (l.ShowY2)
        right = w - b - std::max(labelWidth(ChartAxis::Y2) + kLabelGap + kTickLength + axisWidth_, halfTimeLabel);
    const int plotLeft = static_cast<int>(std::lround(left));
    const int plotTop = static_cast<int>(std::lround(top));
    l.Plot = QRect(plotLeft, plotTop, std::max(2, static_cast<int>(std::lround(right)) - plotLeft),
                   std::max(2, static_cast<int>(std::lround(bottom)) - plotTop));

    l.XTicks = TimeAxisTicks(timeBase_, l.XMin, l.XMax, l.Plot.width(), [&](TimeLabelFormat format) {
        return small.horizontalAdvance(QString::fromStdString(WidestTimeLabel(format))) + 2 * small.averageCharWidth();
    });
    return l;
}

const CChart2D::Layout& CChart2D::WidgetLayout() const
{
    if (!widgetLayout_ || widgetLayout_->Size != size())
        widgetLayout_ = std::make_unique<Layout>(ComputeLayout(size()));
    return *widgetLayout_;
}

QRect CChart2D::PlotRect() const { return WidgetLayout().Plot; }

QRect CChart2D::FooterRect() const { return WidgetLayout().FooterRect.toAlignedRect(); }

QRect CChart2D::CursorMarkerRect(double x) const
{
    const Layout& l = WidgetLayout();
    if (IsGapValue(x) || x < l.XMin || x > l.XMax)
        return {};
    const int px = static_cast<int>(std::floor(l.XSnapped(x, 1)));
    return QRect(px - 2, l.Plot.top(), 5, l.Plot.height());
}

QPointF CChart2D::Map(ChartAxis axis, QPoint pixel) const
{
    const Layout& l = WidgetLayout();
    const std::size_t i = Index(axis);
    const double x = l.XMin + (pixel.x() - l.Plot.left()) * (l.XMax - l.XMin) / (l.Plot.width() - 1);
    const double y = l.YMax[i] - (pixel.y() - l.Plot.top()) * (l.YMax[i] - l.YMin[i]) / (l.Plot.height() - 1);
    return {l.Plot.contains(pixel) ? x : kGapValue, y};
}

ChartPick CChart2D::Pick(QPoint pixel) const
{
    const Layout& l = WidgetLayout();
    const double x = l.XMin + (pixel.x() - l.Plot.left()) * (l.XMax - l.XMin) / (l.Plot.width() - 1);
    ChartPick best;
    double bestDistance = std::numeric_limits<double>::infinity();
    const bool anyShown = HasShownPoints(ChartAxis::Y) || HasShownPoints(ChartAxis::Y2);
    for (const ChartAxis axis : {ChartAxis::Y, ChartAxis::Y2}) {
        for (int set = 0; set < MaxSets; ++set) {
            const CChartDataSet* s = DataSet(axis, set);
            if (s == nullptr || s->LastPoint() < 0 || (anyShown && !s->Shown()))
                continue;
            const auto xs = s->XValues();
            const auto at = std::lower_bound(xs.begin(), xs.end(), x);
            for (auto it : {at == xs.begin() ? at : at - 1, at}) {
                if (it == xs.end())
                    continue;
                const double distance = std::abs(*it - x);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = {axis, set, static_cast<long>(it - xs.begin())};
                }
            }
        }
    }
    return best;
}

void CChart2D::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Invalidate();
}

// ---- drawing ------------------------------------------------------------------

void CChart2D::DrawTrace(QPainter& painter, const Layout& l, ChartAxis axis, int set) const
{
    const CChartDataSet& s = *DataSet(axis, set);
    const ChartSetStyle& style = Axis(axis).Styles[static_cast<std::size_t>(set)];
    const auto [sx, sy] = DeviceScale(painter);
    const int columns = l.Columns(sx);
    const ReducedTrace reduced = ReduceTrace(s.XValues(), s.YValues(), l.XMin, l.XMax, columns);
    const std::vector<TraceColumn>& all = reduced.Columns;
    const int gapCount = static_cast<int>(reduced.Gaps.size());

    for (std::size_t begin = 0; begin < all.size();) {
        std::size_t end = begin + 1;
        while (end < all.size() && !all[end].StartsRun)
            ++end;
        // A gap owns the pixel columns it lies in, so that it shows however
        // narrow it is: the runs beside it stop short of them. A run that lies
        // wholly within a gap's column (a reading standing alone) is drawn there.
        const int k = all[begin].GapsBefore;
        const int after = k > 0 ? reduced.Gaps[static_cast<std::size_t>(k - 1)].LastColumn : INT_MIN;
        const int before = k < gapCount ? reduced.Gaps[static_cast<std::size_t>(k)].FirstColumn : INT_MAX;
        std::size_t first = begin;
        std::size_t last = end;
        while (first < last && all[first].Column <= after)
            ++first;
        while (last > first && all[last - 1].Column >= before)
            --last;
        if (first == last) {
            first = begin;
            last = end;
        }
        DrawRun(painter, l, axis, style, all.data() + first, last - first, {sx, sy}, columns);
        begin = end;
    }
}

void CChart2D::DrawRun(QPainter& painter, const Layout& l, ChartAxis axis, const ChartSetStyle& style,
                       const TraceColumn* runStart, std::size_t count, std::pair<double, double> scale,
                       int columns) const
{
    const std::span<const TraceColumn> run(runStart, count);
    const auto [sx, sy] = scale;
    const double width = style.Width;
    if (run.size() == 1 && run.front().Min == run.front().Max) {
        // A reading standing alone between gaps.
        const double radius = width + 0.5;
        painter.setPen(Qt::NoPen);
        painter.setBrush(style.Color);
        painter.drawEllipse(QPointF(l.ColumnX(run.front().Column, sx), l.YPixel(axis, run.front().Min, sy)), radius,
                            radius);
    } else if (style.Pattern == LinePattern::Solid) {
        // Every column is a bar from its lowest to its highest value, reaching back
        // to where the previous column left off; columns further apart are joined
        // by a line. Bars fill fast, and a dense trace is all bars. The bars at the
        // ends of the run keep within their own columns, off the gaps beside them.
        const int barWidth = std::max(1, static_cast<int>(std::lround(width * sx)));
        const double half = width / 2;
        std::vector<QLineF> joins;
        for (std::size_t i = 0; i < run.size(); ++i) {
            const TraceColumn& c = run[i];
            double lo = c.Min;
            double hi = c.Max;
            if (i > 0) {
                const TraceColumn& previous = run[i - 1];
                if (c.Column - previous.Column <= 1) {
                    lo = std::min(lo, previous.Last);
                    hi = std::max(hi, previous.Last);
                } else {
                    joins.emplace_back(l.ColumnX(previous.Column, sx), l.YPixel(axis, previous.Last, sy),
                                       l.ColumnX(c.Column, sx), l.YPixel(axis, c.First, sy));
                }
            }
            int left = c.Column - (barWidth - 1) / 2;
            int right = left + barWidth - 1;
            if (i == 0)
                left = std::max(left, c.Column);
            if (i + 1 == run.size())
                right = std::min(right, c.Column);
            const double top = l.YPixel(axis, hi, sy) - half;
            const double bottom = l.YPixel(axis, lo, sy) + half;
            painter.fillRect(QRectF(l.Plot.left() + left / sx, top, (right - left + 1) / sx, bottom - top), style.Color);
        }
        if (!joins.empty()) {
            painter.setPen(PatternPen(style.Color, width, LinePattern::Solid));
            painter.drawLines(joins.data(), static_cast<int>(joins.size()));
        }
    } else {
        QPolygonF line;
        line.reserve(static_cast<qsizetype>(run.size() * 2));
        const auto add = [&](double px, double v) {
            const QPointF p(px, l.YPixel(axis, v, sy));
            const qsizetype n = line.size();
            if (n > 0 && line.back() == p)
                return;
            if (n > 1 && line[n - 1].y() == p.y() && line[n - 2].y() == p.y())
                line.back() = p; // a flat stretch, an alarm line, stays one segment
            else
                line.append(p);
        };
        for (const TraceColumn& c : run) {
            const double px = l.ColumnX(c.Column, sx);
            add(px, c.First);
            if (c.Min != c.Max) {
                // Through both extremes, the far one last.
                const bool endsLow = c.Last - c.Min < c.Max - c.Last;
                add(px, endsLow ? c.Max : c.Min);
                add(px, endsLow ? c.Min : c.Max);
            }
            add(px, c.Last);
        }
        StrokePolyline(painter, line, style.Color, width, style.Pattern, scale);
    }

    if (style.Marker == PointMarker::None)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(style.MarkerColor);
    for (const TraceColumn& c : run) {
        if (c.Column < 0 || c.Column >= columns)
            continue;
        const double px = l.ColumnX(c.Column, sx);
        DrawMarker(painter, {px, l.YPixel(axis, c.Min, sy)}, style.MarkerSize);
        if (c.Max != c.Min)
            DrawMarker(painter, {px, l.YPixel(axis, c.Max, sy)}, style.MarkerSize);
    }
}

void CChart2D::DrawTraces(QPainter& painter, const Layout& l) const
{
    painter.save();
    painter.setClipRect(QRectF(l.Plot), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Secondary under primary, and within each the readings on top of the alarm lines.
    for (const ChartAxis axis : {ChartAxis::Y2, ChartAxis::Y}) {
        for (int set = MaxSets - 1; set >= 0; --set) {
            const CChartDataSet* s = DataSet(axis, set);
            if (s != nullptr && s->Shown() && s->LastPoint() >= 0)
                DrawTrace(painter, l, axis, set);
        }
    }
    painter.restore();
}

void CChart2D::DrawLegend(QPainter& painter, const Layout& l) const
{
    painter.setFont(largeFont_);
    for (const Layout::LegendEntry& e : l.Legend) {
        const ChartSetStyle& style = Axis(e.Axis).Styles[static_cast<std::size_t>(e.Set)];
        const double y = e.Rect.center().y();
        painter.setPen(PatternPen(style.Color, style.Width, style.Pattern));
        painter.drawLine(QPointF(e.Rect.left(), y), QPointF(e.Rect.left() + kLegendSample, y));
        if (style.Marker != PointMarker::None) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(style.MarkerColor);
            DrawMarker(painter, {e.Rect.left() + kLegendSample / 2, y}, style.MarkerSize);
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(foreground_);
        const QRectF text = e.Rect.adjusted(kLegendSample + 6, 0, 0, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, Axis(e.Axis).Labels[static_cast<std::size_t>(e.Set)]);
    }
}

void CChart2D::DrawDataLayer(QPainter& painter, const Layout& l) const
{
    const QRectF plot(l.Plot);
    const QFontMetricsF small(smallFont_);
    const auto [sx, sy] = DeviceScale(painter);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(l.Size)), background_);
    painter.fillRect(plot, plotBackground_);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    if (!header_.isEmpty()) {
        painter.setPen(foreground_);
        painter.setFont(largeFont_);
        painter.drawText(l.HeaderRect, Qt::AlignHCenter | Qt::AlignVCenter, header_);
    }

    // Grid lines, under the traces.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double right = plot.right();
    const double bottom = plot.bottom();
    if (xGrid_) {
        painter.setPen(QPen(kGridColor, 1));
        for (const TimeTick& t : l.XTicks) {
            const double x = l.XSnapped(t.X, sx);
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, bottom));
        }
    }
    for (const ChartAxis axis : {ChartAxis::Y2, ChartAxis::Y}) {
        if (!Axis(axis).Grid || (axis == ChartAxis::Y2 && !l.ShowY2))
            continue;
        painter.setPen(axis == ChartAxis::Y ? QPen(kGridColor, 1) : PatternPen(kY2GridColor, 1, LinePattern::Dashed));
        for (const double v : l.YTicks[Index(axis)]) {
            const double y = l.YSnapped(axis, v, sy);
            painter.drawLine(QPointF(plot.left(), y), QPointF(right, y));
        }
    }

    DrawTraces(painter, l);

    // Frame and axes.
    const double aw = axisWidth_;
    painter.setPen(QPen(foreground_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(plot.left(), plot.top() - 0.5), QPointF(right, plot.top() - 0.5));
    painter.drawLine(QPointF(right + 0.5, plot.top()), QPointF(right + 0.5, bottom));
    painter.setPen(QPen(foreground_, aw, Qt::SolidLine, Qt::SquareCap));
    const double yAxisX = plot.left() - aw / 2;
    const double xAxisY = bottom + aw / 2;
    const double y2AxisX = right + aw / 2;
    painter.drawLine(QPointF(yAxisX, plot.top()), QPointF(yAxisX, xAxisY));
    painter.drawLine(QPointF(yAxisX, xAxisY), QPointF(l.ShowY2 ? y2AxisX : right, xAxisY));
    if (l.ShowY2)
        painter.drawLine(QPointF(y2AxisX, plot.top()), QPointF(y2AxisX, xAxisY));

    // Annotation.
    painter.setFont(smallFont_);
    const double lineHeight = small.height();
    painter.setPen(QPen(foreground_, 1));
    {
        const double tickTop = bottom + aw;
        const double labelTop = tickTop + kTickLength + kLabelGap;
        QRectF lastLabel;
        QRectF lastContext;
        for (const TimeTick& t : l.XTicks) {
            const double x = l.XSnapped(t.X, sx);
            painter.drawLine(QPointF(x, tickTop), QPointF(x, tickTop + kTickLength));
            const QString label = QString::fromStdString(t.Label);
            const double width = small.horizontalAdvance(label);
            const QRectF labelRect(x - width / 2, labelTop, width, lineHeight);
            if (!lastLabel.isValid() || labelRect.left() > lastLabel.right() + 2) {
                painter.drawText(labelRect, Qt::AlignCenter, label);
                lastLabel = labelRect;
            }
            if (!t.Context.empty()) {
                const QString context = QString::fromStdString(t.Context);
                const double contextWidth = small.horizontalAdvance(context);
                QRectF contextRect(x - contextWidth / 2, labelTop + lineHeight, contextWidth, lineHeight);
                // Keep the date on the chart where the first tick sits near an edge.
                contextRect.moveLeft(std::clamp(contextRect.left(), 0.0, std::max(0.0, l.Size.width() - contextWidth)));
                if (!lastContext.isValid() || contextRect.left() > lastContext.right() + 8) {
                    painter.drawText(contextRect, Qt::AlignCenter, context);
                    lastContext = contextRect;
                }
            }
        }
    }
    for (const ChartAxis axis : {ChartAxis::Y, ChartAxis::Y2}) {
        if (axis == ChartAxis::Y2 && !l.ShowY2)
            continue;
        const std::size_t i = Index(axis);
        const bool onLeft = axis == ChartAxis::Y;
        const double axisX = onLeft ? plot.left() - aw : right + 1 + aw;
        const double tickEnd = onLeft ? axisX - kTickLength : axisX + kTickLength;
        for (const double v : l.YTicks[i]) {
            const double y = l.YSnapped(axis, v, sy);
            painter.drawLine(QPointF(axisX, y), QPointF(tickEnd, y));
            const QString label = QString::number(v, 'f', l.YDecimals[i]);
            const QRectF rect = onLeft ? QRectF(0, y - lineHeight / 2, tickEnd - kLabelGap, lineHeight)
                                       : QRectF(tickEnd + kLabelGap, y - lineHeight / 2, l.Size.width(), lineHeight);
            painter.drawText(rect, (onLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, label);
        }
        const QString& title = Axis(axis).Title;
        if (!title.isEmpty())
            painter.drawText(l.TitleRow, (onLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, title);
    }

    DrawLegend(painter, l);
}

void CChart2D::DrawFooter(QPainter& painter, const Layout& l) const
{
    if (footer_.isEmpty())
        return;
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(foreground_);
    painter.setFont(largeFont_);
    painter.drawText(l.FooterRect, Qt::AlignHCenter | Qt::AlignVCenter, footer_);
}

void CChart2D::DrawCursorMarker(QPainter& painter, const Layout& l) const
{
    if (!cursorShown_ || IsGapValue(cursorX_) || cursorX_ < l.XMin || cursorX_ > l.XMax)
        return;
    const double sx = DeviceScale(painter).first;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(PatternPen(cursorColor_, 1, cursorPattern_));
    const double x = l.XSnapped(cursorX_, sx);
    painter.drawLine(QPointF(x, l.Plot.top()), QPointF(x, l.Plot.bottom() + 1));
    painter.restore();
}

void CChart2D::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
    if ((!cacheValid_ && repaintOn_) || cache_.size() != pixels) {
        cache_ = QImage(pixels, QImage::Format_RGB32);
        cache_.setDevicePixelRatio(ratio);
        QPainter cachePainter(&cache_);
        DrawDataLayer(cachePainter, WidgetLayout());
        cacheValid_ = repaintOn_;
    }

    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(QRectF(area), cache_,
                      QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
    const Layout& l = WidgetLayout();
    DrawFooter(painter, l);
    DrawCursorMarker(painter, l);
    if (zoomBox_) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(*zoomBox_).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void CChart2D::DrawTo(QPainter& painter, const QRectF& target, QSize layoutSize) const
{
    if (layoutSize.isEmpty())
        return;
    const Layout l = ComputeLayout(layoutSize);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / layoutSize.width(), target.height() / layoutSize.height());
    painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(layoutSize)), Qt::IntersectClip);
    DrawDataLayer(painter, l);
    DrawFooter(painter, l);
    DrawCursorMarker(painter, l);
    painter.restore();
}

QImage CChart2D::RenderImage(QSize size) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background_);
    QPainter painter(&image);
    DrawTo(painter, QRectF(QPointF(0, 0), QSizeF(size)), size);
    return image;
}
