#pragma once
// Code page 1252: the 8-bit text of the settings block and of download files.
// Every program converts at its own boundary (widgets, terminal, JSON) through
// this one table.

#include <string>
#include <string_view>

// The character of a byte; the five bytes the code page leaves undefined map to
// the C1 control of the same value, so every byte survives a round trip.
char16_t Cp1252Character(unsigned char byte);
// The byte of a character, or false when the code page has none.
bool Cp1252Byte(char16_t character, char& byte);
std::string Utf8FromCp1252(std::string_view text);
