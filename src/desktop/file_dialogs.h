#pragma once
// The open and save dialogs, behind an interface so that tests can answer them.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct FileFilter {
    QString Description; // "Vantrel USB Download File"
    QStringList Patterns; // {"*.txt"}
};

struct FileDialogRequest {
    std::vector<FileFilter> Filters; // the first is selected
    QString DefaultSuffix;           // added to a name typed without one ("txt")
    QString InitialName;             // proposed file name, may be empty
    QString Folder;                  // the folder the dialog starts in; empty: the working folder
    bool ConfirmOverwrite = true;    // save: ask before replacing an existing file
    bool MustExist = true;           // open: only an existing file can be chosen
    QString Title;                   // the dialog's caption; empty: the toolkit's own
};

// Filters as QFileDialog wants them: "Description (*.a *.b)" joined with ";;".
QString QtFilterText(const std::vector<FileFilter>& filters);

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's path, or nothing when the user cancelled.
    virtual std::optional<QString> OpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> SaveFile(const FileDialogRequest& request) = 0;
};
