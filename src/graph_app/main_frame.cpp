#include "graph_app/main_frame.h"

#include "chart/vantrel_graph_view.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>

namespace {

constexpr char kMainTitle[] = "Vantrel USB Graph";

// prompt: the status-bar text, then after a line feed the tool tip.
QAction* MakeAction(QObject* parent, const QString& text, const QString& prompt, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(text, parent);
    const qsizetype feed = prompt.indexOf('\n');
    action->setStatusTip(prompt.left(feed));
    if (feed >= 0)
        action->setToolTip(prompt.mid(feed + 1));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// The desktop theme's icon where it has one, ours otherwise.
void SetIcon(QAction* action, const char* themeName, const char* ours)
{
    action->setIcon(QIcon::fromTheme(QString::fromLatin1(themeName),
                                     QIcon(QStringLiteral(":/vantrel/toolbar/") + QString::fromLatin1(ours))));
}

std::optional<QString> FirstLocalFile(const QMimeData* mime)
{
    if (mime == nullptr || !mime->hasUrls())
        return std::nullopt;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return std::nullopt;
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), view_(new CVantrelGraphView(this))
{
    setObjectName("VantrelGraphMainFrame");
    setWindowIcon(QIcon(":/vantrel/vantrel-graph.svg"));
    setCentralWidget(view_);
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    view_->SetTracesMenu(tracesMenu_);
    connect(view_, &CVantrelGraphView::TogglesChanged, this, &CMainFrame::UpdateChartToggles);
    UpdateChartToggles();
    setAcceptDrops(true);
    SetDocumentTitle("Untitled");
    FitToScreen();
}

void CMainFrame::FitToScreen()
{
    // 1024 x 768 where the screen has room for it; on a small screen, or at a
    // large scale factor, what its free area leaves after the title bar and
    // borders the window manager adds, so that legend, footer and status bar
    // are never off the screen.
    constexpr QSize kPreferred(1024, 768);
    constexpr QSize kWindowManagerFrame(16, 48);
    const QRect available = screen()->availableGeometry();
    const QSize room = (available.size() - kWindowManagerFrame).expandedTo(QSize(1, 1));
    const QSize size = kPreferred.boundedTo(room);
    resize(size);
    move(available.topLeft() + QPoint((available.width() - size.width() - kWindowManagerFrame.width()) / 2,
                                      (available.height() - size.height() - kWindowManagerFrame.height()) / 2));
}

void CMainFrame::CreateMenus()
{
    open_ = MakeAction(this, "&Open...", "Open an existing document\nOpen", QKeySequence(Qt::CTRL | Qt::Key_O));
    open_->setIconText("Open");
    connect(open_, &QAction::triggered, this, &CMainFrame::FileOpenRequested);
    print_ = MakeAction(this, "&Print...", "Print the active document\nPrint", QKeySequence(Qt::CTRL | Qt::Key_P));
    print_->setIconText("Print");
    printPreview_ = MakeAction(this, "Print Pre&view", "Display full pages\nPrint Preview");
    printSetup_ = MakeAction(this, "P&rint Setup...", "Change the printer and printing options\nPrint Setup");
    exportPdf_ = MakeAction(this, "Export to PDF...", "Save the chart as shown as a PDF page\nExport to PDF");
    connect(print_, &QAction::triggered, this, &CMainFrame::PrintRequested);
    connect(printPreview_, &QAction::triggered, this, &CMainFrame::PrintPreviewRequested);
    connect(printSetup_, &QAction::triggered, this, &CMainFrame::PrintSetupRequested);
    connect(exportPdf_, &QAction::triggered, this, &CMainFrame::ExportPdfRequested);
    export_ = MakeAction(this, "Export to Excel", "Export to Excel");
    closeGraph_ = MakeAction(this, "&Close Graph", "Quit the application\nClose Graph");
    connect(closeGraph_, &QAction::triggered, this, &QWidget::close);

    fileMenu_ = menuBar()->addMenu("&File");
    fileMenu_->addAction(open_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(print_);
    fileMenu_->addAction(printPreview_);
    fileMenu_->addAction(printSetup_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(export_);
    fileMenu_->addAction(exportPdf_);
    recentSeparator_ = fileMenu_->addSeparator();
    recentPlaceholder_ = fileMenu_->addAction("Recent File");
    recentPlaceholder_->setEnabled(false);
    fileMenu_->addSeparator();
    fileMenu_->addAction(closeGraph_);

    toggleStatusBar_ = MakeAction(this, "&Status Bar", "Show or hide the status bar\nToggle StatusBar");
    zoomIn_ = MakeAction(this, "Zoom In", "Zoom In; Left click and drag box to select zoom area.\nZoom In");
    zoomOut_ = MakeAction(this, "Zoom Out", "Zoom out one level\nZoom out");
    markPoints_ = MakeAction(this, "Mark Points", "Mark the readings with points\nMark Points");
    markPoints_->setCheckable(true);
    xGrid_ = MakeAction(this, "X Axis", "Show or hide the grid lines of the time axis\nX Axis grid");
    xGrid_->setCheckable(true);
    yGrid_ = MakeAction(this, "Y Axis", "Show or hide the grid lines of the value axes\nY Axis grid");
    yGrid_->setCheckable(true);
    statistics_ = MakeAction(this, "Statistics...", "Figures of the readings in the visible time range\nStatistics");
    connect(statistics_, &QAction::triggered, this, &CMainFrame::StatisticsRequested);
    // Zooming is done by dragging; the item is there to be found and to carry its prompt.
    connect(zoomOut_, &QAction::triggered, view_, &CVantrelGraphView::OnZoomOut);
    connect(markPoints_, &QAction::triggered, view_, &CVantrelGraphView::OnMarkPoints);
    connect(xGrid_, &QAction::triggered, view_, &CVantrelGraphView::OnXGrid);
    connect(yGrid_, &QAction::triggered, view_, &CVantrelGraphView::OnYGrid);

    viewMenu_ = menuBar()->addMenu("&View");
    toolBar_ = new QToolBar("Toolbar", this);
    // The bar's own action keeps its check mark right also while the window is hidden.
    toggleToolBar_ = toolBar_->toggleViewAction();
    toggleToolBar_->setText("&Toolbar");
    toggleToolBar_->setStatusTip("Show or hide the toolbar");
    toggleToolBar_->setToolTip("Toggle ToolBar");
    viewMenu_->addAction(toggleToolBar_);
    viewMenu_->addAction(toggleStatusBar_);
    viewMenu_->addSeparator();
    viewMenu_->addAction(zoomIn_);
    viewMenu_->addAction(zoomOut_);
    viewMenu_->addSeparator();
    viewMenu_->addAction(markPoints_);
    tracesMenu_ = viewMenu_->addMenu("Show traces...");
    tracesMenu_->addAction("<no traces>")->setEnabled(false);
    gridMenu_ = viewMenu_->addMenu("Grid Lines...");
    gridMenu_->addAction(xGrid_);
    gridMenu_->addAction(yGrid_);
    viewMenu_->addSeparator();
    viewMenu_->addAction(statistics_);

    about_ = MakeAction(this, "&About VantrelGraph...",
                        "Display program information, version number and copyright\nAbout");
    about_->setIconText("About");
    connect(about_, &QAction::triggered, this, &CMainFrame::AboutRequested);
    helpMenu_ = menuBar()->addMenu("&Help");
    helpMenu_->addAction(about_);

    // Accelerators without a menu item of their own.
    help_ = MakeAction(this, "Help", "Open the user manual\nHelp", QKeySequence(Qt::Key_F1));
    connect(help_, &QAction::triggered, this, &CMainFrame::HelpRequested);
    contextHelp_ = MakeAction(this, "Help on", "Show help about a part of the window\nHelp",
                              QKeySequence(Qt::SHIFT | Qt::Key_F1));
    connect(contextHelp_, &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
    addAction(help_);
    addAction(contextHelp_);
}

void CMainFrame::CreateToolBar()
{
    toolBar_->setObjectName("ToolBar");
    // Icons, with the commands' names as tool tips.
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SetIcon(open_, "document-open", "open.svg");
    SetIcon(zoomIn_, "zoom-in", "zoom-in.svg");
    SetIcon(zoomOut_, "zoom-out", "zoom-out.svg");
    SetIcon(export_, "x-office-spreadsheet", "spreadsheet.svg");
    SetIcon(print_, "document-print", "print.svg");
    SetIcon(about_, "help-about", "about.svg");
    SetIcon(closeGraph_, "window-close", "close.svg");
    toolBar_->addAction(open_);
    toolBar_->addSeparator();
    toolBar_->addAction(zoomIn_);
    toolBar_->addAction(zoomOut_);
    toolBar_->addSeparator();
    toolBar_->addAction(export_);
    toolBar_->addSeparator();
    toolBar_->addAction(print_);
    toolBar_->addSeparator();
    toolBar_->addAction(about_);
    toolBar_->addSeparator();
    toolBar_->addAction(closeGraph_);
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

void CMainFrame::CreateStatusBar()
{
    // The idle text; a command's prompt covers it while the command is highlighted.
    statusBar()->addWidget(new QLabel("Ready", statusBar()), 1);
    toggleStatusBar_->setCheckable(true);
    toggleStatusBar_->setChecked(true);
    connect(toggleStatusBar_, &QAction::toggled, statusBar(), &QStatusBar::setVisible);
}

void CMainFrame::SetRecentFiles(const QStringList& menuTexts)
{
    for (QAction* action : recentFiles_) {
        fileMenu_->removeAction(action);
        action->deleteLater();
    }
    recentFiles_.clear();
    recentPlaceholder_->setVisible(menuTexts.isEmpty());
    QAction* before = recentPlaceholder_;
    for (qsizetype i = menuTexts.size() - 1; i >= 0; --i) {
        auto* action = new QAction(menuTexts[i], this);
        action->setStatusTip("Open this document");
        const int index = static_cast<int>(i);
        connect(action, &QAction::triggered, this, [this, index] { emit RecentFileRequested(index); });
        fileMenu_->insertAction(before, action);
        before = action;
        recentFiles_.prepend(action);
    }
}

void CMainFrame::SetDocumentTitle(const QString& documentName)
{
    // "[*]" in a window title is Qt's mark for unsaved changes, dropped from what
    // is shown; a file's name may hold it, doubled it shows as written.
    QString name = documentName;
    name.replace("[*]", "[*][*]");
    setWindowTitle(name + " - " + kMainTitle);
}

void CMainFrame::UpdateChartToggles()
{
    const ChartFlags& flags = view_->Flags();
    markPoints_->setChecked(flags.MarkPoints);
    xGrid_->setChecked(flags.XGrid);
    yGrid_->setChecked(flags.YGrid);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (FirstLocalFile(event->mimeData()))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // One document at a time: the first file dropped is the one opened.
    const std::optional<QString> file = FirstLocalFile(event->mimeData());
    if (!file)
        return;
    event->acceptProposedAction();
    activateWindow();
    emit FileDropped(*file);
}
