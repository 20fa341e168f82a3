#pragma once
// Text from outside the program (a logger's name, a file's path, a reviewer's
// comment) made safe to show: on a terminal, where a control character could
// be obeyed, and in a report, where a line feed could make one entry look like
// two. The tool's listings and the graph program's reports escape the same way.

#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 sequence at text[at], 1 to 4; 0 when the byte there
// begins none (a stray continuation byte, a sequence cut short, an overlong
// form, a surrogate, a code point beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// The characters a UTF-8 text shows: its bytes but those that continue a
// sequence. For laying text out in columns.
std::size_t Utf8CharacterCount(std::string_view utf8);

// Control characters written out (\n, \t, \r, \x1b, \u009b), a backslash
// doubled, bytes that are not UTF-8 as \xNN; everything else as it is.
std::string EscapedText(std::string_view text);
