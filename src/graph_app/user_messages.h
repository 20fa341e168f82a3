#pragma once
// What the graph program's archive commands say to the user in a message box.

#include "logger/prompter.h"

#include <QString>

#include <string>

// A message with an OK button alone.
void Tell(Prompter& prompter, const QString& text, MessageIcon icon = MessageIcon::Warning);

// The core's errors begin in lower case, to follow a colon; alone they start a
// sentence and end with a full stop.
QString Sentence(const std::string& error);
