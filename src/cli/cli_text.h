#pragma once
// What the command-line tool shares between its commands: terminal text (the
// logger's texts are code page 1252 bytes, terminals and JSON want UTF-8) and
// the prompter that puts the core's messages on stderr.

#include "logger/calendar.h"
#include "logger/code_page.h"
#include "logger/prompter.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

// A line that long work rewrites in place on a terminal, and leaves out
// elsewhere. Whatever else the tool says while it is open must begin on a line
// of its own: End() first.
class CProgressLine {
public:
    CProgressLine(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
    // Shows the text in place of the last; the last step ends the line.
    void Show(std::string_view text, bool last);
    void End();

private:
    std::ostream& err_;
    bool terminal_;
    bool open_ = false;
};

// A message of the suite (code page 1252, a dialog's lines) as the tool says
// it: UTF-8 on one line, without the advice that only makes sense beside a
// window ("See About box", "Please enter"), in the tool's own terms where the
// dialog's would mislead. The desktop programs keep the dialog's text.
std::string CommandLineMessage(std::string_view cp1252Text);

// Messages go to err, one after the other, as "vantrel: SUBJECT: message" (the
// file or logger they are about, when given); a question is never asked here,
// so it counts as declined. A message ends the progress line it is given first.
class CStreamPrompter final : public Prompter {
public:
    explicit CStreamPrompter(std::ostream& err, CProgressLine* progress = nullptr, std::string subject = {})
        : err_(err), progress_(progress), subject_(std::move(subject))
    {
    }
    MessageAnswer Ask(std::string_view text, MessageIcon icon, MessageButtons buttons) override;
    void SetSubject(std::string subject) { subject_ = std::move(subject); }

private:
    std::ostream& err_;
    CProgressLine* progress_;
    std::string subject_;
};

// "1 reading", "2 readings": a count with its noun in the right number.
std::string Counted(long long n, std::string_view one, std::string_view many);

// Writes text that is made of whole lines, such as a message box's, ending
// its last line when the text does not.
void WriteLines(std::ostream& out, std::string_view text);

// UTF-8 text (from the command line) as code page 1252 bytes; false when it is
// not UTF-8 or holds a character the code page lacks.
bool Cp1252FromUtf8(std::string_view utf8, std::string& cp1252);

// Text for a JSON string literal (quotes included), from UTF-8. It is valid
// JSON whatever the bytes: those that are not UTF-8 (a file name can hold any)
// come out as the four characters \xNN.
std::string JsonString(std::string_view utf8);

// A number in JSON: the shortest text that reads back as the same double,
// never the locale's; null for no value (a file's gap marker) and for what
// JSON cannot write (not a number, infinity).
std::string JsonNumber(double value);
std::string JsonOptional(const std::optional<double>& value);

// Times in JSON, one form throughout (ISO 8601, quotes included): a file's or a
// logger's own wall-clock time without an offset ("2026-06-15T09:00:00"), and
// a moment of this computer's, such as when a file was added, in UTC
// ("2026-06-15T07:29:38Z").
std::string JsonWallTime(const CalendarTime& t);
// The same from "YYYY-MM-DD HH:MM:SS" as the archive keeps it; other text as it is.
std::string JsonWallTime(std::string_view isoText);
std::string JsonUtcTime(std::int64_t unixSeconds);

// Text for a terminal, from text that may hold anything (a logger's name made
// UTF-8, a file's path): control characters come out escaped (\n, \t, \x1b,
// \u009b), a backslash doubled, bytes that are not UTF-8 as \xNN. A name can
// then neither make one line of a listing look like two nor reach the terminal
// as a control sequence.
std::string TerminalText(std::string_view text);
