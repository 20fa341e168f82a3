/*
 * Computes the chart's pixel layout for a widget size, caches it, and answers the geometric
 * queries that read it. ComputeLayout works top down through the header, axis-title row and plot
 * top. It then works bottom up through the footer, centred legend rows and the room for time
 * labels. Last it sets the left and right margins from the widest value-axis tick label.
 * WidgetLayout keeps the result until the widget's size changes, and PlotRect, AxisLabels,
 * FooterRect, CursorMarkerRect, Map and Pick all read that cached layout.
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

// ---- geometry -----------------------------------------------------------------

bool CChart2D::HasShownPoints(ChartAxis axis) const
{
    // A set counts only if it exists, is shown and has a point; a LastPoint() below zero means it
    // has none.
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
    // The visible X range and each value axis' range come from the effective ranges. Empty comes
    // from the data's X extent, not from which sets are shown.
    std::tie(l.XMin, l.XMax) = EffectiveX();
    for (const ChartAxis axis : {ChartAxis::Y, ChartAxis::Y2})
        std::tie(l.YMin[Index(axis)], l.YMax[Index(axis)]) = EffectiveY(axis);
    l.ShowY2 = HasShownPoints(ChartAxis::Y2);
    l.Empty = !DataXExtent().has_value();

    // Top down: header, axis titles, plot; bottom up: footer, legend, time labels.
    double top = b;
    if (!header_.isEmpty()) {
        // The header row is one large-font line plus 4 pixels, with a 2-pixel gap below it.
        l.HeaderRect = QRectF(b, top, w - 2 * b, large.height() + 4);
        top = l.HeaderRect.bottom() + 2;
    }
    // Axis titles, and above the plot room for half the top tick label.
    l.TitleRow = QRectF(b, top, w - 2 * b, small.height() + 2);
    // The plot starts half a small-font line below the title row, so the topmost tick label,
    // centred on its tick, still fits.
    top = l.TitleRow.bottom() + small.height() / 2 + 2;

    double bottom = h - b;
    // The footer strip is reserved whether or not it has text.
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
                // A new row starts only when a row already holds an entry, so an entry wider than
                // the chart still gets a row of its own. For example, with 400 pixels of room, a
                // row at 300 and a 100-wide entry, 300 + 18 + 100 = 418 > 400 wraps.
                if (rowWidths.back() > 0 && rowWidths.back() + kLegendSpacing + width > w - 2 * b) {
                    rows.emplace_back();
                    rowWidths.push_back(0);
                }
                if (rowWidths.back() > 0)
                    rowWidths.back() += kLegendSpacing;
                // Entries are placed at row-relative x and y 0, and are moved into place once
                // every row's width is known.
                rows.back().push_back({axis, set, QRectF(rowWidths.back(), 0, width, rowHeight)});
                rowWidths.back() += width;
            }
        }
        // With no shown set that has points, no legend space is taken.
        if (!rows.front().empty()) {
            // The legend block sits 2 pixels above the footer; two rows of 20 pixels give
            // legendTop = bottom - 42.
            const double legendTop = bottom - static_cast<double>(rows.size()) * rowHeight - 2;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                // Each row is centred on the whole width: a 300-wide row in w = 500 gets dx = 100.
                const double dx = (w - rowWidths[r]) / 2;
                for (Layout::LegendEntry& e : rows[r]) {
                    e.Rect.translate(dx, legendTop + static_cast<double>(r) * rowHeight);
                    l.Legend.push_back(e);
                }
            }
            bottom = legendTop;
        }
    }
    // Below the plot there is room for the axis line, a tick, a gap and two lines of small text
    // under each time tick.
    bottom -= axisWidth_ + kTickLength + kLabelGap + 2 * small.height() + 2;

    // The floor of 2 keeps the tick-step search off zero or negative heights.
    const double plotHeight = std::max(2.0, bottom - top);
    // Besides returning the widest tick label, this fills the axis' step, decimals and ticks in l.
    // It is called for Y2 only when Y2 is shown, so a hidden Y2 keeps an empty tick list.
    const auto labelWidth = [&](ChartAxis axis) {
        const std::size_t i = Index(axis);
        const int precision = Axis(axis).Precision;
        // The ticks aim to be at least three small-font lines apart.
        const double step = TickStep(l.YMin[i], l.YMax[i], plotHeight, 3 * small.height(), precision);
        l.YDecimals[i] = LabelDecimals(step, precision);
        l.YTickStep[i] = step;
        // An empty chart is a bare frame: nothing to scale.
        if (l.Empty)
            return 0.0;
        // An end label keeps a clear line from its neighbour, as the time axis
        // keeps its labels apart; a tick nearer than that gives its place up.
        l.YTicks[i] = AxisTicks(l.YMin[i], l.YMax[i], step, plotHeight, small.height() * kEndLabelRoom);
        double widest = 0;
        for (const double v : l.YTicks[i])
            widest = std::max(widest, small.horizontalAdvance(QString::fromStdString(TickLabel(v, l.YDecimals[i], step))));
        return widest;
    };
    // The end time labels are centred on the plot's edges, so each side needs at least half the
    // widest time label.
    const double timeLabelWidth = small.horizontalAdvance(QString::fromStdString(WidestTimeLabel(TimeLabelFormat::HourMinuteSecond)));
    const double halfTimeLabel = timeLabelWidth / 2 + 2;
    // A value label keeps a gap from the border as from its tick, so that no
    // glyph touches the picture's edge.
    const double left = b + std::max(labelWidth(ChartAxis::Y) + 2 * kLabelGap + kTickLength + axisWidth_, halfTimeLabel);
    double right = w - b - halfTimeLabel;
    if (l.ShowY2)
        right = w - b - std::max(labelWidth(ChartAxis::Y2) + 2 * kLabelGap + kTickLength + axisWidth_, halfTimeLabel);
    const int plotLeft = static_cast<int>(std::lround(left));
    const int plotTop = static_cast<int>(std::lround(top));
    // The plot is rounded to whole pixels and is at least 2 wide and high, so the width-1 and
    // height-1 divisors in Map and Pick never reach zero.
    l.Plot = QRect(plotLeft, plotTop, std::max(2, static_cast<int>(std::lround(right)) - plotLeft),
                   std::max(2, static_cast<int>(std::lround(bottom)) - plotTop));

    // An empty chart gets no X ticks.
    if (l.Empty)
        return l;
    // Each time label's width is padded by two average character widths, which keeps neighbouring
    // labels apart.
    l.XTicks = TimeAxisTicks(timeBase_, l.XMin, l.XMax, l.Plot.width(), [&](TimeLabelFormat format) {
        return small.horizontalAdvance(QString::fromStdString(WidestTimeLabel(format))) + 2 * small.averageCharWidth();
    });
    return l;
}

const CChart2D::Layout& CChart2D::WidgetLayout() const
{
    // The layout is rebuilt only when none is cached or the widget has changed size.
    if (!widgetLayout_ || widgetLayout_->Size != size())
        widgetLayout_ = std::make_unique<Layout>(ComputeLayout(size()));
    return *widgetLayout_;
}

QRect CChart2D::PlotRect() const { return WidgetLayout().Plot; }

QStringList CChart2D::AxisLabels(ChartAxis axis) const
{
    const Layout& l = WidgetLayout();
    QStringList labels;
    // A hidden Y2 axis has no labels.
    if (axis == ChartAxis::Y2 && !l.ShowY2)
        return labels;
    for (const double v : l.YTicks[Index(axis)])
        labels.append(l.YLabel(axis, v));
    return labels;
}

QRect CChart2D::FooterRect() const { return WidgetLayout().FooterRect.toAlignedRect(); }

QRect CChart2D::CursorMarkerRect(double x) const
{
    const Layout& l = WidgetLayout();
    // Gap values and times outside the visible range give an empty rectangle, so no marker is
    // drawn.
    if (IsGapValue(x) || x < l.XMin || x > l.XMax)
        return {};
    // The marker is 5 pixels wide, from px-2 to px+2, centred on the snapped column at scale 1,
    // and spans the plot's full height.
    const int px = static_cast<int>(std::floor(l.XSnapped(x, 1)));
    return QRect(px - 2, l.Plot.top(), 5, l.Plot.height());
}

QPointF CChart2D::Map(ChartAxis axis, QPoint pixel) const
{
    const Layout& l = WidgetLayout();
    const std::size_t i = Index(axis);
    // This is the inverse of the plot mapping: the left pixel gives XMin and pixel left+width-1
    // gives XMax. With left 50, width 101 and range 0 to 100, pixel 100 maps to 50.
    const double x = l.XMin + (pixel.x() - l.Plot.left()) * (l.XMax - l.XMin) / (l.Plot.width() - 1);
    const double y = l.YMax[i] - (pixel.y() - l.Plot.top()) * (l.YMax[i] - l.YMin[i]) / (l.Plot.height() - 1);
    // A pixel outside the plot gets a gap X, but its Y is still worked out.
    return {l.Plot.contains(pixel) ? x : kGapValue, y};
}

ChartPick CChart2D::Pick(QPoint pixel) const
{
    const Layout& l = WidgetLayout();
    // A pixel outside the plot gives an X beyond the range, and the nearest point is still picked.
    const double x = l.XMin + (pixel.x() - l.Plot.left()) * (l.XMax - l.XMin) / (l.Plot.width() - 1);
    ChartPick best;
    double bestDistance = std::numeric_limits<double>::infinity();
    // Hidden sets are skipped only while some set is shown. With none shown, any set with points
    // can be picked.
    const bool anyShown = HasShownPoints(ChartAxis::Y) || HasShownPoints(ChartAxis::Y2);
    for (const ChartAxis axis : {ChartAxis::Y, ChartAxis::Y2}) {
        for (int set = 0; set < MaxSets; ++set) {
            const CChartDataSet* s = DataSet(axis, set);
            if (s == nullptr || s->LastPoint() < 0 || (anyShown && !s->Shown()))
                continue;
            const auto xs = s->XValues();
            // lower_bound needs XValues in ascending order. Only the point just below x and the
            // first point at or above it can be nearest.
            const auto at = std::lower_bound(xs.begin(), xs.end(), x);
            // At the first point both candidates are the same element.
            for (auto it : {at == xs.begin() ? at : at - 1, at}) {
                if (it == xs.end())
                    continue;
                const double distance = std::abs(*it - x);
                // The strict comparison keeps the first on ties: Y before Y2, and lower set
                // numbers first.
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
    // Invalidate runs after the base handler; WidgetLayout also rebuilds on a size change by
    // itself.
    Invalidate();
}

