#pragma once
// Logger names compared without regard to case, alike on every store. A
// logger's name is code page 1252 text, so folding the letters of that
// repertoire (A to Z, the Latin-1 letters from À to Þ, Š, Œ, Ž and Ÿ) serves
// every name there is; the program does it rather than a database, whose
// lower() knows ASCII only (SQLite) or depends on the server's locale.

#include <cstddef>
#include <string>
#include <string_view>

// The longest text a name is searched for: far beyond any name, short enough
// to cost nothing.
inline constexpr std::size_t kMaxNamePatternCharacters = 256;

// The UTF-8 text with each upper-case letter of code page 1252 in lower case;
// every other character, and any byte that is not UTF-8, stays as it is.
std::string FoldedName(std::string_view utf8);

// The characters of a UTF-8 text (a byte that is not UTF-8 counts as one).
std::size_t NameLength(std::string_view utf8);

// True when pattern occurs within name, case ignored as FoldedName ignores it
// (an empty pattern is within every name).
bool NameContains(std::string_view name, std::string_view pattern);
