/*
 * Folds names for comparisons that ignore case: FoldedName walks UTF-8 text, decodes each one- or
 * two-byte sequence to a code point, lowers it with Lower and writes it back with AppendUtf8,
 * while longer sequences and stray bytes are copied untouched. NameContains folds both texts
 * before searching, and NameLength counts characters by skipping continuation bytes.
 */
#include "archive/name_fold.h"

namespace {

// The lower-case letter of an upper-case one of code page 1252's repertoire.
char32_t Lower(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // À to Þ, not the multiplication sign
        return c + 0x20;
    switch (c) {
    case 0x160: return 0x161; // Š
    case 0x152: return 0x153; // Œ
    case 0x17D: return 0x17E; // Ž
    case 0x178: return 0xFF;  // Ÿ
    default: return c;
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

std::string FoldedName(std::string_view utf8)
{
    std::string folded;
    folded.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Every letter that folds lies below U+0800: one or two bytes.
        if (lead < 0x80) {
            AppendUtf8(folded, Lower(lead));
            ++i;
        } else if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size() &&
                   IsContinuation(static_cast<unsigned char>(utf8[i + 1])) && lead >= 0xC2) {
            // For "É" (bytes C3 89): (0x03 << 6) | 0x09 = 0xC9, which Lower turns into 0xE9 and
            // AppendUtf8 writes back as C3 A9.
            const char32_t c = (static_cast<char32_t>(lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            AppendUtf8(folded, Lower(c));
            i += 2;
        } else {
            // Three- and four-byte sequences pass here one byte at a time, as do stray bytes, so
            // they come out unchanged.
            folded += utf8[i++];
        }
    }
    return folded;
}

bool NameContains(std::string_view name, std::string_view pattern)
{
    // An empty pattern folds to an empty string, which find locates at offset 0.
    return FoldedName(name).find(FoldedName(pattern)) != std::string::npos;
}

std::size_t NameLength(std::string_view utf8)
{
    std::size_t characters = 0;
    for (char byte : utf8)
        characters += IsContinuation(static_cast<unsigned char>(byte)) ? 0 : 1;
    return characters;
}
