// VantrelGraph: draws a download file as a chart.

#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "desktop/qt_file_dialogs.h"
#include "desktop/qt_prompter.h"
#include "graph_app/archive_open_command.h"
#include "graph_app/graph_export.h"
#include "graph_app/history_open_command.h"
#include "graph_app/history_report.h"
#include "graph_app/main_frame.h"
#include "graph_app/report_command.h"
#include "graph_app/review_command.h"
#include "graph_app/spreadsheet_export_command.h"
#include "graph_app/vantrel_graph_app.h"
#include "graph_app/workbook_opener.h"
#include "logger/system_clock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <string_view>

namespace {

constexpr char kUsage[] = "usage: VantrelGraph [FILE]\n"
                          "       VantrelGraph --export OUT.png|OUT.pdf|OUT.svg [--force] FILE\n"
                          "       VantrelGraph --report OUT.pdf [--force] FILE [--from T] [--to T] [--title TEXT]\n"
                          "       VantrelGraph --report OUT.pdf [--force] --serial N [--from T] [--to T] [--title TEXT]\n";

// The program's options; one set for the check before the application exists
// and the parse after.
struct GraphOptions {
    QCommandLineOption Export{"export",
                              "Draw the chart of FILE into OUT and exit: a .png picture, the same chart as a .svg "
                              "vector picture, or the printed page as a .pdf.",
                              "OUT"};
    QCommandLineOption Report{"report", "Write the report of FILE as the PDF OUT and exit.", "OUT"};
    QCommandLineOption From{"from", "With --report: the first time reported (YYYY-MM-DD HH:MM[:SS]).", "T"};
    QCommandLineOption To{"to", "With --report: the last time reported.", "T"};
    QCommandLineOption Title{"title", "With --report: the report's title.", "TEXT"};
    QCommandLineOption Force{"force", "With --export or --report: replace OUT when it exists."};
    QCommandLineOption Serial{"serial",
                              "With --report instead of FILE: the history of the logger with this serial number, "
                              "from every download of it in the archive.",
                              "N"};

    void AddTo(QCommandLineParser& parser) const
    {
        parser.setApplicationDescription("Draws a Vantrel download file as a chart.");
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({Export, Report, From, To, Title, Force, Serial});
        parser.addPositionalArgument("FILE", "The download file to open; without it, the Open dialog is shown at once.",
                                     "[FILE]");
    }
};

QStringList Arguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// A picture, a report, the usage, the version or a wrong command line: nothing
// that needs a display.
bool NeedsNoDisplay(int argc, char* argv[])
{
    const GraphOptions options;
    QCommandLineParser parser;
    options.AddTo(parser);
    if (!parser.parse(Arguments(argc, argv)))
        return true;
    for (const QCommandLineOption* o : {&options.Export, &options.Report, &options.From, &options.To, &options.Title,
                                        &options.Force, &options.Serial})
        if (parser.isSet(*o))
            return true;
    return parser.isSet("help") || parser.isSet("help-all") || parser.isSet("version");
}

int WrongCommandLine(const QString& error)
{
    std::cerr << "VantrelGraph: " << error.toStdString() << '\n' << kUsage;
    return 2;
}

// An existing OUT is replaced only when asked, as the command-line tool does.
bool MayWrite(const QString& output, bool force)
{
    if (force || (!QFileInfo::exists(output) && !QFileInfo(output).isSymLink()))
        return true;
    std::cerr << "VantrelGraph: " << output.toStdString() << " already exists; add --force to replace it.\n";
    return false;
}

QtMessageHandler qtMessages = nullptr;

// Started by a script or a timer job, without a desktop session, Qt warns on
// every start that XDG_RUNTIME_DIR is not set; a command without a display
// uses no runtime folder, and such a job would mail the warning to its owner
// each time. Every other message goes where it always went.
void WithoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (qtMessages != nullptr)
        qtMessages(type, context, message);
}

// Ends the program once the widget it watches has painted its first frame.
class FirstFrameQuit final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !quitting_) {
            quitting_ = true;
            // After this paint is done: the frame is whole when the program ends.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool quitting_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    if (NeedsNoDisplay(argc, argv)) {
        qtMessages = qInstallMessageHandler(WithoutRuntimeFolderWarning);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName("VantrelGraph");
    QApplication::setApplicationVersion("5.01");
    QApplication::setDesktopFileName("vantrel-graph");

