#pragma once
// The graph program: its settings and recent files, the document, the main
// window with the chart view, and the commands that open files.

#include "graph_app/recent_file_list.h"
#include "graph_app/vantrel_graph_doc.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class CMainFrame;
class CStatisticsDialog;
class FileDialogs;
class Prompter;
class QPrinter;

class CVantrelGraphApp {
public:
    // Shows a page of the manual (or any URL) in the desktop's browser.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // Creates the main window, not yet shown.
    CVantrelGraphApp(Prompter& prompter, FileDialogs& files, UrlOpener openUrl);
    ~CVantrelGraphApp();
    CVantrelGraphApp(const CVantrelGraphApp&) = delete;
    CVantrelGraphApp& operator=(const CVantrelGraphApp&) = delete;

    // Start-up: the settings' company and program name, recent files from the
    // settings, the named file (or an empty document), the window shown; then,
    // when no file was named, File Open.
    // False, and the program ends, when the named file cannot be opened at all.
    // askForFile false: no File Open without a named file (the program shows
    // something else first).
    bool InitInstance(const QString& commandLineFile, bool askForFile = true);

    // Opens the file as the document; false (after a message, the document as it
    // was) when the file cannot be opened at all. A file the reader rejects still
    // opens, as an empty chart under the file's name, but only a file the reader
    // took goes into the recent-file list: an entry there always opens a chart.
    bool OpenDocumentFile(const QString& path);
    // Opens a download taken from the archive, from the program's own copy of it
    // at dataFile, under the title given. Neither the recent-file list nor the
    // file dialogs' folder learn of the copy.
    void OpenArchivedDocument(const QString& dataFile, const QString& title);
    // Shows a logger's history under the title given. It never enters the
    // recent-file list: the list opens files.
    void OpenHistoryDocument(std::shared_ptr<const OpenedHistory> history, const QString& title);
    // File Open: the dialog, then the file chosen.
    void OnFileOpen();
    void OnOpenRecentFile(int index);
    // F1: the suite's user manual.
    void OnHelp();
    void OnAppAbout();

    // Printing: the print dialog, then the page; the preview window; the
    // printer and page set-up. All start in landscape.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // Draws the view's page on the printer; "Error: Failed to print graph." when
    // the page cannot be drawn there.
    bool PrintTo(QPrinter& printer);
    // "Export to PDF...": the save dialog, then the page as shown into the file.
    void OnExportPdf();
    QPrinter& Printer() { return *printer_; }
    // "Statistics...": the figures of the visible time range in a dialog; on a
    // history, each stretch's put together, never across a break.
    void OnStatistics();
    // Shows the statistics dialog (exec() unless set). Tests look at it here.
    void SetStatisticsRunner(std::function<void(CStatisticsDialog&)> run) { statisticsShown_ = std::move(run); }

    // Where a file dialog starts: the open file's folder, else the folder of the
    // last file chosen in any of the program's dialogs (kept in the settings),
    // else empty (the working folder).
    QString DialogFolder() const;
    // Records the folder of a file the user chose in a dialog.
    void NoteFolderUsed(const QString& chosenFile);

    // The open data file; empty when none is open or its load failed.
    const QString& CurrentDataFilePath() const { return currentDataFilePath_; }
    CVantrelGraphDoc& Doc() { return doc_; }
    CMainFrame& MainFrame() const { return *frame_; }
    const CRecentFileList& RecentFiles() const { return recentFiles_; }

private:
    void NewDocument();
    void UpdateViews();
    void UpdateRecentFileMenu();

    Prompter& prompter_;
    FileDialogs& files_;
    UrlOpener openUrl_;
    QString currentDataFilePath_;
    CVantrelGraphDoc doc_;
    CRecentFileList recentFiles_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<QPrinter> printer_;
    std::function<void(CStatisticsDialog&)> statisticsShown_;
};

// The installed user manual, or the one in the source tree when the program runs
// from its build folder; empty when neither is there.
QString ManualPath();
