/*
 * Draws the chart's data layer and the overlays on it. The data layer is the backgrounds, grid
 * lines, traces, join marks, frame, axes, tick labels, titles and legend. The overlays are the
 * footer, the cursor marker and the zoom box. paintEvent keeps the data layer in an image of the
 * widget's device pixels, rebuilds it only when it is invalid or the size has changed, and paints
 * the overlays over it on every paint. DrawTo scales one layout onto any target, and RenderInto
 * and RenderImage go through it. Each trace is split into unbroken runs of reduced columns, and
 * each run is drawn as a lone dot, as filled bars or as a dashed polyline. DeviceScale gives every
 * step the device pixels per layout pixel, so columns and snapped lines follow the target's own
 * resolution.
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

namespace {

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
    // Solid breaks out of the switch to here. PatternPen never sets this empty list, so a solid
    // pen keeps Qt's plain solid style.
    return {};
}

QPen PatternPen(const QColor& color, double width, LinePattern pattern)
{
    QPen pen(color, width);
    // Flat caps keep each dash as long as its pattern says. Bevel joins keep the sharp turns of a
    // dense trace from growing miter spikes.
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
    // The line's width in device pixels. Width 1 at scale 2 gives 2 passes. At a printer scale of
    // about 6 it gives 6, which is over kThinPasses, so the real pen is used; width 0 gives 0 and
    // also takes the real pen.
    const int passes = static_cast<int>(std::lround(width * sx));
    if (passes < 1 || passes > kThinPasses) {
        painter.setPen(PatternPen(color, width, pattern));
        painter.drawPolyline(line);
        return;
    }
    QPen pen(color, 1);
    // A cosmetic pen stays one device pixel wide whatever the painter's scale, so each pass covers
    // exactly one pixel row or column.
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
    // Starts at 1 because the unshifted copy was drawn by the first loop.
    for (int k = 1; k < passes; ++k)
        painter.drawPolyline(line.translated(0, k / sy));
}

void DrawMarker(QPainter& painter, QPointF at, double size)
{
    // Top, right, bottom and left corners, each h from the centre, so both diagonals are size
    // long.
    const double h = size / 2;
    const QPointF diamond[] = {{at.x(), at.y() - h}, {at.x() + h, at.y()}, {at.x(), at.y() + h}, {at.x() - h, at.y()}};
    painter.drawPolygon(diamond, 4);
}

// Device pixels per layout pixel along each direction of the painter's mapping.
std::pair<double, double> DeviceScale(const QPainter& painter)
{
    // The length of each transformed unit vector, so the scale is right under rotation as well as
    // plain scaling. It includes DrawTo's scaling to its target.
    const QTransform t = painter.deviceTransform();
    return {std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())};
}


} // namespace

// ---- drawing ------------------------------------------------------------------

void CChart2D::DrawTrace(QPainter& painter, const Layout& l, ChartAxis axis, int set) const
{
    // DataSet is not checked here; DrawTraces calls this only for a set that exists, is shown and
    // has points.
    const CChartDataSet& s = *DataSet(axis, set);
    const ChartSetStyle& style = Axis(axis).Styles[static_cast<std::size_t>(set)];
    const auto [sx, sy] = DeviceScale(painter);
    // Reducing to device pixel columns rather than layout pixels lets a finer screen or a printer
    // show its own detail.
    const int columns = l.Columns(sx);
    const ReducedTrace reduced = ReduceTrace(s.XValues(), s.YValues(), l.XMin, l.XMax, columns);
    const std::vector<TraceColumn>& all = reduced.Columns;
    const int gapCount = static_cast<int>(reduced.Gaps.size());

    // A run goes from one column to just before the next column flagged StartsRun. The first
    // column always opens a run, whatever its flag.
    for (std::size_t begin = 0; begin < all.size();) {
        std::size_t end = begin + 1;
        while (end < all.size() && !all[end].StartsRun)
            ++end;
        // A gap owns the pixel columns it lies in, so that it shows however
        // narrow it is: the runs beside it stop short of them. A run that lies
        // wholly within a gap's column (a reading standing alone) is drawn there.
        const int k = all[begin].GapsBefore;
        // after is the last column of the gap before this run, and before is the first column of
        // the gap after it. If a run spans columns 10 to 20, the previous gap ends at 10 and the
        // next begins at 20, only columns 11 to 19 are drawn.
        const int after = k > 0 ? reduced.Gaps[static_cast<std::size_t>(k - 1)].LastColumn : INT_MIN;
        const int before = k < gapCount ? reduced.Gaps[static_cast<std::size_t>(k)].FirstColumn : INT_MAX;
        std::size_t first = begin;
        std::size_t last = end;
        while (first < last && all[first].Column <= after)
            ++first;
        while (last > first && all[last - 1].Column >= before)
            --last;
        // Trimming removed every column, which happens to a run lying inside a gap's column, so
        // the whole run is drawn instead.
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
    // One column with Min equal to Max is a single value. It is drawn as a filled dot of radius
    // width + 0.5, so a width of 1 gives a dot 3 layout pixels across.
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
                // Neighbouring columns: the bar is stretched to the previous column's Last, so a
                // step between them needs no line. If the previous Last is 5 and this column spans
                // 7 to 9, the bar covers 5 to 9.
                if (c.Column - previous.Column <= 1) {
                    lo = std::min(lo, previous.Last);
                    hi = std::max(hi, previous.Last);
                } else {
                    // Empty columns lie between the two inside the run, so a line joins the
                    // previous Last to this column's First.
                    joins.emplace_back(l.ColumnX(previous.Column, sx), l.YPixel(axis, previous.Last, sy),
                                       l.ColumnX(c.Column, sx), l.YPixel(axis, c.First, sy));
                }
            }
            // The bar is centred on its column. Width 3 covers column - 1 to column + 1, and width
            // 2 covers column and column + 1. The run's first bar cannot reach left of its column
            // and its last bar cannot reach right of it.
            int left = c.Column - (barWidth - 1) / 2;
            int right = left + barWidth - 1;
            if (i == 0)
                left = std::max(left, c.Column);
            if (i + 1 == run.size())
                right = std::min(right, c.Column);
            // Half the line width is added at each end, so a flat column still shows as thick as
            // the line.
            const double top = l.YPixel(axis, hi, sy) - half;
            const double bottom = l.YPixel(axis, lo, sy) + half;
            // Columns count device pixels from the plot's left edge, so dividing by sx turns them
            // back into layout pixels.
            painter.fillRect(QRectF(l.Plot.left() + left / sx, top, (right - left + 1) / sx, bottom - top), style.Color);
        }
        if (!joins.empty()) {
            painter.setPen(PatternPen(style.Color, width, LinePattern::Solid));
            painter.drawLines(joins.data(), static_cast<int>(joins.size()));
        }
    } else {
        QPolygonF line;
        line.reserve(static_cast<qsizetype>(run.size() * 2));
        // Adds a point unless it repeats the last one. A third point at the same height replaces
        // the second, so a long flat stretch stays one segment.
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
        // Columns outside 0 to columns - 1 lie beyond the plot's edges, so they get no marker.
        if (c.Column < 0 || c.Column >= columns)
            continue;
        const double px = l.ColumnX(c.Column, sx);
        // Markers show each column's extremes: one at Min, and a second at Max when it differs.
        // They do not show every reading.
        DrawMarker(painter, {px, l.YPixel(axis, c.Min, sy)}, style.MarkerSize);
        if (c.Max != c.Min)
            DrawMarker(painter, {px, l.YPixel(axis, c.Max, sy)}, style.MarkerSize);
    }
}

void CChart2D::DrawTraces(QPainter& painter, const Layout& l) const
{
    painter.save();
    // Clipping to the plot cuts off bars, lines and dots that reach past its edges.
    painter.setClipRect(QRectF(l.Plot), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Secondary under primary, and within each the readings on top of the alarm lines.
    for (const ChartAxis axis : {ChartAxis::Y2, ChartAxis::Y}) {
        // Y2 is drawn before Y, and within each axis higher set numbers come first, so set 0 of Y
        // ends up on top.
        for (int set = MaxSets - 1; set >= 0; --set) {
            const CChartDataSet* s = DataSet(axis, set);
            // LastPoint below 0 means the set has no points.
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
        // A sample of the set's line, kLegendSample long, with the marker, if any, at its middle.
        painter.drawLine(QPointF(e.Rect.left(), y), QPointF(e.Rect.left() + kLegendSample, y));
        if (style.Marker != PointMarker::None) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(style.MarkerColor);
            DrawMarker(painter, {e.Rect.left() + kLegendSample / 2, y}, style.MarkerSize);
            // The brush is cleared so later drawing in the legend is not filled.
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
    // The whole layout area gets the background, then the plot area gets its own.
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
            // Snapped with the same device scale as the tick marks, cursor marker and join marks,
            // so lines at equal X values coincide.
            const double x = l.XSnapped(t.X, sx);
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, bottom));
        }
    }
    for (const ChartAxis axis : {ChartAxis::Y2, ChartAxis::Y}) {
        // A Y2 grid is drawn only when the layout shows the Y2 axis.
        if (!Axis(axis).Grid || (axis == ChartAxis::Y2 && !l.ShowY2))
            continue;
        // The Y2 grid is dashed and in its own colour, so it can be told apart from the Y grid.
        painter.setPen(axis == ChartAxis::Y ? QPen(kGridColor, 1) : PatternPen(kY2GridColor, 1, LinePattern::Dashed));
        for (const double v : l.YTicks[Index(axis)]) {
            const double y = l.YSnapped(axis, v, sy);
            painter.drawLine(QPointF(plot.left(), y), QPointF(right, y));
        }
    }

    DrawTraces(painter, l);
    DrawJoinMarks(painter, l);

    // Frame and axes.
    const double aw = axisWidth_;
    painter.setPen(QPen(foreground_, 1));
    painter.setBrush(Qt::NoBrush);
    // The plot's edges belong to it, so the top and right frame lines sit half a pixel outside,
    // just clear of the traces.
    painter.drawLine(QPointF(plot.left(), plot.top() - 0.5), QPointF(right, plot.top() - 0.5));
    painter.drawLine(QPointF(right + 0.5, plot.top()), QPointF(right + 0.5, bottom));
    painter.setPen(QPen(foreground_, aw, Qt::SolidLine, Qt::SquareCap));
    // Each axis line is offset by half its width, so all of it lies outside the plot. With a width
    // of 3, the Y axis covers the three pixels left of the plot.
    const double yAxisX = plot.left() - aw / 2;
    const double xAxisY = bottom + aw / 2;
    const double y2AxisX = right + aw / 2;
    painter.drawLine(QPointF(yAxisX, plot.top()), QPointF(yAxisX, xAxisY));
    // The X axis reaches the Y2 axis when it is shown, so the corner closes.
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
            if (t.Label.empty())
                continue; // its place is an end's
            const QString label = QString::fromStdString(t.Label);
            const double width = small.horizontalAdvance(label);
            const QRectF labelRect(x - width / 2, labelTop, width, lineHeight);
            // A label closer than 2 pixels to the last drawn label is skipped. Its tick mark is
            // still drawn.
            if (!lastLabel.isValid() || labelRect.left() > lastLabel.right() + 2) {
                painter.drawText(labelRect, Qt::AlignCenter, label);
                lastLabel = labelRect;
            }
            if (!t.Context.empty()) {
                const QString context = QString::fromStdString(t.Context);
                const double contextWidth = small.horizontalAdvance(context);
                QRectF contextRect(x - contextWidth / 2, labelTop + lineHeight, contextWidth, lineHeight);
                // Keep the date inside the chart's border where a tick near an
                // edge would carry it out of the picture.
                const double b = borderWidth_;
                // Keeps the date between the borders. With a width of 400, a border of 5 and a
                // date 80 wide, its left edge stays between 5 and 315; std::max stops the range
                // from inverting when the date is wider than the room.
                contextRect.moveLeft(std::clamp(contextRect.left(), b, std::max(b, l.Size.width() - b - contextWidth)));
                // Dates need 8 pixels of room between them, otherwise the later one is skipped.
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
        // Ticks start at the axis line's outer edge: left of the plot for Y and past the frame
        // column for Y2.
        const double axisX = onLeft ? plot.left() - aw : right + 1 + aw;
        const double tickEnd = onLeft ? axisX - kTickLength : axisX + kTickLength;
        for (const double v : l.YTicks[i]) {
            const double y = l.YSnapped(axis, v, sy);
            painter.drawLine(QPointF(axisX, y), QPointF(tickEnd, y));
            const QString label = l.YLabel(axis, v);
            // Y labels are right-aligned up to the tick. Y2 labels start past the tick and run to
            // the chart's right edge.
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
    // The footer is painted over the cached image on each paint, so changing it does not redraw
    // the data layer.
    if (footer_.isEmpty())
        return;
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(foreground_);
    painter.setFont(largeFont_);
    painter.drawText(l.FooterRect, Qt::AlignHCenter | Qt::AlignVCenter, footer_);
}

void CChart2D::DrawCursorMarker(QPainter& painter, const Layout& l) const
{
    // Nothing is drawn when the marker is off, set to the gap value or outside the visible X
    // range.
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

void CChart2D::DrawJoinMarks(QPainter& painter, const Layout& l) const
{
    if (joinX_.empty())
        return;
    const double sx = DeviceScale(painter).first;
    const QFontMetricsF small(smallFont_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(smallFont_);
    const QString label = QString::fromLatin1(JoinMarkLabel);
    const double width = small.horizontalAdvance(label);
    // Where the joins stand closer than a label is wide (a year of weekly logs),
    // a label is drawn only clear of the one before it; every line is drawn.
    double labelsEnd = -std::numeric_limits<double>::infinity();
    // A join outside the visible range gets neither line nor label.
    for (const double join : joinX_) {
        if (join < l.XMin || join > l.XMax)
            continue;
        const double x = l.XSnapped(join, sx);
        painter.setPen(PatternPen(JoinMarkColor(), 1, LinePattern::Dashed));
        painter.drawLine(QPointF(x, l.Plot.top()), QPointF(x, l.Plot.bottom()));
        // The label beside the line's top, on its left where the right has no room.
        const double left = x + 3 + width <= l.Plot.right() ? x + 3 : x - 3 - width;
        // labelsEnd is the right edge of the last label drawn. A label starting within kLabelGap
        // of it is skipped.
        if (left < labelsEnd + chart_layout::kLabelGap)
            continue;
        painter.setPen(JoinMarkColor());
        painter.drawText(QRectF(left, l.Plot.top() + 2, width, small.height()), Qt::AlignLeft | Qt::AlignTop, label);
        labelsEnd = left + width;
    }
    painter.restore();
}

void CChart2D::paintEvent(QPaintEvent* event)
{
    // The cache is kept in device pixels, so high-density screens get full detail.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
    // The cache is rebuilt when it is invalid with repainting on, or whenever the size differs,
    // even with repainting off. After a rebuild forced by size while repainting is off, the cache
    // stays marked invalid, so it is drawn again once repainting is switched on.
    if ((!cacheValid_ && repaintOn_) || cache_.size() != pixels) {
        cache_ = QImage(pixels, QImage::Format_RGB32);
        cache_.setDevicePixelRatio(ratio);
        QPainter cachePainter(&cache_);
        DrawDataLayer(cachePainter, WidgetLayout());
        cacheValid_ = repaintOn_;
    }

    QPainter painter(this);
    const QRect area = event->rect();
    // The source rectangle is the event area times the ratio, in the cache's own pixels.
    painter.drawImage(QRectF(area), cache_,
                      QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
    // The overlays are drawn fresh on every paint over the cached image.
    const Layout& l = WidgetLayout();
    DrawFooter(painter, l);
    DrawCursorMarker(painter, l);
    if (zoomBox_) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // Moving each edge in by half a pixel keeps the one-pixel outline on the box's own border
        // pixels.
        painter.drawRect(QRectF(*zoomBox_).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void CChart2D::DrawTo(QPainter& painter, const QRectF& target, QSize layoutSize) const
{
    // An empty layout would divide by zero in the scale below.
    if (layoutSize.isEmpty())
        return;
    const Layout l = ComputeLayout(layoutSize);
    painter.save();
    painter.translate(target.topLeft());
    // Maps layout pixels onto the target. DeviceScale then sees this scale and reduces the traces
    // to the target's own columns.
    painter.scale(target.width() / layoutSize.width(), target.height() / layoutSize.height());
    painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(layoutSize)), Qt::IntersectClip);
    DrawDataLayer(painter, l);
    DrawFooter(painter, l);
    DrawCursorMarker(painter, l);
    painter.restore();
}

void CChart2D::RenderInto(QImage& picture) const
{
    // Filling first leaves defined pixels even when DrawTo returns early for an empty size.
    picture.fill(background_);
    QPainter painter(&picture);
    DrawTo(painter, QRectF(QPointF(0, 0), QSizeF(picture.size())), picture.size());
}

QImage CChart2D::RenderImage(QSize size) const
{
    // The image starts uninitialised; RenderInto fills it before drawing.
    QImage image(size, QImage::Format_RGB32);
    RenderInto(image);
    return image;
}