    const GraphOptions options;
    QCommandLineParser parser;
    options.AddTo(parser);
    if (!parser.parse(QApplication::arguments()))
        return WrongCommandLine(parser.errorText());
    if (parser.isSet("help-all"))
        parser.process(application); // the toolkit's options too; exits
    if (parser.isSet("help")) {
        std::cout << parser.helpText().toStdString();
        return 0;
    }
    if (parser.isSet("version")) {
        std::cout << "VantrelGraph 5.01\n";
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    const bool report = parser.isSet(options.Report);
    const bool reportOptions = parser.isSet(options.From) || parser.isSet(options.To) || parser.isSet(options.Title);
    if (reportOptions && !report)
        return WrongCommandLine("--from, --to and --title go with --report");
    if (report && parser.isSet(options.Export))
        return WrongCommandLine("give one of --export and --report");
    const bool history = parser.isSet(options.Serial);
    if (history && !report)
        return WrongCommandLine("--serial goes with --report");
    if (report && history && !files.isEmpty())
        return WrongCommandLine("give one of FILE and --serial");
    if (report && !history && files.size() != 1)
        return WrongCommandLine("--report needs one FILE");
    if (parser.isSet(options.Force) && !report && !parser.isSet(options.Export))
        return WrongCommandLine("--force goes with --export or --report");
    const bool force = parser.isSet(options.Force);
    if (report) {
        // A report is a PDF whatever the name says; a name that says otherwise is a mistake.
        if (!parser.value(options.Report).endsWith(".pdf", Qt::CaseInsensitive))
            return WrongCommandLine("OUT must end in .pdf");
        if (!MayWrite(parser.value(options.Report), force))
            return 1;
        const auto value = [&](const QCommandLineOption& o) {
            return parser.isSet(o) ? std::optional(parser.value(o)) : std::nullopt;
        };
        const CSystemClock clock;
        if (history)
            return MakeHistoryReportFromCommandLine({parser.value(options.Report), parser.value(options.Serial),
                                                     value(options.From), value(options.To), value(options.Title)},
                                                    clock, std::cerr);
        return MakeReportFromCommandLine(
            {parser.value(options.Report), files.front(), value(options.From), value(options.To), value(options.Title)}, clock,
            std::cerr);
    }
    if (files.size() > 1)
        return WrongCommandLine("give at most one FILE");
    if (parser.isSet(options.Export) && files.size() != 1)
        return WrongCommandLine("--export needs one FILE");
    if (parser.isSet(options.Export) && !ExportFormatOf(parser.value(options.Export)))
        return WrongCommandLine(kExportFormats);
    if (parser.isSet(options.Export)) {
        if (!MayWrite(parser.value(options.Export), force))
            return 1;
        return ExportGraphPicture(parser.value(options.Export), files.front(), std::cerr);
    }

    CQtPrompter prompter("VantrelGraph");
    CQtFileDialogs fileDialogs;
    CVantrelGraphApp app(prompter, fileDialogs, [](const QUrl& url) { return QDesktopServices::openUrl(url); });
    CDesktopWorkbookOpener workbookOpener;
    CSpreadsheetExportCommand exportToExcel(app, prompter, fileDialogs, workbookOpener);
    const CSystemClock clock;
    CReportCommand makeReport(app, prompter, fileDialogs, clock);
    CArchiveOpenCommand openFromArchive(app, prompter);
    CHistoryOpenCommand openHistory(app, prompter);
    CReviewCommand markReviewed(app, prompter, makeReport.Action());
    prompter.SetParent(&app.MainFrame());
    fileDialogs.SetParent(&app.MainFrame());
    // For bench/compare_history_window.sh alone, not for users: the history
    // of a serial number shown at start, and the program ending once the
    // chart's first frame is painted, so that whole processes can be timed.
    const QString benchHistory = qEnvironmentVariable("VANTREL_BENCH_HISTORY");
    if (!app.InitInstance(files.value(0), benchHistory.isEmpty()))
        return 1;
    if (!benchHistory.isEmpty()) {
        HistoryRequest request;
        request.SerialNumber = benchHistory.toStdString();
        if (!openHistory.OpenHistory(request))
            return 1;
    }
    // Watched from here on: a frame painted while the history was read would
    // be the empty chart's.
    FirstFrameQuit quitAfterFirstFrame;
    if (qEnvironmentVariableIsSet("VANTREL_BENCH_FIRST_FRAME"))
        app.MainFrame().View().Chart().installEventFilter(&quitAfterFirstFrame);
    return QApplication::exec();
}
