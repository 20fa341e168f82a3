/*
 * Adds a File menu action that records a person's review as an event in the archive. Its enabled
 * state is recomputed each time the menu opens, using Available. On a plain download the action
 * hashes the private copy, finds the archive entry with that digest and re-reads it with Get
 * before showing the dialog. On a history it gathers every download covering the period and
 * re-reads each one. Only after the dialog is accepted with a meaning is AddEvent called, on the
 * archive opened beforehand and kept open while the dialog runs. choice_ and runDialog_ can be
 * replaced, so tests can drive the command without the desktop setting or a modal dialog.
 */
#include "graph_app/review_command.h"

#include "archive/archive.h"
#include "archive/reviews.h"
#include "desktop/archive_setting.h"
#include "desktop/busy_cursor.h"
#include "graph_app/history_report.h"
#include "graph_app/main_frame.h"
#include "graph_app/review_dialog.h"
#include "graph_app/user_messages.h"
#include "graph_app/vantrel_graph_app.h"
#include "logger/prompter.h"
#include "readings_stats/file_digest.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr char kProgram[] = "VantrelGraph 5.01";

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

} // namespace

CReviewCommand::CReviewCommand(CVantrelGraphApp& app, Prompter& prompter, QAction* after, ChoiceSource choice)
    : app_(app), prompter_(prompter), choice_(std::move(choice)),
      runDialog_([](CReviewDialog& dialog) { return dialog.exec() == QDialog::Accepted; })
{
    // With no source given, the archive choice comes from the desktop setting each time a review
    // is made.
    if (!choice_)
        choice_ = [] { return DesktopArchiveChoice(kProgram); };
    CMainFrame& frame = app.MainFrame();
    action_ = new QAction("&Mark as Reviewed...", &frame);
    action_->setStatusTip("Record in the archive that you reviewed the download shown");
    QMenu* menu = frame.FileMenu();
    const QList<QAction*> actions = menu->actions();
    // The action goes before the one that follows after. When after is missing or is the last
    // action, nullptr makes insertAction append it at the end.
    const qsizetype at = after != nullptr ? actions.indexOf(after) : -1;
    menu->insertAction(at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr, action_);
    connect(action_, &QAction::triggered, this, [this] { OnMarkReviewed(); });
    // Offered for a download opened from the archive alone, as the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this] { action_->setEnabled(Available()); });
    // The action stays disabled until the menu first opens and aboutToShow sets its real state.
    action_->setEnabled(false);
}

bool CReviewCommand::Available() const
{
    // A download from the archive is read from a private copy: there is a data
    // file, but no path of the user's. A history is all from the archive.
    return app_.Doc().History() != nullptr ||
           (!app_.CurrentDataFilePath().isEmpty() && app_.Doc().PathName().isEmpty());
}

void CReviewCommand::OnMarkReviewed()
{
    // A history also makes Available true, so it must be tested first to take the period path.
    if (app_.Doc().History() != nullptr) {
        OnReviewPeriod();
        return;
    }
    if (!Available()) {
        Tell(prompter_, "Mark as Reviewed is for a download or a logger's history opened from the archive "
                        "(File > Open from Archive... or Open Logger History...).");
        return;
    }
    // The private copy holds the bytes the archive gave, checked against their
    // SHA-256 as they were taken; its digest finds them in the archive again.
    const std::optional<std::string> digest =
        FileSha256(std::filesystem::path(QFile::encodeName(app_.CurrentDataFilePath()).toStdString()));
    if (!digest) {
        Tell(prompter_, "The download shown can no longer be read. Nothing was recorded.");
        return;
    }
    const std::string sha256 = *digest;
    const ArchiveChoice choice = choice_();
    ArchiveAddress address;
    QString reason;
    if (!DesktopArchiveAddress(choice, address, reason)) {
        Tell(prompter_, reason);
        return;
    }
    if (address.Off) {
        Tell(prompter_, "The archive is off; no review can be recorded.");
        return;
    }
    std::unique_ptr<Archive> archive;
    ArchiveEntry entry;
    {
        const CBusyCursor busy;
        std::string error;
        // Existing mode keeps a review from creating an archive where none is.
        archive = OpenArchive(address.Address, error, ArchiveOpenMode::Existing);
        if (!archive) {
            Tell(prompter_, "The archive cannot be opened: " + Text(error) + ". Nothing was recorded.");
            return;
        }
        std::vector<ArchiveEntry> entries;
        if (!archive->List({}, entries, error)) {
            Tell(prompter_, "The archive cannot be read: " + Text(error) + ". Nothing was recorded.");
            return;
        }
        // This is a linear search over every listed entry, and the first entry with an equal
        // Sha256 is the one reviewed.
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const ArchiveEntry& e) { return e.Sha256 == sha256; });
        if (found == entries.end()) {
            Tell(prompter_, "The archive in use (" + Text(archive->Describe()) +
                                ") does not hold the download shown. Nothing was recorded.");
            return;
        }
        entry = *found;
        // The review vouches for bytes that are still as they went in.
        std::string bytes;
        // The bytes are discarded; only Get's success matters here, and a failure aborts before
        // the dialog is shown.
        if (!archive->Get(entry.Id, bytes, error)) {
            Tell(prompter_, "The download in the archive is not as it went in: " + Text(error) +
                                ". Nothing was recorded.");
            return;
        }
    }

    CReviewDialog dialog(app_.Doc().Title(), Text(sha256), &app_.MainFrame());
    // Cancelling, or a meaning that is only blanks, records nothing and shows no message.
    if (!runDialog_(dialog) || dialog.Meaning().isEmpty())
        return;
    const ArchiveEvent event =
        EntryReviewEvent(choice.Program, entry, dialog.Meaning().toStdString(), dialog.Comment().toStdString());
    std::int64_t id = 0;
    std::string error;
    {
        const CBusyCursor busy;
        if (!archive->AddEvent(event, id, error)) {
            Tell(prompter_, "The review could not be recorded: " + Text(error) + '.');
            return;
        }
    }
    Tell(prompter_, QString("Marked as \"%1\" by %2 in the archive.").arg(dialog.Meaning(), Text(event.User)),
         MessageIcon::Information);
}

