/*
 * Gives a CChart2D one fixed look: bold fonts, white and black colours, each trace's colour and
 * line pattern from kTraces, axis and border widths, grids and a dotted cursor marker. SetUpChart
 * writes a full style for every trace and then hands over to ApplyPointMarkers. ApplyPointMarkers
 * reads each marked trace's style back and changes only its marker. Because of that read-back, a
 * later call to it keeps the colours and patterns set here.
 */
#include "chart/chart_setup.h"

#include "download_file/series_data.h"

#include <array>

namespace {

constexpr int kLineWidth = 2;
constexpr int kMarkerSize = 5;
constexpr int kBorderWidth = 5;
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kCursorColor(255, 0, 255);

// One row of kTraces: the axis and set number pick the data set that this colour and pattern apply
// to.
struct TraceAppearance {
    ChartAxis Axis;
    int Set;
    QColor Color;
    LinePattern Pattern;
    bool Marked; // carries point markers when marking is on
};

// Alarm lines dashed, each in its own pattern; readings solid; dew point dotted.
const std::array<TraceAppearance, 8> kTraces{{
    {ChartAxis::Y, 0, kRed, LinePattern::Solid, true},
    {ChartAxis::Y, 1, kRed, LinePattern::DashDot, false},
    {ChartAxis::Y, 2, kRed, LinePattern::Dashed, false},
    {ChartAxis::Y, 3, kGreen, LinePattern::Dotted, true},
    {ChartAxis::Y2, 0, kBlue, LinePattern::Solid, true},
    {ChartAxis::Y2, 1, kBlue, LinePattern::DashDotDot, false},
    {ChartAxis::Y2, 2, kBlue, LinePattern::LongDash, false},
    {ChartAxis::Y2, 3, kGreen, LinePattern::Dotted, true},
}};

} // namespace

QFont ChartFont(int pixelSize)
{
    QFont font;
    // The families are tried in order, so the later ones are used only where the earlier are not
    // installed.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

void ApplyPointMarkers(CChart2D& chart, bool markPoints)
{
    for (const TraceAppearance& t : kTraces) {
        if (!t.Marked)
            continue;
        // The style is read, changed and written back, so only the marker changes.
        ChartSetStyle style = chart.SetStyle(t.Axis, t.Set);
        style.Marker = markPoints ? PointMarker::Diamond : PointMarker::None;
        chart.SetSetStyle(t.Axis, t.Set, style);
    }
}

void SetUpChart(CChart2D& chart, const ChartFlags& flags)
{
    // Repainting goes off before the many setters below.
    chart.SetRepaint(false);
    chart.SetFonts(ChartFont(16), ChartFont(12));
    chart.SetColors(Qt::white, Qt::white, Qt::black);
    for (const TraceAppearance& t : kTraces) {
        ChartSetStyle style;
        style.Pattern = t.Pattern;
        style.Color = t.Color;
        style.Width = kLineWidth;
        style.MarkerColor = t.Color;
        style.MarkerSize = kMarkerSize;
        // Each style is built from defaults, so any marker set earlier is cleared until
        // ApplyPointMarkers runs.
        chart.SetSetStyle(t.Axis, t.Set, style);
    }
    ApplyPointMarkers(chart, flags.MarkPoints);
    chart.SetAxisWidth(kLineWidth);
    chart.SetBorderWidth(kBorderWidth);
    chart.SetXGrid(flags.XGrid);
    chart.SetYGrid(ChartAxis::Y, flags.YGrid);
    chart.SetYGrid(ChartAxis::Y2, flags.YGrid);
    chart.SetCursorMarkerStyle(kCursorColor, LinePattern::Dotted);
    // A gap value puts the cursor marker nowhere, since CursorMarkerRect gives an empty rectangle
    // for it, until a real X is set.
    chart.SetCursorMarker(kGapValue);
    chart.SetCursorMarkerShown(true);
    chart.SetFooter(QStringLiteral(" "));
}
