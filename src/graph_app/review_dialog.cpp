/*
 * Builds the review dialog. It has plain-text labels for the subject and the digest, an editable
 * meaning box filled from kReviewMeanings, a free comment box, a note and OK/Cancel. OK is enabled
 * only while the trimmed meaning is non-empty, and this is checked again on every change of the
 * meaning's text. Meaning() trims its text and Comment() returns the text unchanged.
 */
#include "graph_app/review_dialog.h"

#include "archive/reviews.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CReviewDialog::CReviewDialog(const QString& subject, const QString& sha256, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Mark as Reviewed");
    auto* layout = new QVBoxLayout(this);
    auto* what = new QLabel(subject, this);
    what->setWordWrap(true);
    // Plain text keeps a subject holding markup-like characters from being shown as rich text.
    what->setTextFormat(Qt::PlainText);
    layout->addWidget(what);
    auto* digest = new QLabel("SHA-256: " + sha256, this);
    // Selectable so the digest can be copied and compared elsewhere.
    digest->setTextInteractionFlags(Qt::TextSelectableByMouse);
    digest->setTextFormat(Qt::PlainText);
    layout->addWidget(digest);

    auto* form = new QFormLayout;
    meaning_ = new QComboBox(this);
    meaning_->setEditable(true);
    // Typed words stay as the current text without being added to the list of meanings.
    meaning_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* meaning : kReviewMeanings)
        meaning_->addItem(QString::fromLatin1(meaning));
    form->addRow("&Meaning:", meaning_);
    comment_ = new QPlainTextEdit(this);
    // Tab moves to the next control instead of inserting a tab into the comment.
    comment_->setTabChangesFocus(true);
    comment_->setPlaceholderText("Optional");
    form->addRow("&Comment:", comment_);
    layout->addLayout(form);

    auto* note = new QLabel("The review is kept in the archive with your name, this computer and the time; it "
                            "cannot be changed afterwards.",
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText("Mark as Reviewed");
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(meaning_, &QComboBox::currentTextChanged, this, [this] { UpdateOk(); });
    // The items were added before the connection, so their change signals were missed; this call
    // sets OK's first state.
    UpdateOk();
}

// For example, "  Approved " gives "Approved"; blanks alone give an empty string, which disables
// OK.
QString CReviewDialog::Meaning() const { return meaning_->currentText().trimmed(); }

QString CReviewDialog::Comment() const { return comment_->toPlainText(); }

void CReviewDialog::UpdateOk() { buttons_->button(QDialogButtonBox::Ok)->setEnabled(!Meaning().isEmpty()); }
