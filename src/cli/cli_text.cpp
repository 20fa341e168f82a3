/*
 * Gathers the text handling shared by the command-line commands: a progress line rewritten in
 * place on stderr, a prompter that prints core messages instead of asking, conversion from UTF-8
 * to code page 1252, and JSON literals for strings, numbers and times. A message passes from Ask
 * through CommandLineMessage, which swaps known dialog texts for the tool's wording or flattens
 * the dialog's lines. JSON values come back as finished text, so callers can concatenate them
 * straight into objects and arrays.
 */
#include "cli/cli_text.h"

#include "download_file/series_data.h"
#include "logger/escaped_text.h"
#include "logger/messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

void CProgressLine::Show(std::string_view text, bool last)
{
    if (!terminal_)
        return;
    // The carriage return writes over the previous text on the same terminal line; flushing shows
    // it before the work goes on.
    err_ << '\r' << text << std::flush;
    // open_ records an unfinished line, so End() adds a newline only when one is owed.
    open_ = !last;
    if (last)
        err_ << '\n';
}

void CProgressLine::End()
{
    if (open_)
        err_ << '\n';
    open_ = false;
}

namespace {

struct CommandLineWording {
    std::string_view Dialog;
    std::string_view Tool;
};

// The dialogs whose words point at a window or at Windows.
constexpr CommandLineWording kWordings[] = {
    {msg::NoLoggerFound.Text,
     "no logger found: is it plugged in, is its battery good, and may this user open it (the udev rule)?"},
    {msg::CommunicationError.Text,
     "communication with the logger failed; plug it in again and retry (if it goes on failing, contact your "
     "supplier)"},
    {msg::LoggerReplaced.Text, "the logger was unplugged and another plugged in meanwhile; plug the first one in again"},
    {msg::StartTimeInPast.Text, "the start time is in the past; give a time in the future"},
    {msg::StartYearBeyondLogger.Text, "the logger cannot keep a start date after 2069; give an earlier one"},
    {msg::NameEmpty.Text, "the logger has no name; give one with --name"},
    // The wizard puts a level back in range; the tool refuses it instead.
    {msg::HighAlarmOutOfRange.Text, "the high alarm level is out of the logger's range"},
    {msg::LowAlarmOutOfRange.Text, "the low alarm level is out of the logger's range"},
    {msg::HighNotAboveLow.Text, "the high alarm must be greater than the low alarm"},
    {msg::UnableToOpenFile.Text, "cannot open the file"},
    {msg::InvalidData.Text, "not a valid download file"},
    {msg::FileTerminatedUnexpectedly.Text, "the file ends unexpectedly"},
};

constexpr std::string_view kAboutBox = "(See About box for contact details)";

} // namespace

std::string CommandLineMessage(std::string_view cp1252Text)
{
    // Only a dialog's exact text picks the tool's own wording; any other message is converted and
    // tidied below.
    for (const CommandLineWording& w : kWordings)
        if (w.Dialog == cp1252Text)
            return std::string(w.Tool);
    std::string text = Utf8FromCp1252(cp1252Text);
    if (const std::size_t about = text.find(kAboutBox); about != std::string::npos)
        text.erase(about, kAboutBox.size());
    // A dialog's lines are one sentence after the other on a terminal's line.
    std::string line;
    // Each run of line ends becomes at most one space: "Not saved.\n\nTry again." becomes "Not
    // saved. Try again.".
    for (const char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

MessageAnswer CStreamPrompter::Ask(std::string_view text, MessageIcon, MessageButtons buttons)
{
    // The progress line is ended first, so the message starts on a line of its own.
    if (progress_)
        progress_->End();
    err_ << "vantrel: " << (subject_.empty() ? "" : subject_ + ": ") << CommandLineMessage(text) << '\n';
    // No answer is read: a Yes/No question is declined, OK/Cancel is cancelled, and any other set
    // of buttons is acknowledged with OK.
    switch (buttons) {
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
        return MessageAnswer::Cancel;
    default:
        return MessageAnswer::Ok;
    }
}

std::string Counted(long long n, std::string_view one, std::string_view many)
{
    // Only exactly one takes the singular, so 0 gives "0 readings".
    return std::to_string(n) + ' ' + std::string(n == 1 ? one : many);
}

void WriteLines(std::ostream& out, std::string_view text)
{
    out << text;
    if (!text.empty() && text.back() != '\n')
        out << '\n';
}

bool Cp1252FromUtf8(std::string_view utf8, std::string& cp1252)
{
    // The output is cleared first and may hold a partial conversion when false is returned.
    cp1252.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // more counts the continuation bytes from the lead byte's top bits; a stray continuation
        // byte or a four-byte lead gives -1, so characters beyond U+FFFF are refused.
        const int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : -1;
        // A sequence cut off by the end of the text is refused before its bytes are read.
        if (more < 0 || i + static_cast<std::size_t>(more) >= utf8.size())
            return false;
        char32_t c = more == 0 ? lead : more == 1 ? lead & 0x1Fu : lead & 0x0Fu;
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Example: "é" is C3 A9; the lead keeps 0x03, the next byte 0x29, and 0x03 << 6 | 0x29
            // gives 0xE9.
            c = (c << 6) | (next & 0x3Fu);
        }
        // Overlong forms would let a byte through in disguise.
        if ((more == 1 && c < 0x80) || (more == 2 && c < 0x800))
            return false;
        char byte = 0;
        // A code point with no byte in the code page is refused rather than replaced.
        if (!Cp1252Byte(static_cast<char16_t>(c), byte))
            return false;
        cp1252 += byte;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

namespace {

// "xNN" of a byte, for "\xNN".
std::string EscapedByte(char c)
{
    char text[8];
    // The unsigned char cast stops a high byte from printing sign-extended: 0xE9 comes out as
    // "xe9".
    std::snprintf(text, sizeof text, "x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string JsonNumber(double value)
{
    if (!std::isfinite(value) || IsGapValue(value))
        return "null";
    // to_chars without a format gives the shortest text that reads back exactly, independent of
    // the locale; 32 characters hold any double written that way.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

std::string JsonOptional(const std::optional<double>& value) { return value ? JsonNumber(*value) : "null"; }

std::string JsonString(std::string_view utf8)
{
    std::string json = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // A length of 0 is escaped as a doubled backslash and xNN, and a multi-byte character is
        // copied whole; only single bytes reach the switch.
        if (const std::size_t length = Utf8SequenceLength(utf8, i); length != 1) {
            if (length == 0)
                json += "\\\\" + EscapedByte(c);
            else
                json.append(utf8, i, length);
            i += std::max<std::size_t>(length, 1) - 1;
            continue;
        }
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                json += escaped;
            } else {
                json += c;
            }
        }
    }
    return json + "\"";
}

std::string JsonWallTime(const CalendarTime& t)
{
    std::string text = FormatIsoTimeStamp(t);
    // Only the first space, the one between date and time, becomes the ISO 8601 T.
    if (const std::size_t space = text.find(' '); space != std::string::npos)
        text[space] = 'T';
    return JsonString(text);
}

std::string JsonWallTime(std::string_view isoText)
{
    const std::optional<CalendarTime> t = ParseIsoDateTime(isoText);
    // Text that does not parse is still written as a JSON string rather than dropped.
    return t ? JsonWallTime(*t) : JsonString(isoText);
}

std::string JsonUtcTime(std::int64_t unixSeconds)
{
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // A time that gmtime_r cannot express gives null.
    if (::gmtime_r(&t, &utc) == nullptr)
        return "null";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return JsonString(text);
}

std::string TerminalText(std::string_view text) { return EscapedText(text); }
