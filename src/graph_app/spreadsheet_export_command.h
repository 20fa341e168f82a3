#pragma once
// "Export to Excel": the open download file written as a workbook under the
// user's cache folder and handed to the desktop's spreadsheet program. When no
// program takes it, the user is told and may save the workbook elsewhere;
// otherwise told where it is kept.

#include <QObject>
#include <QString>

class CSpreadsheetExport;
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
    // The workbook's path: the download file's name with ".xlsx", numbered when
    // that name is taken. Empty (after a message) when it cannot be written.
    QString WriteWorkbook(const CSpreadsheetExport& job, const QString& dataFile);
    // Offers to save a copy beside dataFile; tells where the workbook is kept
    // when the user declines.
    void OfferToSave(const QString& workbook, const QString& dataFile);

    CVantrelGraphApp& app_;
    Prompter& prompter_;
    FileDialogs& files_;
    WorkbookOpener& opener_;
    QString cacheFolder_;
};
