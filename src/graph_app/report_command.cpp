/*
 * Turns a download file and a time range into a PDF report, either from the command line without
 * showing a window or from the main window's File menu; both paths fill a ReportRequest for
 * WriteReportPdf. MakeReportFromCommandLine checks the times, reads the file on a second thread
 * while an off-screen view is prepared, then checks the times against the readings before writing.
 * CReportCommand adds its menu action at construction. OnReport reports the visible range of the
 * open file, or passes to OnHistoryReport when a logger's history is open; that path needs the
 * archive. Both menu paths ask for the path through AskReportPath and show success in the status
 * bar.
 */
#include "graph_app/report_command.h"

#include "archive/archive.h"
#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "desktop/archive_setting.h"
#include "desktop/busy_cursor.h"
#include "desktop/cp1252.h"
#include "desktop/file_dialogs.h"
#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "graph_app/error_stream_prompter.h"
#include "graph_app/history_report.h"
#include "graph_app/main_frame.h"
#include "graph_app/report_pdf.h"
#include "graph_app/vantrel_graph_app.h"
#include "logger/clock.h"
#include "logger/prompter.h"
#include "readings_stats/file_digest.h"
#include "readings_stats/readings_stats.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPrinter>
#include <QStatusBar>

#include <filesystem>
#include <future>
#include <string>

namespace {

constexpr QSize kViewSize(1024, 768);

// The program's name, followed by the application version when one is set, used as the report's
// Program text.
QString ProgramName()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("VantrelGraph") : QStringLiteral("VantrelGraph ") + version;
}

// Pairs an option's name, used in messages, with a reference to its text in the command line,
// which must outlive the option, and with the time parsed from that text.
struct TimeOption {
    const char* Name;
    const std::optional<QString>& Text;
    std::optional<CalendarTime> Time;
};

} // namespace

int MakeReportFromCommandLine(const ReportCommandLine& command, const Clock& clock, std::ostream& err)
{
    // Exit code for a fault in the command line itself; a rejected file or a failed save gives 1.
    constexpr int kWrongCommandLine = 2;
    TimeOption from{"--from", command.From, std::nullopt};
    TimeOption to{"--to", command.To, std::nullopt};
    // Both times are parsed before the file is read, so a badly written time fails fast with code
    // 2 and nothing else is done.
    for (TimeOption* option : {&from, &to}) {
        if (!option->Text)
            continue;
        option->Time = ParseIsoDateTime(option->Text->toStdString());
        if (!option->Time) {
            err << option->Name << " must be a date and time such as \"2026-06-15 14:30:00\", not \""
                << option->Text->toStdString() << "\"\n";
            return kWrongCommandLine;
        }
    }
    // This is checked only when both times are given; equal times pass and make a report of a
    // single moment.
    if (from.Time && to.Time && *from.Time > *to.Time) {
        err << "--from must not be later than --to\n";
        return kWrongCommandLine;
    }

    // The file is read, and its digest taken, while the view and the fonts get
    // ready, as the chart's export does. Only the reader writes to err until then.
    CDownloadData data;
    CErrorStreamPrompter prompter(err);
    const std::filesystem::path path(QFile::encodeName(command.DownloadFile).toStdString());
    DownloadFileFacts facts;
    // The lambda captures data, facts, path and prompter by reference. A future from std::async
    // blocks in its destructor, so even if the view setup throws, the reader finishes before those
    // locals go.
    std::future<bool> read =
        std::async(std::launch::async, [&] { return ReadDownloadFileWithFacts(path, data, prompter, facts); });
    CVantrelGraphView view;
    view.resize(kViewSize);
    // Drawing the chart once into a small image readies the fonts ahead of the real drawing; the
    // image is then discarded.
    QImage fonts(QSize(64, 48), QImage::Format_RGB32);
    view.Chart().RenderInto(fonts);
    // get waits for the reader and rethrows anything it threw; data must not be touched before
    // this point.
    if (!read.get())
        return 1;
    // Times can be checked against the readings only now that the file is read; a time outside
    // them counts as a command-line fault, code 2.
    for (const TimeOption* option : {&from, &to}) {
        if (!option->Time)
            continue;
        if (const std::string outside = TimeOutsideReadings(data, option->Name, *option->Time); !outside.empty()) {
            err << outside << "\n";
            return kWrongCommandLine;
        }
    }

    ReportRequest request;
    request.DownloadFile = command.DownloadFile;
    request.Title = command.Title.value_or(QString());
    request.MadeAt = clock.Now();
    request.Program = ProgramName();
    // x is seconds from the file's first reading: with readings starting at 10:00:00, --from
    // 10:30:00 gives 1800.
    const auto xOf = [&](const CalendarTime& t) {
        return static_cast<double>(WallClockSeconds(t) - data.StartSeconds());
    };
    // A missing --from starts at the first reading, x = 0; a missing --to ends at the last, LastX.
    request.XMin = from.Time ? xOf(*from.Time) : 0.0;
    request.XMax = to.Time ? xOf(*to.Time) : data.LastX();
    request.Sha256 = facts.Sha256;
    request.SerialNumber = facts.SerialNumber;
    // The view takes the data before its range is narrowed. Only the chart is widened for a single
    // moment; request keeps XMin equal to XMax.
    view.OnInitialUpdate(data);
    // The chart shows the range; a range of one moment still needs a width to draw.
    if (from.Time || to.Time)
        view.Chart().SetXRange(request.XMin, std::max(request.XMax, request.XMin + 1));
    // No Archived facts are set here, so BuildContent looks up the reviews itself in the desktop's
    // archive.
    if (const auto error = WriteReportPdf(view, data, request, command.Output)) {
        err << *error << '\n';
        return 1;
    }
    return 0;
}

