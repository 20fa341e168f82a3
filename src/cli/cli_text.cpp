#include "cli/cli_text.h"

#include <algorithm>
#include <cstdio>

void CProgressLine::Show(std::string_view text, bool last)
{
    if (!terminal_)
        return;
    err_ << '\r' << text << std::flush;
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

MessageAnswer CStreamPrompter::Ask(std::string_view text, MessageIcon, MessageButtons buttons)
{
    if (progress_)
        progress_->End();
    err_ << Utf8FromCp1252(text) << '\n';
    switch (buttons) {
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
        return MessageAnswer::Cancel;
    default:
        return MessageAnswer::Ok;
    }
}

void WriteLines(std::ostream& out, std::string_view text)
{
    out << text;
    if (!text.empty() && text.back() != '\n')
        out << '\n';
}

bool Cp1252FromUtf8(std::string_view utf8, std::string& cp1252)
{
    cp1252.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : -1;
        if (more < 0 || i + static_cast<std::size_t>(more) >= utf8.size())
            return false;
        char32_t c = more == 0 ? lead : more == 1 ? lead & 0x1Fu : lead & 0x0Fu;
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3Fu);
        }
        // Overlong forms would let a byte through in disguise.
        if ((more == 1 && c < 0x80) || (more == 2 && c < 0x800))
            return false;
        char byte = 0;
        if (!Cp1252Byte(static_cast<char16_t>(c), byte))
            return false;
        cp1252 += byte;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

namespace {

// The length of the UTF-8 sequence at text[at], 1 to 4; 0 when the byte there
// begins none (a stray continuation byte, a sequence cut short, an overlong
// form, a surrogate, a code point beyond U+10FFFF).
std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4                                     ? 4
                                                                                                : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
            return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// "xNN" of a byte, for "\xNN".
std::string EscapedByte(char c)
{
    char text[8];
    std::snprintf(text, sizeof text, "x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string JsonString(std::string_view utf8)
{
    std::string json = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (const std::size_t length = Utf8Length(utf8, i); length != 1) {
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

std::string TerminalText(std::string_view text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            shown += '\\' + EscapedByte(c);
        } else if (length == 2 && static_cast<unsigned char>(c) == 0xC2 &&
                   static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080 to U+009F: controls too, which some terminals obey.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(text[i + 1]) & 0xFFu);
            shown += escaped;
            ++i;
        } else if (length > 1) {
            shown.append(text, i, length);
            i += length - 1;
        } else if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            shown += '\\' + EscapedByte(c);
        } else {
            shown += c;
        }
    }
    return shown;
}
