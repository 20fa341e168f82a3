#pragma once
// CChart2D: the graph program's chart, a time axis under one or two value axes.
//
// The chart draws the data sets of up to two data objects (CChartData, owned by
// the document) on the Y and Y2 axes. Each trace is reduced to the lowest and
// highest value of every pixel column of the visible range (trace_reduction.h),
// so a trace of any length draws in about the same time, with its gaps exactly
// where the readings have them. The data layer (axes, grids, traces, legend,
// header) is drawn once into an image; the footer line, the cursor marker and the
// zoom box are drawn over that image, so moving the mouse never redraws data.
//
// The same drawing code paints the widget, a picture (RenderImage) and a printed
// page (DrawTo): the chart is laid out in layout pixels and scaled to the target,
// so texts, lines and markers keep their proportions at any resolution while the
// traces are reduced to the target's own pixel columns.
//
// Pixel coordinates in the interface are widget pixels; X values are seconds
// after the time base, itself a wall-clock second count (WallClockSeconds).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CChartData;
class CChartDataSet;
struct TraceColumn;
class QPainter;
struct CalendarTime;

enum class ChartAxis { Y, Y2 };

// Line patterns: solid and five distinct dash patterns.
enum class LinePattern { Solid, Dotted, Dashed, LongDash, DashDot, DashDotDot };

enum class PointMarker { None, Diamond };

struct ChartSetStyle {
    LinePattern Pattern = LinePattern::Solid;
    QColor Color = Qt::black;
    int Width = 1;
    PointMarker Marker = PointMarker::None;
    QColor MarkerColor = Qt::black;
    int MarkerSize = 5;
};

// The data point nearest a pixel; Point is -1 when the chart has no points.
struct ChartPick {
    ChartAxis Axis = ChartAxis::Y;
    int Set = -1;
    long Point = -1;
};

class CChart2D : public QWidget {
    Q_OBJECT

public:
    static constexpr int MaxSets = 4; // per data object

    explicit CChart2D(QWidget* parent = nullptr);
    ~CChart2D() override;

    // While repainting is off, changes are kept and drawn when it is switched on.
    void SetRepaint(bool on);
    bool IsRepaintOn() const { return repaintOn_; }

    // Data objects are not owned. Call DataChanged after changing their points.
    void SetData(ChartAxis axis, CChartData* object);
    CChartData* Data(ChartAxis axis) const;
    void DataChanged();
    // The display state lives in the data object; sets it has not got are hidden.
    void SetDisplay(ChartAxis axis, int set, bool shown);
    bool IsShown(ChartAxis axis, int set) const;
    long LastPoint(ChartAxis axis, int set) const;

    void SetSetStyle(ChartAxis axis, int set, const ChartSetStyle& style);
    ChartSetStyle SetStyle(ChartAxis axis, int set) const;
    void SetSetLabel(ChartAxis axis, int set, const QString& label);
    QString SetLabel(ChartAxis axis, int set) const;

    // Time axis.
    void SetTimeBase(std::int64_t wallClockSeconds);
    std::int64_t TimeBase() const { return timeBase_; }
    // The wall-clock time of X value x (whole seconds, fractions dropped); none for
    // the gap value and values far outside any time span.
    std::optional<CalendarTime> ValueToTime(double x) const;

    // Ranges. A bound set to automatic follows the data: the X axis spans the
    // points of every set, a value axis the values of its shown sets (gap values
    // left out), widened to whole steps.
    void SetXRange(double min, double max);
    void SetXAutomatic();
    double XMin() const;
    double XMax() const;
    void SetYRange(ChartAxis axis, double min, double max);
    void SetYMin(ChartAxis axis, double min);
    void SetYMax(ChartAxis axis, double max);
    void SetYMinAutomatic(ChartAxis axis);
    void SetYMaxAutomatic(ChartAxis axis);
    double YMin(ChartAxis axis) const;
    double YMax(ChartAxis axis) const;
    // Decimals of the value axis' labels; -1 (the default) chooses from the tick step.
    void SetYPrecision(ChartAxis axis, int decimals);
    int YPrecision(ChartAxis axis) const;
    // A quantity that cannot be negative (a concentration, a relative humidity):
    // its automatic range starts at 0 unless a value lies below it.
    void SetYNonNegative(ChartAxis axis, bool nonNegative);
    void SetAxisTitle(ChartAxis axis, const QString& title);
    QString AxisTitle(ChartAxis axis) const;

    // Grid lines at the ticks of the X axis and of each value axis.
    void SetXGrid(bool on);
    bool XGrid() const { return xGrid_; }
    void SetYGrid(ChartAxis axis, bool on);
    bool YGrid(ChartAxis axis) const;

    // Texts: header above the chart, footer line at its foot.
    void SetHeader(const QString& text);
    QString Header() const { return header_; }
    void SetFooter(const QString& text);
    QString Footer() const { return footer_; }
    // Large: header, footer and legend; small: axis annotation and titles.
    void SetFonts(const QFont& large, const QFont& small);
    void SetColors(const QColor& background, const QColor& plotBackground, const QColor& foreground);
    void SetAxisWidth(int pixels);
    void SetBorderWidth(int pixels);

