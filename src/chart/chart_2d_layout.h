#pragma once
// What the chart's three source files share: the layout of one drawing (plot
// rectangle, ranges, ticks, legend) and the constants it is built with.

#include "chart/chart_2d.h"
#include "chart/time_axis.h"
#include "chart/trace_reduction.h"
#include "chart/value_axis.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace chart_layout {

inline constexpr int kTickLength = 5;
inline constexpr int kLabelGap = 3;
// Label heights from the centre of a value axis' end label to its neighbour's.
inline constexpr double kEndLabelRoom = 2;
// Long enough for two periods of the longest dash pattern at the traces' width,
// so that the alarm lines' legend samples tell them apart.
inline constexpr double kLegendSample = 70;
inline constexpr double kLegendSpacing = 18;
// Beyond this an X value names no time any file can span.
inline constexpr double kTimeLimit = 1e15;
inline constexpr double kFarRows = 1e6;
inline const QColor kGridColor(200, 200, 200);
inline const QColor kY2GridColor(190, 200, 235);

inline std::size_t Index(ChartAxis axis) { return axis == ChartAxis::Y ? 0 : 1; }

} // namespace chart_layout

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
    std::array<double, 2> YTickStep{};
    bool Empty = false; // no data object has points: a bare frame
    struct LegendEntry {
        ChartAxis Axis;
        int Set;
        QRectF Rect;
    };
    std::vector<LegendEntry> Legend;

    // The label of a tick of a value axis.
    QString YLabel(ChartAxis axis, double v) const
    {
        const std::size_t i = chart_layout::Index(axis);
        return QString::fromStdString(TickLabel(v, YDecimals[i], YTickStep[i]));
    }

    // Layout pixel of an X value / a value on an axis, at device scale s (device
    // pixels per layout pixel): the centre of the device pixel the value lands on.
    int Columns(double s) const { return std::max(2, static_cast<int>(std::lround(Plot.width() * s))); }
    int Rows(double s) const { return std::max(2, static_cast<int>(std::lround(Plot.height() * s))); }
    double ColumnX(double column, double s) const { return Plot.left() + (column + 0.5) / s; }
    double Row(ChartAxis axis, double v, double s) const
    {
        const std::size_t i = chart_layout::Index(axis);
        // A value far off the scale still draws its line out through the right edge
        // of the plot (top or bottom), without coordinates the rasterizer cannot take.
        return std::clamp((YMax[i] - v) / (YMax[i] - YMin[i]) * (Rows(s) - 1), -chart_layout::kFarRows, chart_layout::kFarRows);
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
