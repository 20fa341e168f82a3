// VantrelGraph: draws a download file as a chart.

#include "desktop/qt_file_dialogs.h"
#include "desktop/qt_prompter.h"
#include "graph_app/archive_open_command.h"
#include "graph_app/graph_export.h"
#include "graph_app/main_frame.h"
#include "graph_app/report_command.h"
#include "graph_app/spreadsheet_export_command.h"
#include "graph_app/vantrel_graph_app.h"
#include "graph_app/workbook_opener.h"
#include "logger/system_clock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>

#include <algorithm>
#include <iostream>
#include <string_view>

namespace {

// A picture, a report, the usage or the version: nothing that needs a display.
bool NeedsNoDisplay(int argc, char* argv[])
{
    return std::any_of(argv + 1, argv + argc, [](const char* arg) {
        const std::string_view a(arg);
        // The report's own options make a report or a wrong command line, never a window.
        for (const std::string_view option : {"--report", "--from", "--to", "--title"})
            if (a == option || (a.starts_with(option) && a.substr(option.size()).starts_with('=')))
                return true;
        return a == "--export" || a.starts_with("--export=") || a == "--help" || a == "-h" || a == "--help-all" ||
               a == "--version" || a == "-v";
    });
}

} // namespace

int main(int argc, char* argv[])
{
    if (NeedsNoDisplay(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    QApplication::setApplicationVersion("5.01");
    QApplication::setDesktopFileName("vantrel-graph");

    QCommandLineParser parser;
    parser.setApplicationDescription("Draws a Vantrel download file as a chart.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption exportOption(
        "export",
        "Draw the chart of FILE into OUT and exit: a .png picture, the same chart as a .svg vector picture, or the "
        "printed page as a .pdf.",
        "OUT");
    parser.addOption(exportOption);
    const QCommandLineOption reportOption("report", "Write the report of FILE as the PDF OUT and exit.", "OUT");
    const QCommandLineOption fromOption("from", "With --report: the first time reported (YYYY-MM-DD HH:MM[:SS]).", "T");
    const QCommandLineOption toOption("to", "With --report: the last time reported.", "T");
    const QCommandLineOption titleOption("title", "With --report: the report's title.", "TEXT");
    parser.addOptions({reportOption, fromOption, toOption, titleOption});
    parser.addPositionalArgument("FILE", "The download file to open; without it, the Open dialog is shown at once.",
                                 "[FILE]");
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    const bool report = parser.isSet(reportOption);
    const bool reportOptions = parser.isSet(fromOption) || parser.isSet(toOption) || parser.isSet(titleOption);
    if ((reportOptions && !report) || (report && (files.size() != 1 || parser.isSet(exportOption)))) {
        std::cerr << "usage: VantrelGraph --report OUT.pdf FILE [--from T] [--to T] [--title TEXT]\n";
        return 2;
    }
    if (report) {
        const auto value = [&](const QCommandLineOption& o) {
            return parser.isSet(o) ? std::optional(parser.value(o)) : std::nullopt;
        };
        const CSystemClock clock;
        return MakeReportFromCommandLine(
            {parser.value(reportOption), files.front(), value(fromOption), value(toOption), value(titleOption)}, clock,
            std::cerr);
    }
    const bool exportNamesNoFormat = parser.isSet(exportOption) && !ExportFormatOf(parser.value(exportOption));
    if (files.size() > 1 || (parser.isSet(exportOption) && files.size() != 1) || exportNamesNoFormat) {
        std::cerr << "usage: VantrelGraph [FILE]\n       VantrelGraph --export OUT.png|OUT.pdf|OUT.svg FILE\n";
        if (exportNamesNoFormat)
            std::cerr << kExportFormats << '\n';
        return 2;
    }
    if (parser.isSet(exportOption))
        return ExportGraphPicture(parser.value(exportOption), files.front(), std::cerr);

    CQtPrompter prompter("VantrelGraph");
    CQtFileDialogs fileDialogs;
    CVantrelGraphApp app(prompter, fileDialogs, [](const QUrl& url) { return QDesktopServices::openUrl(url); });
    CDesktopWorkbookOpener workbookOpener;
    CSpreadsheetExportCommand exportToExcel(app, prompter, fileDialogs, workbookOpener);
    const CSystemClock clock;
    CReportCommand makeReport(app, prompter, fileDialogs, clock);
    CArchiveOpenCommand openFromArchive(app, prompter);
    prompter.SetParent(&app.MainFrame());
    fileDialogs.SetParent(&app.MainFrame());
    if (!app.InitInstance(files.value(0)))
        return 1;
    return QApplication::exec();
}
