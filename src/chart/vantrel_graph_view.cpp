#include "chart/vantrel_graph_view.h"

#include "chart/chart_2d.h"
#include "chart/english_time.h"
#include "desktop/cp1252.h"
#include "download_file/series_data.h"

#include <QAction>
#include <QMenu>
#include <QResizeEvent>

#include <array>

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

// The quantity's full range: the chart's automatic one, stretched to 0 when all
// values lie on one side of it.
std::pair<double, double> BindAxis(CChart2D& chart, ChartAxis axis, CSeriesData& series)
{
    chart.SetData(axis, &series.Data);
    chart.SetYMinAutomatic(axis);
    chart.SetYMaxAutomatic(axis);
    double min = chart.YMin(axis);
    double max = chart.YMax(axis);
    if (min > 0) {
        min = 0;
        chart.SetYMin(axis, 0);
    }
    if (max < 0) {
        max = 0;
        chart.SetYMax(axis, 0);
    }
    chart.SetSetLabel(axis, 0, FromCp1252(series.Name));
    chart.SetSetLabel(axis, 1, FromCp1252(series.HighLabel));
    chart.SetSetLabel(axis, 2, FromCp1252(series.LowLabel));
    if (series.Kind() == SeriesKind::Primary)
        chart.SetSetLabel(axis, 3, FromCp1252(series.ExtraLabel));
    chart.SetAxisTitle(axis, FromCp1252(series.Units));
    return {min, max};
}

} // namespace

CVantrelGraphView::CVantrelGraphView(QWidget* parent) : QWidget(parent), chart_(new CChart2D(this))
{
    chart_->setObjectName(QStringLiteral("chart"));
    chart_->setGeometry(rect());
    chart_->show();
}

void CVantrelGraphView::SetTracesMenu(QMenu* menu)
{
    tracesMenu_ = menu;
    RebuildTracesMenu();
}

void CVantrelGraphView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    chart_->setGeometry(QRect(QPoint(0, 0), event->size()));
}

QRect CVantrelGraphView::PlotRect() const { return chart_->PlotRect(); }

void CVantrelGraphView::OnInitialUpdate(CDownloadData& document)
{
    document_ = &document;
    SetUpChart(*chart_, flags_);
    BindData();
}

void CVantrelGraphView::BindData()
{
    CChart2D& chart = *chart_;
    CDownloadData& doc = *document_;
    chart.SetRepaint(false);
    chart.ClearZoomBox();
    chart.SetHeader(FromCp1252(doc.Title));
    chart.SetTimeBase(doc.StartSeconds());
    chart.SetXRange(0, doc.LastX());
    chart.SetYPrecision(ChartAxis::Y, doc.Primary.DecimalPlaces);

    fullView_.XMin = 0;
    fullView_.XMax = doc.LastX();
    std::tie(fullView_.YMin, fullView_.YMax) = BindAxis(chart, ChartAxis::Y, doc.Primary);
    std::tie(fullView_.Y2Min, fullView_.Y2Max) = BindAxis(chart, ChartAxis::Y2, doc.Secondary);

    RebuildTracesMenu();
    ShowVisibleTimeSpan();
    chart.SetRepaint(true);
}

void CVantrelGraphView::ShowVisibleTimeSpan()
{
    const CChart2D& chart = *chart_;
    // A hair over the X value, so that a time a whole number of seconds long is
    // not taken for the second before it.
    const auto from = chart.ValueToTime(chart.XMin() + 0.000001);
    const auto to = chart.ValueToTime(chart.XMax() + 0.000001);
    const bool empty = document_ == nullptr || document_->ReadingCount < 1;
    if (empty || !from || !to || WallClockSeconds(*from) < 1 || WallClockSeconds(*to) < 1) {
        chart_->SetFooter(QStringLiteral(" "));
        return;
    }
    chart_->SetFooter(QString::fromStdString("From:- " + FormatFooterTime(*from) + "     To:- " + FormatFooterTime(*to)));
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

QImage RenderDocumentChart(CDownloadData& document, QSize size)
{
    CVantrelGraphView view;
    view.resize(size);
    view.OnInitialUpdate(document);
    return view.Chart().RenderImage(size);
}
