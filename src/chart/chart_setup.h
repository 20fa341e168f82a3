#pragma once
// The graph program's chart appearance: fonts, colours, trace styles, axes,
// grids, cursor marker. The screen chart and the printed page's chart both get
// it, so they look alike.

#include "chart/chart_2d.h"

#include <QFont>

// The view's toggles that the appearance follows.
struct ChartFlags {
    bool MarkPoints = false;
    bool XGrid = true;
    bool YGrid = true;
};

// Bold Arial, or a sans serif with the same metrics where Arial is not installed.
QFont ChartFont(int pixelSize);

// Applies the whole appearance; repainting is switched off and left off, for the
// data binding that follows.
void SetUpChart(CChart2D& chart, const ChartFlags& flags);

// The point markers of the traces that show them (readings and dew point), by the
// mark-points flag.
void ApplyPointMarkers(CChart2D& chart, bool markPoints);
