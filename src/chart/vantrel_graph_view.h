#pragma once
// CVantrelGraphView: the graph program's only view. It owns the chart that fills
// it, sets up the chart's appearance, binds the document's two quantities to
// the Y and Y2 axes, and keeps the footer line and the "Show traces..." submenu.

#include "chart/chart_setup.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class CChart2D;
class CDownloadData;
class QMenu;

// One zoom level: the X range in seconds from the first reading and the ranges of
// both value axes. The full view is level 0.
struct ZoomLevel {
    double XMin = 0;
    double XMax = 0;
    double YMin = 0;
    double YMax = 0;
    double Y2Min = 0;
    double Y2Max = 0;
};

class CVantrelGraphView : public QWidget {
    Q_OBJECT

public:
    // The trace commands of the "Show traces..." submenu.
    static constexpr int FirstTraceCommand = 48000;
    static constexpr int LastTraceCommand = 48007;

    explicit CVantrelGraphView(QWidget* parent = nullptr);

    CChart2D& Chart() const { return *chart_; }

    // The submenu that RebuildTracesMenu fills; owned by the main window.
    void SetTracesMenu(QMenu* menu);

    // After every new or opened document: chart set-up, then data binding. The
    // document must outlive the view or the next call.
    void OnInitialUpdate(CDownloadData& document);

    // The footer line: the time span of the visible X range.
    void ShowVisibleTimeSpan();
    // Refills the traces submenu with one item per shown set.
    void RebuildTracesMenu();
    // Shows or hides a trace by its command; the chart repaints.
    void ToggleTrace(int command);

    // The area inside the axes, in view pixels, edges included.
    QRect PlotRect() const;
    const ZoomLevel& FullView() const { return fullView_; }
    const ChartFlags& Flags() const { return flags_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BindData();

    CChart2D* chart_;
    CDownloadData* document_ = nullptr;
    QPointer<QMenu> tracesMenu_;
    ZoomLevel fullView_;
    ChartFlags flags_;
};

// The chart of a document as the graph program's window shows it right after
// opening the file, drawn into a picture of the given size (the --export
// picture). Needs a QApplication; the offscreen platform will do.
QImage RenderDocumentChart(CDownloadData& document, QSize size);
