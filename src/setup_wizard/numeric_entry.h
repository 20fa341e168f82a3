#pragma once
// The plain rules of the wizard's numeric entry field: which typed characters
// it takes, how it writes a value, and how it reads its text back. The Qt field
// and the command-line set-up share them.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr char32_t kBackspace = 8;

// Whether a character typed with the caret at position caret (the start of the
// selection; the end plays no part) into text is taken. The caret counts the
// characters of text; the field holds only the ASCII characters the filter
// lets through, unless something was pasted.
bool AcceptsNumericCharacter(std::string_view text, std::size_t caret, char32_t character, int decimals,
                             bool minusAllowed);

// The value with decimals digits after the point ("%.<decimals>f"), locale-free.
std::string FormatNumericText(double value, int decimals);

// The leading number of text (blanks, an optional sign, digits, an optional
// point and digits); anything after it is ignored and a text without one reads
// as 0.
double ParseNumericText(std::string_view text);

// A numeric field's state as a page holds it.
struct NumericField {
    std::string Text = "0.00"; // what the field shows
    int Decimals = 2;
    bool MinusAllowed = true;
    bool AutoFormat = false;   // reformatted when the focus leaves or enters
    int MaxLength = 0;         // characters the field takes; 0 for no limit

    // Sets the configuration and shows the value formatted.
    void Configure(double value, int decimals, bool minusAllowed, bool autoFormat);
    // The number the text reads as.
    double Value() const { return ParseNumericText(Text); }
    // The text the field shows once the focus has left it.
    std::string FormattedText() const { return FormatNumericText(Value(), Decimals); }
};
