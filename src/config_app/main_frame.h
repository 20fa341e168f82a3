#pragma once
// The main window: a fixed-size frame showing one page at a time, with the
// "&Options" and "&Help" menus and neither toolbar nor status bar.

#include <QMainWindow>

class CFormPage;
class QAction;

class CMainFrame final : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();

    // The area the pages fill; pages are its children.
    QWidget* ClientArea() const { return client_; }
    // Fixes the client area to the size of the pages; the frame follows.
    void FitToPage(QSize pageSize);

    CFormPage* ActivePage() const { return activePage_; }
    // The page that fills the client area, has the keyboard focus and gets the
    // commands of the Options menu; the four logger commands have a handler
    // only while the command page is active and are disabled otherwise.
    void SetActivePage(CFormPage* page);
    void SetCommandPage(CFormPage* page);

    // Names the logger a task works on in the window's title, "Vantrel USB -
    // Fridge One (000011101)", when it was chosen from several; an empty name
    // gives the title back.
    void NameTaskLogger(const QString& logger);

    QAction* SetupAction() const { return setup_; }
    QAction* StopAndDownloadAction() const { return stopAndDownload_; }
    QAction* ViewPreviousGraphAction() const { return viewPreviousGraph_; }
    QAction* CurrentStatusAction() const { return currentStatus_; }
    QAction* ExitAction() const { return exit_; }
    QAction* AboutAction() const { return about_; }

private:
    void UpdateCommands();

    QWidget* client_;
    CFormPage* activePage_ = nullptr;
    CFormPage* commandPage_ = nullptr;
    QAction* setup_;
    QAction* stopAndDownload_;
    QAction* viewPreviousGraph_;
    QAction* currentStatus_;
    QAction* exit_;
    QAction* about_;
};
