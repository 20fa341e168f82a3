#pragma once
// "Export to Excel": the open download file, or the logger's history shown,
// written as a workbook under the user's cache folder and handed to the
// desktop's spreadsheet program. When no program takes it, the user is told and
// may save the workbook elsewhere; otherwise told where it is kept.

#include "spreadsheet_export/workbook_writer.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>

class CVantrelGraphApp;
class FileDialogs;
class Prompter;
class WorkbookOpener;

class CSpreadsheetExportCommand : public QObject {
public:
    // Connects itself to the main window's "Export to Excel" menu item and
    // toolbar button and makes them available. cacheFolder: where workbooks are
    // written; by default the user's cache folder for this program.
    CSpreadsheetExportCommand(CVantrelGraphApp& app, Prompter& prompter, FileDialogs& files, WorkbookOpener& opener,
                              QString cacheFolder = {});

    // The caption of the dialog that saves the workbook elsewhere.
    static constexpr const char* kSaveWorkbookTitle = "Save the Exported Workbook As";

    void OnExportToExcel();

private:
    // Writes a workbook to a path, telling progress.
    using WorkbookWrite =
        std::function<SpreadsheetExportResult(const std::filesystem::path&, const SpreadsheetProgress&)>;

    // The same for a file and a history: the warning when the readings need
    // several charts, the workbook written and opened, or offered for saving.
    // name: the workbook's name without ".xlsx".
    void Export(int charts, const WorkbookWrite& write, const QString& name);
    // The workbook's path: name with ".xlsx", numbered when that name is taken.
    // Empty (after a message) when it cannot be written.
    QString WriteWorkbook(const WorkbookWrite& write, const QString& name);
    // Offers to save a copy under name; tells where the workbook is kept when
    // the user declines.
    void OfferToSave(const QString& workbook, const QString& name);

    CVantrelGraphApp& app_;
    Prompter& prompter_;
    FileDialogs& files_;
    WorkbookOpener& opener_;
    QString cacheFolder_;
};
