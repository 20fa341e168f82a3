#pragma once
// "Mark as Reviewed...": what the reviewer says of what they reviewed. The
// meaning is "Reviewed", "Approved" or the reviewer's own words; the comment
// is free. OK is offered only with a meaning.

#include <QDialog>
#include <QString>

class QComboBox;
class QDialogButtonBox;
class QPlainTextEdit;

class CReviewDialog final : public QDialog {
public:
    // subject: what is reviewed, in words ("Fridge, serial number 000000042,
    // download of 2009-06-25 10:00:00 to 11:10:00"); sha256: its digest.
    CReviewDialog(const QString& subject, const QString& sha256, QWidget* parent = nullptr);

    QComboBox* MeaningBox() const { return meaning_; }
    QPlainTextEdit* CommentBox() const { return comment_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

    // The meaning without blanks around it; the comment as typed.
    QString Meaning() const;
    QString Comment() const;

private:
    void UpdateOk();

    QComboBox* meaning_;
    QPlainTextEdit* comment_;
    QDialogButtonBox* buttons_;
};
