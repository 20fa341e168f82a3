/*
 * Runs the graph program. The constructor wires the main window's signals to the commands.
 * InitInstance names the settings, loads the recent files and opens the first document. Every way
 * of opening (a file, an archive copy, a history) hands off to the document, and UpdateViews then
 * refreshes the title, chart and toggles. The document writes currentDataFilePath_ through a
 * reference, and the open commands read it back to tell whether the reader took a file. File
 * dialogs start in DialogFolder and record the folder chosen in QSettings.
 */
#include "graph_app/vantrel_graph_app.h"

#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "desktop/about_dialog.h"
#include "desktop/file_dialogs.h"
#include "graph_app/graph_export.h"
#include "graph_app/main_frame.h"
#include "graph_app/statistics_dialog.h"
#include "history/history_figures.h"
#include "logger/prompter.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace {

// The settings' names, the message texts, and the settings key of the last folder chosen.
constexpr char kCompany[] = "Quillon Devices";
constexpr char kApplicationTitle[] = "VantrelGraph";
constexpr char kFailedToOpen[] = "Failed to open document.";
constexpr char kManualMissing[] = "The user manual could not be found.";
constexpr char kFailedToPrint[] = "Error: Failed to print graph.";
constexpr char kLastFolderKey[] = "Settings/Last Folder";

} // namespace

// The first candidate that is a file wins, the installed one before the source tree's. It is
// returned absolute and cleaned.
QString ManualPath()
{
    const QStringList candidates{
        QDir(QCoreApplication::applicationDirPath()).filePath(VANTREL_MANUAL_FROM_BINDIR),
        VANTREL_SOURCE_MANUAL,
    };
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    return {};
}

// Members initialize in declaration order, so currentDataFilePath_ exists before doc_ takes a
// reference to it and clears it.
CVantrelGraphApp::CVantrelGraphApp(Prompter& prompter, FileDialogs& files, UrlOpener openUrl)
    : prompter_(prompter), files_(files), openUrl_(std::move(openUrl)), doc_(currentDataFilePath_, prompter),
      frame_(std::make_unique<CMainFrame>()), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Print and print preview start in landscape.
    printer_->setPageOrientation(QPageLayout::Landscape);
    CMainFrame* frame = frame_.get();
    // Each connection uses the frame as its context, so it ends with the frame, which this object
    // owns.
    QObject::connect(frame, &CMainFrame::FileOpenRequested, frame, [this] { OnFileOpen(); });
    QObject::connect(frame, &CMainFrame::RecentFileRequested, frame, [this](int index) { OnOpenRecentFile(index); });
    QObject::connect(frame, &CMainFrame::FileDropped, frame, [this](const QString& path) { OpenDocumentFile(path); });
    QObject::connect(frame, &CMainFrame::HelpRequested, frame, [this] { OnHelp(); });
    QObject::connect(frame, &CMainFrame::AboutRequested, frame, [this] { OnAppAbout(); });
    QObject::connect(frame, &CMainFrame::PrintRequested, frame, [this] { OnFilePrint(); });
    QObject::connect(frame, &CMainFrame::PrintPreviewRequested, frame, [this] { OnFilePrintPreview(); });
    QObject::connect(frame, &CMainFrame::PrintSetupRequested, frame, [this] { OnFilePrintSetup(); });
    QObject::connect(frame, &CMainFrame::ExportPdfRequested, frame, [this] { OnExportPdf(); });
    QObject::connect(frame, &CMainFrame::StatisticsRequested, frame, [this] { OnStatistics(); });
}

CVantrelGraphApp::~CVantrelGraphApp() = default;

bool CVantrelGraphApp::InitInstance(const QString& commandLineFile, bool askForFile)
{
    // The settings live under the company's key. No display name is given: the
    // Linux desktops append one to every window title that does not end with it,
    // so the message boxes' caption and the About box's title would carry it.
    QCoreApplication::setOrganizationName(kCompany);
    // QSettings() in this class relies on these names, so they are set before anything reads the
    // settings.
    QCoreApplication::setApplicationName(kApplicationTitle);
    recentFiles_.ReadList();
    UpdateRecentFileMenu();
    // No named file gives an Untitled document. A named file that cannot be opened stops start-up
    // before the window is shown.
    if (commandLineFile.isEmpty())
        NewDocument();
    else if (!OpenDocumentFile(commandLineFile))
        return false;
    frame_->show();
    if (commandLineFile.isEmpty() && askForFile)
        OnFileOpen();
    return true;
}

void CVantrelGraphApp::NewDocument()
{
    doc_.OnNewDocument();
    UpdateViews();
}

bool CVantrelGraphApp::OpenDocumentFile(const QString& path)
{
    // The document is replaced only by a file that can be read at all.
    QFile file(path);
    // A folder or an unreadable path stops here, before the document is reset.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        prompter_.Ask(kFailedToOpen, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    file.close();
    doc_.OnOpenDocument(path);
    // The reader clears the data file path when it rejects the file.
    if (!currentDataFilePath_.isEmpty()) {
        // The list is written at once, so it persists even if the program later ends abruptly.
        recentFiles_.Add(path);
        recentFiles_.WriteList();
        UpdateRecentFileMenu();
    }
    UpdateViews();
    return true;
}

void CVantrelGraphApp::OpenArchivedDocument(const QString& dataFile, const QString& title)
{
    doc_.OnOpenArchived(dataFile, title);
    UpdateViews();
}

void CVantrelGraphApp::OpenHistoryDocument(std::shared_ptr<const OpenedHistory> history, const QString& title)
{
    doc_.OnOpenHistory(std::move(history), title);
    UpdateViews();
}

