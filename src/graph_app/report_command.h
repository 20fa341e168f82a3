#pragma once
// Making a report (report_pdf.h): "VantrelGraph --report OUT.pdf FILE [--from T]
// [--to T] [--title TEXT]" without any window, and File > "Report..." for the
// time range the window shows. Both end in WriteReportPdf.

#include "archive/archive_filing.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <ostream>

class CVantrelGraphApp;
class Clock;
class FileDialogs;
class Prompter;
class QAction;

struct ReportCommandLine {
    QString Output;
    QString DownloadFile;
    std::optional<QString> From; // "YYYY-MM-DD HH:MM[:SS]"
    std::optional<QString> To;
    std::optional<QString> Title;
};

// Returns the exit code: 0 when the report is written; 1 when the download file
// is rejected (the reader's message on err) or the report cannot be saved; 2
// for a wrong command line: a time that is none, --from after --to, or a time
// outside the file's readings.
int MakeReportFromCommandLine(const ReportCommandLine& command, const Clock& clock, std::ostream& err);

// File > "Report...": asks where to save, then reports the visible time range.
class CReportCommand : public QObject {
public:
    // Where the archive is: the desktop's choice unless given, as for "Open
    // from Archive..." and "Mark as Reviewed...", so that the report looks up
    // the reviews and the head in the archive those commands use.
    using ChoiceSource = std::function<ArchiveChoice()>;

    // Adds "Report..." to the main window's File menu after "Export to PDF...".
    CReportCommand(CVantrelGraphApp& app, Prompter& prompter, FileDialogs& files, const Clock& clock,
                   ChoiceSource choice = {});

    QAction* Action() const { return action_; }
    // On a logger's history, the report of its whole period.
    void OnReport();

private:
    void OnHistoryReport();
    // The save dialog; the path chosen, none when cancelled.
    std::optional<QString> AskReportPath(const QString& initialName);

    CVantrelGraphApp& app_;
    Prompter& prompter_;
    FileDialogs& files_;
    const Clock& clock_;
    ChoiceSource choice_;
    QAction* action_;
};

inline constexpr char kReportNeedsOpenFile[] = "Open the data file before making a report.";