CReportCommand::CReportCommand(CVantrelGraphApp& app, Prompter& prompter, FileDialogs& files, const Clock& clock,
                               ChoiceSource choice)
    : app_(app), prompter_(prompter), files_(files), clock_(clock), choice_(std::move(choice))
{
    // An empty choice falls back to the desktop's archive choice for this program.
    if (!choice_)
        choice_ = [] { return DesktopArchiveChoice("VantrelGraph 5.01"); };
    CMainFrame& frame = app.MainFrame();
    // The main frame is the parent, so Qt deletes the action along with the frame.
    action_ = new QAction("R&eport...", &frame);
    action_->setStatusTip("Save a report of the visible time range as a PDF file");
    action_->setToolTip("Report");
    // After "Export to PDF...", where the File menu keeps what is made of the chart.
    QMenu* menu = frame.FileMenu();
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(frame.ExportPdfAction());
    // The action is inserted before whatever follows "Export to PDF..."; when that action is last
    // or not in the menu, nullptr appends it at the end. Example: New, Open, Export to PDF, Exit
    // gives at = 2, so the action goes before Exit.
    menu->insertAction(at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr, action_);
    connect(action_, &QAction::triggered, this, [this] { OnReport(); });
}

void CReportCommand::OnReport()
{
    // An open history takes precedence over any data file, and its report covers the whole period
    // rather than the zoomed part.
    if (app_.Doc().History() != nullptr) {
        OnHistoryReport();
        return;
    }
    const QString dataFile = app_.CurrentDataFilePath();
    // With no file open, no save dialog is shown; the user only gets a warning.
    if (dataFile.isEmpty()) {
        prompter_.Ask(kReportNeedsOpenFile, MessageIcon::Warning, MessageButtons::Ok);
        return;
    }
    // Example: "log.part.txt" suggests "log.part report.pdf", because completeBaseName drops only
    // the last suffix.
    const std::optional<QString> path = AskReportPath(QFileInfo(dataFile).completeBaseName() + " report.pdf");
    if (!path)
        return;

    const CVantrelGraphView& view = app_.MainFrame().View();
    ReportRequest request;
    request.DownloadFile = dataFile;
    // The chart's visible x range, so the report covers what the window shows, zoom included.
    request.XMin = view.Chart().XMin();
    request.XMax = view.Chart().XMax();
    request.PageSize = ReportPageSize(app_.Printer().pageLayout().pageSize());
    request.MadeAt = clock_.Now();
    request.Program = ProgramName();
    // The digest and serial number are the ones taken when the document was read; they are not
    // computed again here.
    request.Sha256 = app_.Doc().FileFacts().Sha256;
    request.SerialNumber = app_.Doc().FileFacts().SerialNumber;
    std::optional<std::string> error;
    {
        // The busy cursor ends when the block closes, before any message box appears.
        const CBusyCursor busy;
        // Looked up here with this command's archive choice, so BuildContent does not fall back to
        // the desktop's default.
        request.Archived = ArchivedReportFacts(choice_(), request.Sha256);
        error = WriteReportPdf(view, app_.Doc().Data(), request, *path);
    }
    if (error)
        prompter_.Ask(*error, MessageIcon::Warning, MessageButtons::Ok);
    else
        // A report is made to be found again: where it went stays in view.
        app_.MainFrame().statusBar()->showMessage("Report saved as " + QDir::toNativeSeparators(*path));
}

std::optional<QString> CReportCommand::AskReportPath(const QString& initialName)
{
    FileDialogRequest dialog;
    dialog.Filters = {{"PDF Files", {"*.pdf"}}};
    dialog.DefaultSuffix = "pdf";
    dialog.InitialName = initialName;
    // The program's usual start folder, not the data file's: a download opened
    // from the archive lies in a private copy's folder that goes with it.
    dialog.Folder = app_.DialogFolder();
    // MustExist is false so a new file name can be chosen.
    dialog.MustExist = false;
    dialog.Title = "Save Report";
    std::optional<QString> path = files_.SaveFile(dialog);
    // Only a chosen path updates the remembered folder; cancelling leaves it as it was.
    if (path)
        app_.NoteFolderUsed(*path);
    return path;
}

void CReportCommand::OnHistoryReport()
{
    // The report of the history shown: the one "VantrelGraph --report OUT.pdf
    // --serial N --from T --to T" makes of its period, whatever part is zoomed.
    const OpenedHistory& shown = *app_.Doc().History();
    // The suggested name starts with the logger's serial number, for example "42 history
    // report.pdf".
    const std::optional<QString> path =
        AskReportPath(QString::fromStdString(shown.History.SerialNumber) + " history report.pdf");
    if (!path)
        return;

    // Only the page size, time and program are filled here; the history itself is passed to
    // MakeHistoryReport alongside this request.
    ReportRequest base;
    base.PageSize = ReportPageSize(app_.Printer().pageLayout().pageSize());
    base.MadeAt = clock_.Now();
    base.Program = ProgramName();
    std::optional<std::string> error;
    {
        const CBusyCursor busy;
        // Goes into the message when no archive can be opened.
        std::string reason;
        // The archive holds the reviews of the period and its head; without
        // it the report cannot say what it must.
        if (const std::unique_ptr<Archive> archive = OpenDesktopArchive(choice_(), reason))
            error = MakeHistoryReport(*archive, shown.History, base, *path);
        else
            error = "The report cannot be made: " + reason + ".";
    }
    if (error)
        prompter_.Ask(*error, MessageIcon::Warning, MessageButtons::Ok);
    else
        app_.MainFrame().statusBar()->showMessage("Report saved as " + QDir::toNativeSeparators(*path));
}
