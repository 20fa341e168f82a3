/*
 * Message-box helpers: a one-button notice, and a core error made into a sentence.
 */
#include "graph_app/user_messages.h"

void Tell(Prompter& prompter, const QString& text, MessageIcon icon)
{
    prompter.Ask(text.toStdString(), icon, MessageButtons::Ok);
}

QString Sentence(const std::string& error)
{
    QString text = QString::fromStdString(error);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    // An empty error becomes ".".
    return text.endsWith('.') ? text : text + '.';
}
