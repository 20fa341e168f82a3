#pragma once
// The graph program's main window: the "&File", "&View" and "&Help" menus, the
// toolbar, the status bar with the command prompts, and the chart view in the
// middle. It turns the user's commands into signals for the application and
// opens files dropped on it.

#include <QMainWindow>
#include <QStringList>

class CVantrelGraphView;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QToolBar;

class CMainFrame final : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);

    CVantrelGraphView& View() const { return *view_; }

    // The recent-file entries of the File menu; "Recent File", disabled, when empty.
    void SetRecentFiles(const QStringList& menuTexts);
    // "<document> - Vantrel USB Graph".
    void SetDocumentTitle(const QString& documentName);
    // Check marks of the chart toggles, as the view has them.
    void UpdateChartToggles();

    QMenu* FileMenu() const { return fileMenu_; }
    QMenu* ViewMenu() const { return viewMenu_; }
    QMenu* HelpMenu() const { return helpMenu_; }
    QMenu* TracesMenu() const { return tracesMenu_; }
    QMenu* GridMenu() const { return gridMenu_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QAction* OpenAction() const { return open_; }
    QAction* PrintAction() const { return print_; }
    QAction* PrintPreviewAction() const { return printPreview_; }
    QAction* PrintSetupAction() const { return printSetup_; }
    QAction* ExportAction() const { return export_; }
    QAction* ExportPdfAction() const { return exportPdf_; }
    QAction* StatisticsAction() const { return statistics_; }
    QAction* CloseGraphAction() const { return closeGraph_; }
    QAction* ToolbarAction() const { return toggleToolBar_; }
    QAction* StatusBarAction() const { return toggleStatusBar_; }
    QAction* ZoomInAction() const { return zoomIn_; }
    QAction* ZoomOutAction() const { return zoomOut_; }
    QAction* MarkPointsAction() const { return markPoints_; }
    QAction* XGridAction() const { return xGrid_; }
    QAction* YGridAction() const { return yGrid_; }
    QAction* AboutAction() const { return about_; }
    QAction* HelpAction() const { return help_; }
    QAction* ContextHelpAction() const { return contextHelp_; }
    QList<QAction*> RecentFileActions() const { return recentFiles_; }

signals:
    void FileOpenRequested();
    void RecentFileRequested(int index);
    void FileDropped(const QString& path);
    void HelpRequested();
    void AboutRequested();
    void PrintRequested();
    void PrintPreviewRequested();
    void PrintSetupRequested();
    void ExportPdfRequested();
    void StatisticsRequested();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void FitToScreen();

    CVantrelGraphView* view_;
    QMenu* fileMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* tracesMenu_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QAction* open_ = nullptr;
    QAction* print_ = nullptr;
    QAction* printPreview_ = nullptr;
    QAction* printSetup_ = nullptr;
    QAction* export_ = nullptr;
    QAction* exportPdf_ = nullptr;
    QAction* statistics_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QAction* recentPlaceholder_ = nullptr;
    QList<QAction*> recentFiles_;
    QAction* closeGraph_ = nullptr;
    QAction* toggleToolBar_ = nullptr;
    QAction* toggleStatusBar_ = nullptr;
    QAction* zoomIn_ = nullptr;
    QAction* zoomOut_ = nullptr;
    QAction* markPoints_ = nullptr;
    QAction* xGrid_ = nullptr;
    QAction* yGrid_ = nullptr;
    QAction* about_ = nullptr;
    QAction* help_ = nullptr;
    QAction* contextHelp_ = nullptr;
};
