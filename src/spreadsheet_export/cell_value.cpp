#include "spreadsheet_export/cell_value.h"

#include <charconv>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two or four digits at a fixed place.
bool TakeDigits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!IsDigit(text[i]))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// A decimal number as the download file writes one: optional sign, digits with
// an optional point, an optional exponent. Nothing else (no blanks, no "inf").
struct NumberShape {
    bool Valid = false;
    bool HasExponent = false;
    std::size_t IntegerDigits = 0;
    std::size_t Decimals = 0; // digits after the point
    std::size_t SignificantDigits = 0;
};

NumberShape ShapeOf(std::string_view text)
{
    NumberShape shape;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool leading = true;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        ++shape.IntegerDigits;
        leading = leading && text[i] == '0';
        if (!leading)
            ++shape.SignificantDigits;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            ++shape.Decimals;
            leading = leading && text[i] == '0';
            if (!leading)
                ++shape.SignificantDigits;
        }
    }
    if (shape.IntegerDigits + shape.Decimals == 0)
        return shape;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        shape.HasExponent = true;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (i == text.size() || !IsDigit(text[i]))
            return shape;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
    }
    shape.Valid = i == text.size();
    return shape;
}

// A double keeps 15 significant digits; a longer number (an identifier, most
// likely) stays text rather than lose its last digits.
constexpr std::size_t kMaxSignificantDigits = 15;

bool NumberOf(std::string_view text, CellValue& cell)
{
    const NumberShape shape = ShapeOf(text);
    if (!shape.Valid || shape.SignificantDigits > kMaxSignificantDigits)
        return false;
    std::string_view digits = text;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    cell.Type = CellValue::Kind::Number;
    cell.Number = value;
    cell.Width = text.size();
    if (shape.HasExponent)
        return true;
    // The cell shows the number as the file wrote it: its decimals, and the
    // leading zeros of a zero-padded whole number.
    if (shape.Decimals > 0)
        cell.Format = "0." + std::string(shape.Decimals, '0');
    else if (shape.IntegerDigits > 1 && text[text.find_first_of("0123456789")] == '0')
        cell.Format = std::string(shape.IntegerDigits, '0');
    return true;
}

} // namespace

bool ParseMonthFirstDateTime(std::string_view text, CalendarTime& time, bool& hasTimeOfDay)
{
    if (text.size() != 10 && text.size() != 19)
        return false;
    if (text[2] != '/' || text[5] != '/')
        return false;
    CalendarTime t;
    if (!TakeDigits(text, 0, 2, t.Month) || !TakeDigits(text, 3, 2, t.Day) || !TakeDigits(text, 6, 4, t.Year))
        return false;
    if (t.Year < 1900 || !IsValidDate(t.Year, t.Month, t.Day))
        return false;
    hasTimeOfDay = text.size() == 19;
    if (hasTimeOfDay) {
        if (text[10] != ' ' || text[13] != ':' || text[16] != ':')
            return false;
        if (!TakeDigits(text, 11, 2, t.Hour) || !TakeDigits(text, 14, 2, t.Minute) ||
            !TakeDigits(text, 17, 2, t.Second))
            return false;
        if (t.Hour > 23 || t.Minute > 59 || t.Second > 59)
            return false;
    }
    time = t;
    return true;
}

CellValue DataCellValue(std::string_view field)
{
    CellValue cell;
    if (field.empty())
        return cell;
    if (NumberOf(field, cell))
        return cell;
    if (ParseMonthFirstDateTime(field, cell.Time, cell.HasTimeOfDay)) {
        cell.Type = CellValue::Kind::DateTime;
        cell.Format = cell.HasTimeOfDay ? "mm/dd/yyyy hh:mm:ss" : "mm/dd/yyyy";
        cell.Width = field.size();
        return cell;
    }
    cell.Type = CellValue::Kind::Text;
    cell.Text = field;
    cell.Width = field.size();
    return cell;
}