    // Cursor marker: a vertical line at an X value, drawn over the data; the gap value hides it.
    void SetCursorMarkerStyle(const QColor& color, LinePattern pattern);
    void SetCursorMarkerShown(bool shown);
    void SetCursorMarker(double x);
    double CursorMarker() const { return cursorX_; }
    bool CursorMarkerShown() const { return cursorShown_; }

    // Where one log ends and the next begins without a gap (a history's joins):
    // a thin dashed vertical line labelled "New log" at the top of each, over
    // the traces. A gap needs no mark: the traces break there.
    void SetJoinMarks(std::vector<double> xs);
    const std::vector<double>& JoinMarks() const { return joinX_; }
    static constexpr char JoinMarkLabel[] = "New log";
    static QColor JoinMarkColor() { return QColor(70, 70, 160); }

    // Zoom box outline, in widget pixels, drawn over the data.
    void SetZoomBox(const QRect& box);
    void ClearZoomBox();
    std::optional<QRect> ZoomBox() const { return zoomBox_; }

    // The area inside the axes, in widget pixels; its edges belong to it.
    QRect PlotRect() const;
    // The tick labels of a value axis as the widget shows them, bottom up; none
    // for a Y2 axis without shown points.
    QStringList AxisLabels(ChartAxis axis) const;
    // The data X and Y of a widget pixel on a value axis; X is the gap value
    // outside the plot area.
    QPointF Map(ChartAxis axis, QPoint pixel) const;
    // The data point whose X lies nearest the pixel's column, on the shown sets
    // (any set when all are hidden).
    ChartPick Pick(QPoint pixel) const;

    // Draws the whole chart laid out as on a widget of layoutSize into target on
    // the painter's device (screen, picture or printer page), without the zoom box.
    void DrawTo(QPainter& painter, const QRectF& target, QSize layoutSize) const;
    // The chart laid out at the picture's size, drawn over all of it.
    void RenderInto(QImage& picture) const;
    // The chart laid out at size, drawn into a new picture of that size.
    QImage RenderImage(QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ValueAxis {
        double Min = 0;
        double Max = 10;
        bool MinAutomatic = true;
        bool MaxAutomatic = true;
        int Precision = -1;
        bool NonNegative = false;
        QString Title;
        bool Grid = false;
        CChartData* Data = nullptr;
        std::array<ChartSetStyle, MaxSets> Styles;
        std::array<QString, MaxSets> Labels;
    };
    struct Layout;

    ValueAxis& Axis(ChartAxis axis) { return axis == ChartAxis::Y ? y_ : y2_; }
    const ValueAxis& Axis(ChartAxis axis) const { return axis == ChartAxis::Y ? y_ : y2_; }
    const CChartDataSet* DataSet(ChartAxis axis, int set) const;
    bool HasShownPoints(ChartAxis axis) const;
    std::optional<std::pair<double, double>> DataXExtent() const;
    std::pair<double, double> AutomaticY(ChartAxis axis) const;
    std::pair<double, double> EffectiveY(ChartAxis axis) const;
    std::pair<double, double> EffectiveX() const;

    Layout ComputeLayout(QSize size) const;
    const Layout& WidgetLayout() const;
    void DrawDataLayer(QPainter& painter, const Layout& layout) const;
    void DrawTraces(QPainter& painter, const Layout& layout) const;
    void DrawTrace(QPainter& painter, const Layout& layout, ChartAxis axis, int set) const;
    // One unbroken stretch of a reduced trace: count columns from runStart.
    void DrawRun(QPainter& painter, const Layout& layout, ChartAxis axis, const ChartSetStyle& style,
                 const TraceColumn* runStart, std::size_t count, std::pair<double, double> scale, int columns) const;
    void DrawLegend(QPainter& painter, const Layout& layout) const;
    void DrawFooter(QPainter& painter, const Layout& layout) const;
    void DrawCursorMarker(QPainter& painter, const Layout& layout) const;
    void DrawJoinMarks(QPainter& painter, const Layout& layout) const;
    QRect CursorMarkerRect(double x) const;
    QRect FooterRect() const;

    // Something the data layer shows has changed.
    void Invalidate();
    // Only what is drawn over the data layer has changed, inside area.
    void UpdateOverlay(const QRect& area);

    ValueAxis y_;
    ValueAxis y2_;
    double xMin_ = 0;
    double xMax_ = 1;
    bool xAutomatic_ = true;
    bool xGrid_ = false;
    std::int64_t timeBase_ = 0;

    QString header_;
    QString footer_;
    QFont largeFont_;
    QFont smallFont_;
    QColor background_ = Qt::white;
    QColor plotBackground_ = Qt::white;
    QColor foreground_ = Qt::black;
    int axisWidth_ = 1;
    int borderWidth_ = 5;

    QColor cursorColor_ = Qt::magenta;
    LinePattern cursorPattern_ = LinePattern::Dotted;
    bool cursorShown_ = true;
    double cursorX_;
    std::optional<QRect> zoomBox_;
    std::vector<double> joinX_;

    bool repaintOn_ = true;
    bool cacheValid_ = false;
    QImage cache_;
    // Derived from the state above; recomputed after Invalidate.
    mutable std::unique_ptr<Layout> widgetLayout_;
    mutable std::array<std::optional<std::pair<double, double>>, 2> automaticY_;
};