void CVantrelGraphApp::OnFileOpen()
{
    FileDialogRequest request;
    request.Filters = {{"VantrelGraph Files", {"*.txt"}}, {"All Files", {"*"}}};
    request.DefaultSuffix = "txt";
    request.MustExist = true;
    request.Folder = DialogFolder();
    if (const std::optional<QString> path = files_.OpenFile(request)) {
        NoteFolderUsed(*path);
        OpenDocumentFile(*path);
    }
}

void CVantrelGraphApp::OnOpenRecentFile(int index)
{
    // value() gives an empty string for an index out of range, so a stale menu entry does nothing.
    const QString path = recentFiles_.Files().value(index);
    if (path.isEmpty())
        return;
    // A file that has gone, or that the reader no longer takes, leaves the list.
    if (!OpenDocumentFile(path) || currentDataFilePath_.isEmpty()) {
        recentFiles_.Remove(static_cast<int>(recentFiles_.Files().indexOf(path)));
        recentFiles_.WriteList();
        UpdateRecentFileMenu();
    }
}

void CVantrelGraphApp::OnHelp()
{
    const QString manual = ManualPath();
    // A missing manual and a browser that refuses it get the same message.
    if (manual.isEmpty() || !openUrl_(QUrl::fromLocalFile(manual)))
        prompter_.Ask(kManualMissing, MessageIcon::Warning, MessageButtons::Ok);
}

void CVantrelGraphApp::OnAppAbout()
{
    CAboutDialog about(frame_.get());
    about.exec();
}

bool CVantrelGraphApp::PrintTo(QPrinter& printer)
{
    QPainter painter;
    // A painter that cannot start and a page the view fails to draw get the same message. The
    // painter ends when it leaves scope.
    if (!painter.begin(&printer) || !frame_->View().PrintPage(painter)) {
        prompter_.Ask(kFailedToPrint, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    return true;
}

void CVantrelGraphApp::OnFilePrint()
{
    QPrintDialog dialog(printer_.get(), frame_.get());
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(*printer_);
}

void CVantrelGraphApp::OnFilePrintPreview()
{
    QPrintPreviewDialog preview(printer_.get(), frame_.get());
    // The preview asks for the page on each redraw, and each request draws it again on the
    // preview's printer.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [this](QPrinter* printer) { PrintTo(*printer); });
    preview.exec();
}

void CVantrelGraphApp::OnFilePrintSetup()
{
    QPageSetupDialog dialog(printer_.get(), frame_.get());
    dialog.exec();
}

void CVantrelGraphApp::OnExportPdf()
{
    FileDialogRequest request;
    request.Filters = {{"PDF Files", {"*.pdf"}}};
    request.DefaultSuffix = "pdf";
    // completeBaseName drops only the last suffix, so "run.2.txt" gives "run.2.pdf".
    request.InitialName = QFileInfo(doc_.Title()).completeBaseName() + ".pdf";
    request.MustExist = false;
    request.Title = "Export to PDF";
    request.Folder = DialogFolder();
    const std::optional<QString> path = files_.SaveFile(request);
    if (!path)
        return;
    NoteFolderUsed(*path);
    // The error text, when there is one, is shown as it stands.
    if (const auto error = WriteChartPdf(frame_->View(), *path))
        prompter_.Ask(*error, MessageIcon::Warning, MessageButtons::Ok);
}

QString CVantrelGraphApp::DialogFolder() const
{
    // An archive copy or a history has no path name, so it falls back to the remembered folder. A
    // remembered folder that has gone gives empty.
    if (!doc_.PathName().isEmpty())
        return QFileInfo(doc_.PathName()).absolutePath();
    const QString last = QSettings().value(kLastFolderKey).toString();
    return QFileInfo(last).isDir() ? last : QString();
}

void CVantrelGraphApp::NoteFolderUsed(const QString& chosenFile)
{
    QSettings().setValue(kLastFolderKey, QFileInfo(chosenFile).absolutePath());
}

void CVantrelGraphApp::OnStatistics()
{
    const CChart2D& chart = frame_->View().Chart();
    CStatisticsDialog::Figures figures;
    if (const OpenedHistory* history = doc_.History()) {
        // Each stretch's figures over what is shown, put together: never across a break.
        const auto origin = history->Chart.Data.StartSeconds();
        const auto from = origin + static_cast<std::int64_t>(std::ceil(chart.XMin()));
        const auto to = origin + static_cast<std::int64_t>(std::floor(chart.XMax()));
        // The callback keeps a raw pointer, so it relies on the document holding the history while
        // the dialog is open.
        figures = [history, from, to](double energy) {
            return CombineStretchFigures(ComputeStretchFigures(history->History, from, to, energy), energy);
        };
    }
    CStatisticsDialog dialog(doc_.Data(), chart.XMin(), chart.XMax(), frame_.get(), std::move(figures));
    // A runner set through SetStatisticsRunner replaces the modal exec.
    if (statisticsShown_)
        statisticsShown_(dialog);
    else
        dialog.exec();
}

void CVantrelGraphApp::UpdateViews()
{
    frame_->SetDocumentTitle(doc_.Title());
    frame_->View().OnInitialUpdate(doc_.Data());
    // Only a history has breaks to mark; they are set after the data is loaded into the view.
    if (const OpenedHistory* history = doc_.History())
        frame_->View().SetBreaks(history->Chart.JoinX, history->Chart.GapX);
    frame_->UpdateChartToggles();
}

void CVantrelGraphApp::UpdateRecentFileMenu()
{
    QStringList texts;
    // One menu text per recent file, in list order.
    for (int i = 0; i < recentFiles_.Files().size(); ++i)
        texts.append(recentFiles_.MenuText(i));
    frame_->SetRecentFiles(texts);
}
