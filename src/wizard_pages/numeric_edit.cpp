#include "wizard_pages/numeric_edit.h"

#include "desktop/cp1252.h"
#include "setup_wizard/numeric_entry.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

CNumericEdit::CNumericEdit(QWidget* parent) : QLineEdit(parent) {}

void CNumericEdit::SetValue(double value)
{
    value_ = value;
    formatted_ = FromCp1252(FormatNumericText(value, decimals_));
}

void CNumericEdit::Configure(double value, int decimals, bool minusAllowed, bool autoFormat)
{
    decimals_ = decimals;
    minusAllowed_ = minusAllowed;
    autoFormat_ = autoFormat;
    SetValue(value);
    setText(formatted_);
}

void CNumericEdit::ShowField(const NumericField& field)
{
    decimals_ = field.Decimals;
    minusAllowed_ = field.MinusAllowed;
    autoFormat_ = field.AutoFormat;
    setMaxLength(field.MaxLength > 0 ? field.MaxLength : 32767);
    SetValue(field.Value());
    setText(FromCp1252(field.Text));
}

void CNumericEdit::TakeTyping()
{
    if (!autoFormat_)
        return;
    SetValue(ParseNumericText(ToCp1252(text())));
    setText(formatted_);
}

bool CNumericEdit::Accepts(char32_t character)
{
    const std::size_t caret = static_cast<std::size_t>(hasSelectedText() ? selectionStart() : cursorPosition());
    if (AcceptsNumericCharacter(ToCp1252(text()), caret, character, decimals_, minusAllowed_))
        return true;
    QApplication::beep();
    emit characterRefused();
    return false;
}

void CNumericEdit::TypeText(const QString& text)
{
    for (const char32_t character : text.toUcs4()) {
        // A control character in a run of text inserts nothing, as in any field.
        if (character < 32)
            continue;
        if (Accepts(character))
            insert(QString::fromUcs4(&character, 1));
    }
}

void CNumericEdit::keyPressEvent(QKeyEvent* event)
{
    // Only what types a character is filtered: keys that move the caret or
    // delete forwards, shortcuts such as paste, and the dialog keys (Tab,
    // Return, Escape) behave as in any field.
    const QString text = event->text();
    if (event->key() == Qt::Key_Backspace) {
        if (Accepts(kBackspace))
            QLineEdit::keyPressEvent(event);
        return;
    }
    if (text.isEmpty() || (text.size() == 1 && text.at(0).unicode() < 32) || event->matches(QKeySequence::Paste)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A key may carry several characters (a repeat, a composed sequence): each
    // passes the filter on its own, or the run would slip past it.
    if (text.size() > 1) {
        TypeText(text);
        event->accept();
        return;
    }
    if (Accepts(text.at(0).unicode()))
        QLineEdit::keyPressEvent(event);
}

// What an input method commits is typed text as well; the composition it shows
// before that is not part of the text and is left to the field.
void CNumericEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The field takes the rest of the event (the composition, any replaced
    // characters before the caret) without the commit, which is then typed.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    rest.setCommitString({}, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&rest);
    TypeText(committed);
    event->accept();
}

void CNumericEdit::focusInEvent(QFocusEvent* event)
{
    if (autoFormat_)
        setText(formatted_);
    QLineEdit::focusInEvent(event);
}

void CNumericEdit::focusOutEvent(QFocusEvent* event)
{
    TakeTyping();
    QLineEdit::focusOutEvent(event);
}

void CNumericEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

// The field offers no menu of its own either, so the right button stays inert.
void CNumericEdit::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
