#pragma once
// What one field of a download file becomes in the worksheet, as a spreadsheet's
// comma-separated import types it: numbers as numbers, month-first dates and
// time stamps as date-time values, everything else as text. Text is never read
// as a formula.

#include "logger/calendar.h"

#include <string>
#include <string_view>

struct CellValue {
    enum class Kind { Blank, Number, DateTime, Text };
    Kind Type = Kind::Blank;
    double Number = 0;
    CalendarTime Time;
    bool HasTimeOfDay = false; // a time stamp rather than a date alone
    // Number format of a number ("0.0" keeps the file's one decimal, "000000042"
    // keeps a serial number's zeros); empty for the general format.
    std::string Format;
    // The field as written, for Text.
    std::string_view Text;
    // Characters the cell shows, to size its column.
    std::size_t Width = 0;
};

// A field of a data line. The text must outlive the value.
CellValue DataCellValue(std::string_view field);

// "MM/DD/YYYY HH:MM:SS" or "MM/DD/YYYY", exactly so, naming a real day from
// 1900 on (the first day a spreadsheet date can hold).
bool ParseMonthFirstDateTime(std::string_view text, CalendarTime& time, bool& hasTimeOfDay);
