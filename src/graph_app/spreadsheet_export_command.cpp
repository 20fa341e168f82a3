#include "graph_app/spreadsheet_export_command.h"

#include "desktop/busy_cursor.h"
#include "desktop/file_dialogs.h"
#include "graph_app/main_frame.h"
#include "graph_app/vantrel_graph_app.h"
#include "graph_app/workbook_opener.h"
#include "history/history_workbook.h"
#include "io/atomic_file.h"
#include "logger/messages.h"
#include "logger/prompter.h"
#include "spreadsheet_export/spreadsheet_export.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>

#include <optional>
#include <string>

namespace {

// Names tried before giving up: "Name.xlsx", "Name (2).xlsx", ...
constexpr int kMaxNumberedNames = 1000;
constexpr int kProgressDelayMs = 500;

std::filesystem::path LocalPath(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

void Tell(Prompter& prompter, const std::string& text)
{
    prompter.Ask(text, MessageIcon::Warning, MessageButtons::Ok);
}

// The window's name of a history as a file name: characters that a file name
// here or on the desktops a workbook is copied to cannot hold, and control
// characters, become "_"; so does a leading dot, which would hide the file.
QString FileNameOf(const QString& title)
{
    const QLatin1String unsafe("/\\:*?\"<>|");
    QString name;
    for (const QChar c : title)
        name += c.unicode() < 0x20 || c.unicode() == 0x7F || unsafe.contains(c) ? QChar('_') : c;
    if (name.startsWith('.'))
        name[0] = '_';
    return name;
}

// Where an export that was not saved elsewhere can still be found.
std::string KeptText(const QString& workbook)
{
    return "The workbook is kept in the cache folder as:\n" + QDir::toNativeSeparators(workbook).toStdString();
}

} // namespace

CSpreadsheetExportCommand::CSpreadsheetExportCommand(CVantrelGraphApp& app, Prompter& prompter, FileDialogs& files,
                                                     WorkbookOpener& opener, QString cacheFolder)
    : app_(app), prompter_(prompter), files_(files), opener_(opener),
      cacheFolder_(cacheFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                         : std::move(cacheFolder))
{
    QAction* action = app.MainFrame().ExportAction();
    connect(action, &QAction::triggered, this, [this] { OnExportToExcel(); });
}

void CSpreadsheetExportCommand::OnExportToExcel()
{
    // A history is written under the name the window gives it, the logger and
    // the period.
    if (const OpenedHistory* history = app_.Doc().History()) {
        const CHistoryWorkbook job(history->History, app_.Doc().Title().toStdString());
        Export(job.ChartCount(),
               [&job](const std::filesystem::path& path, const SpreadsheetProgress& progress) {
                   return job.Write(path, false, progress);
               },
               FileNameOf(app_.Doc().Title()));
        return;
    }
    const QString dataFile = app_.CurrentDataFilePath();
    if (dataFile.isEmpty()) {
        prompter_.Show(msg::ExportNeedsOpenFile);
        return;
    }
    CSpreadsheetExport job(LocalPath(dataFile));
    {
        const CBusyCursor busy;
        if (!job.Read(prompter_))
            return;
    }
    Export(job.ChartCount(),
           [&job](const std::filesystem::path& path, const SpreadsheetProgress& progress) {
               return job.Write(path, false, progress);
           },
           QFileInfo(dataFile).completeBaseName());
}

void CSpreadsheetExportCommand::Export(int charts, const WorkbookWrite& write, const QString& name)
{
    if (charts > 1)
        prompter_.Ask(FillMessage(msg::SpreadsheetTooManyReadings, std::to_string(charts)),
                      msg::SpreadsheetTooManyReadings.Icon, msg::SpreadsheetTooManyReadings.Buttons);
    const QString workbook = WriteWorkbook(write, name);
    if (workbook.isEmpty())
        return;
    if (!opener_.Open(workbook)) {
        prompter_.Show(msg::SpreadsheetNotInstalled);
        OfferToSave(workbook, name);
    }
}

QString CSpreadsheetExportCommand::WriteWorkbook(const WorkbookWrite& write, const QString& name)
{
    const QDir folder(cacheFolder_);
    if (!folder.mkpath(".")) {
        Tell(prompter_, "The folder " + cacheFolder_.toStdString() + " cannot be created.");
        return {};
    }
    QProgressDialog progress("Exporting the readings to a workbook...", QString(), 0, 1, &app_.MainFrame());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const auto showProgress = [&progress](long done, long total) {
        progress.setMaximum(static_cast<int>(total));
        progress.setValue(static_cast<int>(done));
    };

    for (int number = 1; number <= kMaxNumberedNames; ++number) {
        const QString fileName = number == 1 ? name + ".xlsx" : QString("%1 (%2).xlsx").arg(name).arg(number);
        const QString path = folder.filePath(fileName);
        if (QFileInfo::exists(path))
            continue;
        const CBusyCursor busy;
        const SpreadsheetExportResult result = write(LocalPath(path), showProgress);
        if (result.Ok)
            return path;
        // Another export may have taken the name meanwhile.
        if (QFileInfo::exists(path))
            continue;
        const CNormalCursor normal;
        Tell(prompter_, result.Error);
        return {};
    }
    Tell(prompter_, "No free name is left for the workbook in " + cacheFolder_.toStdString() + ".");
    return {};
}

void CSpreadsheetExportCommand::OfferToSave(const QString& workbook, const QString& name)
{
    // Beside the download file and under its name, where the user looks for
    // what belongs to it; the cache folder's numbered name means nothing there.
    // A download opened from the archive, and a history, have no folder of the
    // user's: the dialogs' usual one is offered instead.
    FileDialogRequest request;
    request.Title = kSaveWorkbookTitle;
    request.Filters = {{"Excel Workbook", {"*.xlsx"}}};
    request.DefaultSuffix = "xlsx";
    request.Folder = app_.DialogFolder();
    request.InitialName = name + ".xlsx";
    request.MustExist = false;
    const std::string kept = KeptText(workbook);
    const std::optional<QString> chosen = files_.SaveFile(request);
    if (!chosen) {
        prompter_.Ask(kept, MessageIcon::Information, MessageButtons::Ok);
        return;
    }
    if (QFileInfo(*chosen) == QFileInfo(workbook))
        return;
    QFile file(workbook);
    if (!file.open(QIODevice::ReadOnly)) {
        Tell(prompter_, "The workbook " + workbook.toStdString() + " cannot be read.");
        return;
    }
    const QByteArray bytes = file.readAll();
    // The dialog has asked before replacing a file.
    const SaveResult saved =
        SaveFileAtomically(LocalPath(*chosen), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), true);
    if (!saved.Ok)
        Tell(prompter_, saved.Error + "\n" + kept);
}
