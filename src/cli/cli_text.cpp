#include "cli/cli_text.h"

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

std::string JsonString(std::string_view utf8)
{
    std::string json = "\"";
    for (const char c : utf8) {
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
