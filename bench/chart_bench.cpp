// How long the graph program takes, on the two benchmark files, to read a file,
// draw its first frame, move the cursor and redraw after a zoom; a drag-zoom, a
// scroll step and the read-out driven through the view's own mouse and scroll
// bar events; and the whole picture and PDF exports (read, draw, write) for
// comparison with gnuplot.

#include "bench_files.h"

#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "graph_app/graph_export.h"
#include "logger/prompter.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

const QSize kWindow(1024, 768);

class CSilentPrompter final : public Prompter {
public:
    MessageAnswer Ask(std::string_view text, MessageIcon, MessageButtons) override
    {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        return MessageAnswer::Ok;
    }
};

void Load(const std::filesystem::path& path, CDownloadData& data, benchmark::State& state)
{
    CSilentPrompter prompter;
    if (!ReadDownloadFile(path, data, prompter))
        state.SkipWithError("the benchmark file does not read");
}

void ReadFile(benchmark::State& state, const std::filesystem::path& path)
{
    CDownloadData data;
    for (auto _ : state) {
        Load(path, data, state);
        benchmark::DoNotOptimize(data.ReadingCount);
    }
}

// Counts the paint events a widget gets, so that a benchmark can tell that its
// repaints really painted.
class CPaintCounter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(watched, event);
    }
    long Paints = 0;
};

// A document bound to a shown window of the program's usual size.
struct CShownChart {
    explicit CShownChart(const std::filesystem::path& path, benchmark::State& s) : state(s)
    {
        Load(path, data, state);
        view.resize(kWindow);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            state.SkipWithError("the window is not shown");
        view.OnInitialUpdate(data);
        view.Chart().repaint();
        view.Chart().installEventFilter(&counter);
    }
    ~CShownChart()
    {
        // Every iteration must have painted the chart once.
        if (counter.Paints < static_cast<long>(state.iterations()))
            state.SkipWithError("repaints did not paint");
    }
    benchmark::State& state;
    CDownloadData data;
    CVantrelGraphView view;
    CPaintCounter counter;
};

// From a loaded document to the first frame on the screen: set-up, binding, drawing.
void FirstFrame(benchmark::State& state, const std::filesystem::path& path)
{
    CShownChart shown(path, state);
    for (auto _ : state) {
        shown.view.OnInitialUpdate(shown.data);
        shown.view.Chart().repaint();
    }
}

// A mouse move: the cursor marker and the footer's read-out change, the data does not.
void CursorMove(benchmark::State& state, const std::filesystem::path& path)
{
    CShownChart shown(path, state);
    CChart2D& chart = shown.view.Chart();
    const double last = shown.data.LastX();
    int step = 0;
    for (auto _ : state) {
        const double x = last * ((step++ % 97) + 1) / 99.0;
        chart.SetCursorMarker(x);
        chart.SetFooter(QStringLiteral(" 25 June 2009 10:00:00 : %1").arg(x));
        chart.repaint();
    }
}

// A new X and Y range, as after a zoom box: the whole data layer is drawn again.
void ZoomRepaint(benchmark::State& state, const std::filesystem::path& path)
{
    CShownChart shown(path, state);
    CChart2D& chart = shown.view.Chart();
    const double last = shown.data.LastX();
    const ZoomLevel full = shown.view.FullView();
    int step = 0;
    for (auto _ : state) {
        // Alternate between two boxes, each about a third of the file wide.
        const double from = last * (step++ % 2 == 0 ? 0.2 : 0.3);
        chart.SetRepaint(false);
        chart.SetXRange(from, from + last / 3);
        chart.SetYRange(ChartAxis::Y, full.YMin, full.YMax * 0.8);
        chart.SetYRange(ChartAxis::Y2, full.Y2Min, full.Y2Max * 0.8);
        shown.view.ShowVisibleTimeSpan();
        chart.SetRepaint(true);
        chart.repaint();
    }
}

void SendMouse(QWidget& view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), view.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

QPoint PlotPoint(const CVantrelGraphView& view, double fx, double fy)
{
    const QRect p = view.PlotRect();
    return {p.left() + static_cast<int>(fx * (p.width() - 1)), p.top() + static_cast<int>(fy * (p.height() - 1))};
}

