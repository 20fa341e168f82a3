/*
 * Converts between code page 1252 bytes and QStrings one unit at a time through the code-page
 * tables. Message texts are read as UTF-8, falling back to code page 1252.
 */
#include "desktop/cp1252.h"

#include "logger/code_page.h"

#include <QStringDecoder>

QString FromCp1252(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char b : bytes)
        text.append(QChar(Cp1252Character(static_cast<unsigned char>(b))));
    return text;
}

std::string ToCp1252(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char byte = '?';
        // A surrogate pair is one character, so both halves are consumed for a single '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside the code page, one '?'
        else if (!Cp1252Byte(c.unicode(), byte) && c.isSpace())
            byte = ' '; // locale formats put narrow and thin spaces between time and AM/PM
        bytes.push_back(byte);
    }
    return bytes;
}

QString FromMessageText(std::string_view bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Any decoding error sends the whole text, not just the bad bytes, through code page 1252.
    if (!utf8.hasError())
        return text;
    return FromCp1252(bytes);
}
