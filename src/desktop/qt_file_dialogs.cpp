/*
 * Shows a modal QFileDialog for both opening and saving. OpenFile and SaveFile differ only in the
 * flag they pass to Run. Run applies the request's filters, suffix, title, folder and initial
 * name, and keeps a normal cursor while the dialog is up. It returns nothing on cancel, else the
 * first chosen path.
 */
#include "desktop/qt_file_dialogs.h"

#include "desktop/busy_cursor.h"

#include <QDir>
#include <QFileDialog>

std::optional<QString> CQtFileDialogs::OpenFile(const FileDialogRequest& request) { return Run(request, false); }

std::optional<QString> CQtFileDialogs::SaveFile(const FileDialogRequest& request) { return Run(request, true); }

std::optional<QString> CQtFileDialogs::Run(const FileDialogRequest& request, bool save)
{
    CNormalCursor normal;
    QFileDialog dialog(parent_);
    dialog.setNameFilter(QtFilterText(request.Filters));
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (!request.Title.isEmpty())
        dialog.setWindowTitle(request.Title);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The Qt option is the inverse of the request's flag, so ConfirmOverwrite true makes the
        // dialog ask before it accepts an existing name.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // For opening, a request that does not insist on an existing file lets the user type any
        // name.
        dialog.setFileMode(request.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!request.Folder.isEmpty())
        dialog.setDirectory(request.Folder);
    if (!request.InitialName.isEmpty())
        dialog.selectFile(request.Folder.isEmpty() ? request.InitialName : QDir(request.Folder).filePath(request.InitialName));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no selection gives an empty string, which still differs from the
    // nullopt of a cancel.
    return chosen.isEmpty() ? QString() : chosen.first();
}
