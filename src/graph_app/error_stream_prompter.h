#pragma once
// The graph program's commands that run without a window (picture export, the
// report) put the reader's messages on stderr; a question counts as declined.

#include "desktop/cp1252.h"
#include "logger/prompter.h"

#include <ostream>
#include <string_view>

class CErrorStreamPrompter final : public Prompter {
public:
    explicit CErrorStreamPrompter(std::ostream& err) : err_(err) {}
    MessageAnswer Ask(std::string_view text, MessageIcon, MessageButtons buttons) override
    {
        err_ << FromMessageText(text).toLocal8Bit().toStdString() << '\n';
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }

private:
    std::ostream& err_;
};
