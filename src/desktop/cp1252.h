#pragma once
// Texts of the settings block and of download files are code page 1252 bytes;
// widgets show QStrings. Convert here, at the widget boundary, and nowhere else.

#include <QString>

#include <string>
#include <string_view>

// Every byte has a character; the five bytes code page 1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) come through as the control characters of the
// same value, so that a round trip keeps them.
QString FromCp1252(std::string_view bytes);

// Characters the code page cannot hold become '?', and spaces it has no
// byte for a plain blank.
std::string ToCp1252(const QString& text);

// Texts handed to the Prompter come from two places: the message table and the
// core (code page 1252) and paths and locale texts of this computer (UTF-8).
// Well-formed UTF-8 is read as UTF-8, anything else as code page 1252; a code
// page 1252 text with bytes above 0x7F is practically never well-formed UTF-8.
QString FromMessageText(std::string_view bytes);
