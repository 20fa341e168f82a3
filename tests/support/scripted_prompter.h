#pragma once
// A Prompter for tests: records every message it is shown and answers questions
// from a script (Yes/OK when the script runs out).

#include "logger/clock.h"
#include "logger/prompter.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class CScriptedPrompter final : public Prompter {
public:
    struct Shown {
        std::string Text;
        MessageIcon Icon;
        MessageButtons Buttons;
    };

    MessageAnswer Ask(std::string_view text, MessageIcon icon, MessageButtons buttons) override
    {
        shown.push_back({std::string(text), icon, buttons});
        if (whileShown)
            whileShown(shown.back());
        if (!answers.empty()) {
            const MessageAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Shown& s : shown)
            texts.push_back(s.Text);
        return texts;
    }

    std::vector<Shown> shown;
    std::deque<MessageAnswer> answers;
    // Runs while a message is shown, before it is answered: what happens meanwhile.
    std::function<void(const Shown&)> whileShown;
};

class CFixedClock final : public Clock {
public:
    explicit CFixedClock(CalendarTime now) : now_(now) {}
    CalendarTime Now() const override { return now_; }
    void Set(CalendarTime now) { now_ = now; }

private:
    CalendarTime now_;
};

// Short dates as "YYYY-MM-DD" and times as "HH:MM:SS", so tests see which date was meant.
class CIsoDateFormatter final : public DateFormatter {
public:
    std::string ShortDate(const CalendarTime& t) const override;
    std::string TimeOfDay(const CalendarTime& t) const override;
};
