#include "wizard_pages/numeric_edit.h"

#include "desktop/cp1252.h"
#include "setup_wizard/numeric_entry.h"

#include <QApplication>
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

void CNumericEdit::keyPressEvent(QKeyEvent* event)
{
    // Only what types a character is filtered: keys that move the caret or
    // delete forwards, shortcuts such as paste, and the dialog keys (Tab,
    // Return, Escape) behave as in any field.
    char32_t typed = 0;
    if (event->key() == Qt::Key_Backspace) {
        typed = kBackspace;
    } else {
        const QString text = event->text();
        if (text.size() != 1 || text.at(0).unicode() < 32 || event->matches(QKeySequence::Paste)) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        typed = text.at(0).unicode();
    }
    const std::size_t caret = static_cast<std::size_t>(hasSelectedText() ? selectionStart() : cursorPosition());
    if (!AcceptsNumericCharacter(ToCp1252(text()), caret, typed, decimals_, minusAllowed_)) {
        QApplication::beep();
        emit characterRefused();
        return;
    }
    QLineEdit::keyPressEvent(event);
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