// A box dragged over a third of the plot, from the button's release to the
// repainted frame; the zoom out between drags is not timed.
void DragZoom(benchmark::State& state, const std::filesystem::path& path)
{
    CShownChart shown(path, state);
    CVantrelGraphView& view = shown.view;
    const QPoint from = PlotPoint(view, 0.3, 0.1);
    const QPoint to = PlotPoint(view, 0.63, 0.9);
    for (auto _ : state) {
        state.PauseTiming();
        SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        state.ResumeTiming();
        SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        view.Chart().repaint();
        state.PauseTiming();
        if (view.CurrentLevel() != 1)
            state.SkipWithError("the drag did not zoom");
        view.OnZoomOut();
        state.ResumeTiming();
    }
}

// One line step of the horizontal scroll bar of a view zoomed to a third of the
// file, to the repainted frame.
void ScrollStep(benchmark::State& state, const std::filesystem::path& path)
{
    CShownChart shown(path, state);
    CVantrelGraphView& view = shown.view;
    SendMouse(view, QEvent::MouseButtonPress, PlotPoint(view, 0.3, 0.1), Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, PlotPoint(view, 0.63, 0.9), Qt::LeftButton, Qt::NoButton);
    QScrollBar* bar = view.HorizontalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->triggerAction(step++ % 2 == 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
        view.Chart().repaint();
    }
}

// A mouse move over the plot: the view's read-out on the footer and the cursor
// marker, to the repainted frame.
void ReadOut(benchmark::State& state, const std::filesystem::path& path)
{
    CShownChart shown(path, state);
    CVantrelGraphView& view = shown.view;
    int step = 0;
    for (auto _ : state) {
        SendMouse(view, QEvent::MouseMove, PlotPoint(view, ((step++ % 97) + 1) / 99.0, 0.5), Qt::NoButton,
                  Qt::NoButton);
        view.Chart().repaint();
    }
}

// VantrelGraph --export OUT.pdf: read the file, lay out the printed page, write the PDF.
void ExportPdf(benchmark::State& state, const std::filesystem::path& path, const std::filesystem::path& out)
{
    for (auto _ : state) {
        CDownloadData data;
        Load(path, data, state);
        CVantrelGraphView view;
        view.resize(kWindow);
        view.OnInitialUpdate(data);
        if (WriteChartPdf(view, QString::fromStdString(out.string())))
            state.SkipWithError("cannot write the PDF");
    }
}

// VantrelGraph --export: read the file, draw the chart into a picture, write it as PNG.
void ExportPng(benchmark::State& state, const std::filesystem::path& path, const std::filesystem::path& out)
{
    std::ostringstream err;
    for (auto _ : state)
        if (ExportGraphPicture(QString::fromStdString(out.string()), QString::fromStdString(path.string()), err) != 0)
            state.SkipWithError(err.str().c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vantrel_chart_bench_" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path temperature = folder / "temperature_65535.txt";
    const std::filesystem::path humidity = folder / "humidity_16000.txt";
    if (!WriteTemperatureBenchFile(temperature) || !WriteHumidityBenchFile(humidity)) {
        std::fprintf(stderr, "chart_bench: cannot write the benchmark files into %s\n", folder.string().c_str());
        return 1;
    }

    for (const auto& [name, path] : {std::pair{"temperature_65535", temperature}, std::pair{"humidity_16000", humidity}}) {
        const std::string n = name;
        benchmark::RegisterBenchmark(("read_file/" + n).c_str(), ReadFile, path)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("first_frame/" + n).c_str(), FirstFrame, path)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("cursor_repaint/" + n).c_str(), CursorMove, path)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("zoom_repaint/" + n).c_str(), ZoomRepaint, path)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("drag_zoom/" + n).c_str(), DragZoom, path)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("scroll_step/" + n).c_str(), ScrollStep, path)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("read_out/" + n).c_str(), ReadOut, path)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("export_png/" + n).c_str(), ExportPng, path, folder / (n + ".png"))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("export_pdf/" + n).c_str(), ExportPdf, path, folder / (n + ".pdf"))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
