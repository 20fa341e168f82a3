/*
 * Maps the portable message icons and button sets onto a QMessageBox, and the pressed standard
 * button back onto a MessageAnswer. BuildBox makes the box with the current title and parent but
 * does not show it. Ask shows that box modally under a normal cursor and translates what exec
 * returns.
 */
#include "desktop/qt_prompter.h"

#include "desktop/busy_cursor.h"
#include "desktop/cp1252.h"

#include <QMessageBox>

namespace {

// Warning has no case of its own: it and any value outside the listed ones fall through to the
// Warning icon.
QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        break;
    }
    return QMessageBox::Warning;
}

// exec returns the standard button pressed; anything other than Yes, No or Cancel reads as Ok,
// which covers the Ok button and Escape in a box whose escape button is Ok.
MessageAnswer AnswerOf(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        return MessageAnswer::Ok;
    }
}

} // namespace

CQtPrompter::CQtPrompter(QString title, QWidget* parent) : title_(std::move(title)), parent_(parent) {}

std::unique_ptr<QMessageBox> CQtPrompter::BuildBox(std::string_view text, MessageIcon icon,
                                                   MessageButtons buttons) const
{
    auto box = std::make_unique<QMessageBox>(BoxIcon(icon), title_, FromMessageText(text), QMessageBox::NoButton,
                                             parent_);
    // Plain text keeps characters such as < and & in a message from being taken as rich-text
    // markup.
    box->setTextFormat(Qt::PlainText);
    // Each button set names a default and an escape button, so Enter takes the affirmative choice
    // and Escape the negative one (Ok when Ok is the only button).
    switch (buttons) {
    case MessageButtons::Ok:
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
        break;
    }
    return box;
}

MessageAnswer CQtPrompter::Ask(std::string_view text, MessageIcon icon, MessageButtons buttons)
{
    // A question must not show a busy cursor over its buttons.
    CNormalCursor normal;
    const std::unique_ptr<QMessageBox> box = BuildBox(text, icon, buttons);
    return AnswerOf(box->exec());
}
