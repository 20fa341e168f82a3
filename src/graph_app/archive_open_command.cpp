#include "graph_app/archive_open_command.h"

#include "archive/archive.h"
#include "desktop/archive_setting.h"
#include "desktop/busy_cursor.h"
#include "graph_app/archive_open_dialog.h"
#include "graph_app/main_frame.h"
#include "graph_app/user_messages.h"
#include "graph_app/vantrel_graph_app.h"
#include "logger/prompter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <filesystem>

namespace {

constexpr char kProgram[] = "VantrelGraph 5.01";

// The name the copy gets: the one the file had when it was added, so that what
// is made of it (a workbook, a report) is named as it would be from the file.
QString CopyName(const ArchiveEntry& entry)
{
    QString name = QFileInfo(QString::fromStdString(entry.FileName)).fileName();
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    if (name.isEmpty() || name == "." || name == "..")
        name = "download.txt";
    return name;
}

// The file of an SQLite archive, or empty for a server's.
QString SqliteFile(const std::string& address)
{
    // An address that is no file's (a URL, also a mistyped one) is left to
    // opening, which says why with its password masked.
    ArchiveStore store = ArchiveStore::Sqlite;
    std::string path;
    std::string error;
    if (!ParseArchiveAddress(address, store, path, error) || store != ArchiveStore::Sqlite)
        return {};
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

} // namespace

CArchiveOpenCommand::CArchiveOpenCommand(CVantrelGraphApp& app, Prompter& prompter, ChoiceSource choice)
    : app_(app), prompter_(prompter), choice_(std::move(choice)),
      runDialog_([](CArchiveOpenDialog& dialog) { return dialog.exec() == QDialog::Accepted; })
{
    if (!choice_)
        choice_ = [] { return DesktopArchiveChoice(kProgram); };
    CMainFrame& frame = app.MainFrame();
    action_ = new QAction("Open from &Archive...", &frame);
    action_->setStatusTip("Open a download that the archive keeps");
    action_->setToolTip("Open from Archive");
    // Right after "&Open...": another way to the same document.
    QMenu* menu = frame.FileMenu();
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(frame.OpenAction());
    menu->insertAction(at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr, action_);
    connect(action_, &QAction::triggered, this, [this] { OnOpenFromArchive(); });
}

CArchiveOpenCommand::~CArchiveOpenCommand() { RemoveCopy(); }

QString CArchiveOpenCommand::CopyFolder() const { return copy_ ? copy_->path() : QString(); }

void CArchiveOpenCommand::RemoveCopy()
{
    if (!copy_)
        return;
    // Only the copy goes: whatever a user saved into its folder from a dialog
    // that started there stays, and keeps the folder with it.
    QFile::remove(copyFile_);
    QDir().rmdir(copy_->path());
    copy_.reset();
}

void CArchiveOpenCommand::OnOpenFromArchive()
{
    const ArchiveChoice choice = choice_();
    ArchiveAddress address;
    QString reason;
    if (!DesktopArchiveAddress(choice, address, reason)) {
        Tell(prompter_, Sentence(reason.toStdString()));
        return;
    }
    if (address.Off) {
        Tell(prompter_, QString("The archive is off: %1 or the \"%2\" setting says \"off\".")
                            .arg(kArchiveVariable, kArchiveSettingKey));
        return;
    }
    // Looking must not make an archive: an empty one would only hide a wrong setting.
    if (const QString file = SqliteFile(address.Address); !file.isEmpty() && !QFileInfo::exists(file)) {
        Tell(prompter_,
             "The archive " + file + " holds no downloads yet; each download saved from now on is added to it.",
             MessageIcon::Information);
        return;
    }

    std::unique_ptr<Archive> archive;
    std::vector<ArchiveLogger> loggers;
    std::vector<ArchiveEntry> entries;
    {
        const CBusyCursor busy;
        std::string error;
        archive = OpenArchive(address.Address, error, ArchiveOpenMode::Existing);
        if (!archive) {
            Tell(prompter_, Sentence(error));
            return;
        }
        if (!archive->ListLoggers(loggers, error) || !archive->List({}, entries, error)) {
            Tell(prompter_, "The archive " + QString::fromStdString(archive->Describe()) +
                                " cannot be read: " + QString::fromStdString(error) + '.');
            return;
        }
    }
    CArchiveOpenDialog dialog(QString::fromStdString(archive->Describe()), std::move(loggers), std::move(entries),
                              &app_.MainFrame());
    // What was done to each logger, beside its downloads; a trail that cannot
    // be read leaves the downloads to open.
    {
        std::vector<ArchiveEvent> events;
        std::string error;
        if (archive->ListEvents({}, events, error))
            dialog.SetEvents(std::move(events));
    }
    // A download the archive refuses (its bytes damaged) is told, and the
    // dialog comes back as it was, with that one marked, to choose another.
    while (runDialog_(dialog)) {
        const std::optional<ArchiveEntry> chosen = dialog.SelectedDownload();
        if (!chosen)
            return;
        QString refusal;
        if (OpenEntry(*archive, *chosen, &refusal) || refusal.isEmpty())
            return;
        dialog.MarkUnopenable(chosen->Id, refusal);
    }
}

bool CArchiveOpenCommand::OpenEntry(Archive& archive, const ArchiveEntry& entry, QString* refusal)
{
    std::string bytes;
    std::string error;
    {
        const CBusyCursor busy;
        if (!archive.Get(entry.Id, bytes, error)) {
            Tell(prompter_, "The download cannot be taken from the archive: " + QString::fromStdString(error) + '.');
            if (refusal != nullptr)
                *refusal = QString::fromStdString(error);
            return false;
        }
    }
    auto folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath("VantrelGraph-XXXXXX"));
    folder->setAutoRemove(false);
    const QString path = folder->isValid() ? folder->filePath(CopyName(entry)) : QString();
    QFile copy(path);
    const bool written = !path.isEmpty() && copy.open(QIODevice::WriteOnly) &&
                         copy.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                             static_cast<qint64>(bytes.size()) &&
                         copy.flush();
    copy.close();
    if (!written) {
        Tell(prompter_, "The download cannot be opened: no room for a copy in " + QDir::tempPath() + " (" +
                            (path.isEmpty() ? folder->errorString() : copy.errorString()) + ").");
        if (!path.isEmpty())
            QFile::remove(path);
        QDir().rmdir(folder->path());
        return false;
    }
    app_.OpenArchivedDocument(path, CArchiveOpenDialog::DownloadTitle(entry));
    // The copy of the download shown before is no longer in use.
    RemoveCopy();
    copy_ = std::move(folder);
    copyFile_ = path;
    return true;
}