void CReviewCommand::OnReviewPeriod()
{
    // As "vantrel archive review --serial N --from T --to T": the review names
    // every download of the logger with readings in the period, by the digest
    // of their SHA-256s, and only while the archive holds each as it went in.
    const LoggerHistory& history = app_.Doc().History()->History;
    const ArchiveChoice choice = choice_();
    std::string error;
    std::unique_ptr<Archive> archive;
    std::vector<ArchiveEntry> covered;
    // The same period text appears in the "no download" message and in the dialog's subject.
    const QString period = Text(FormatIsoTimeStamp(history.From)) + " to " + Text(FormatIsoTimeStamp(history.To));
    {
        const CBusyCursor busy;
        archive = OpenDesktopArchive(choice, error);
        if (!archive) {
            Tell(prompter_, "The archive cannot be opened: " + Text(error) + ". Nothing was recorded.");
            return;
        }
        if (!ListPeriodDownloads(*archive, history, covered, error)) {
            Tell(prompter_, "The archive cannot be read: " + Text(error) + ". Nothing was recorded.");
            return;
        }
        if (covered.empty()) {
            Tell(prompter_, "The archive in use (" + Text(archive->Describe()) + ") holds no download of logger " +
                                Text(history.SerialNumber) + " with readings from " + period +
                                ". Nothing was recorded.");
            return;
        }
        // Every covered entry must read back. The first one that fails aborts the whole review, so
        // none is recorded for part of the period.
        for (const ArchiveEntry& entry : covered) {
            std::string bytes;
            if (!archive->Get(entry.Id, bytes, error)) {
                Tell(prompter_, "Entry " + QString::number(entry.Id) + " (" + Text(entry.FileName) +
                                    ") in the archive is not as it went in: " + Text(error) +
                                    ". Nothing was recorded.");
                return;
            }
        }
    }
    const std::string serial = NormalisedSerialNumber(history.SerialNumber);
    const QString subject = Text(history.LoggerName) + ", serial number " + Text(serial) + ", history of " + period +
                            " (" + QString::number(covered.size()) +
                            (covered.size() == 1 ? " download)" : " downloads)");
    // In place of a single file's digest, the dialog shows the digest that PeriodReviewSha256
    // derives from all the covered entries.
    CReviewDialog dialog(subject, Text(PeriodReviewSha256(covered)), &app_.MainFrame());
    if (!runDialog_(dialog) || dialog.Meaning().isEmpty())
        return;
    const ArchiveEvent event =
        PeriodReviewEvent(choice.Program, serial, FormatIsoTimeStamp(history.From), FormatIsoTimeStamp(history.To),
                          covered, dialog.Meaning().toStdString(), dialog.Comment().toStdString());
    std::int64_t id = 0;
    {
        const CBusyCursor busy;
        if (!archive->AddEvent(event, id, error)) {
            Tell(prompter_, "The review could not be recorded: " + Text(error) + '.');
            return;
        }
    }
    Tell(prompter_, QString("Marked as \"%1\" by %2 in the archive.").arg(dialog.Meaning(), Text(event.User)),
         MessageIcon::Information);
}
