#pragma once
// File > "Mark as Reviewed...": a person's record, kept in the archive's chain,
// that they reviewed the download the window shows from the archive, with what
// that means ("Reviewed", "Approved" or their own words), an optional comment,
// their name and the time, and the download's SHA-256. Offered only while the
// document is a download opened from the archive; the download is found in the
// archive in use by its SHA-256, so a review can only name bytes the archive
// still holds as they went in.

#include "archive/archive_filing.h"

#include <QObject>

#include <functional>

class CReviewDialog;
class CVantrelGraphApp;
class Prompter;
class QAction;

class CReviewCommand : public QObject {
public:
    using ChoiceSource = std::function<ArchiveChoice()>;
    // Shows the dialog; true when the user chose to record the review. Tests drive it here.
    using DialogRunner = std::function<bool(CReviewDialog&)>;

    // Adds "Mark as Reviewed..." to the File menu after the action after (or at its end).
    CReviewCommand(CVantrelGraphApp& app, Prompter& prompter, QAction* after = nullptr, ChoiceSource choice = {});

    QAction* Action() const { return action_; }
    void SetDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }

    // The document is a download opened from the archive, or a logger's history.
    bool Available() const;
    // On a history, a review of its period.
    void OnMarkReviewed();

private:
    void OnReviewPeriod();

    CVantrelGraphApp& app_;
    Prompter& prompter_;
    ChoiceSource choice_;
    DialogRunner runDialog_;
    QAction* action_;
};
