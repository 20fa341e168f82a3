#pragma once
// File > "Open from Archive...": choose a download the archive keeps and open
// it as the document. The stored bytes (checked against their SHA-256) go into
// a private copy in a temporary folder of this program's own, which the
// commands that read the file (the spreadsheet export, the report) use like
// any download file; the copy goes with the next download opened from the
// archive and when the program ends, and its folder with it unless something
// else was saved there. It never enters the recent-file list and never becomes
// the folder the file dialogs start in.

#include "archive/archive_filing.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Archive;
class CArchiveOpenDialog;
class CVantrelGraphApp;
class Prompter;
class QAction;
class QTemporaryDir;
struct ArchiveEntry;

class CArchiveOpenCommand : public QObject {
public:
    // The archive in use when the command runs (the environment, then the setting).
    using ChoiceSource = std::function<ArchiveChoice()>;
    // Shows the dialog; true when the user chose a download. Tests drive it here.
    using DialogRunner = std::function<bool(CArchiveOpenDialog&)>;

    // Adds "Open from Archive..." to the main window's File menu after "&Open...".
    CArchiveOpenCommand(CVantrelGraphApp& app, Prompter& prompter, ChoiceSource choice = {});
    ~CArchiveOpenCommand() override;

    QAction* Action() const { return action_; }
    void SetDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }

    void OnOpenFromArchive();
    // Takes the entry's bytes from the archive and opens them as the document;
    // false (after a message, the document as it was) when they cannot be had.
    // refusal, if given, gets the archive's reason when it refused the bytes.
    bool OpenEntry(Archive& archive, const ArchiveEntry& entry, QString* refusal = nullptr);

    // The folder of the private copy now open; empty when there is none.
    QString CopyFolder() const;

private:
    void RemoveCopy();

    CVantrelGraphApp& app_;
    Prompter& prompter_;
    ChoiceSource choice_;
    DialogRunner runDialog_;
    QAction* action_;
    std::unique_ptr<QTemporaryDir> copy_;
    QString copyFile_;
};
