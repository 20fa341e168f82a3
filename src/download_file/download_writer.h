#pragma once
// Writes one logger's readings as a download file: a header line naming the
// columns, then one CR LF line per reading.

#include "logger/calendar.h"

#include <ostream>
#include <string>

class CLogger;
class ReadingBuffer;

struct DownloadWriteResult {
    bool Ok = false;
    std::string Error; // set when Ok is false
    // Set when the file was written but the user must know something about it
    // (the readings were stamped from the substitute start).
    std::string Warning;
    long long LinesWritten = 0;
};

// Where the time stamps begin when the logger's start fields name no moment
// the file can carry: a date no logger of this family can have been started on
// with a sound clock, so the stamps cannot pass for real ones.
inline constexpr CalendarTime kSubstituteStart{2000, 1, 1, 0, 0, 0};

// Whether the stored start fields, and the first reading's moment worked out
// from them, name a real moment that a download file's stamps can carry (years
// 1970 to 2069, as the logger's two-digit year field and the reader count them).
bool HasValidStartTime(const CLogger& logger);

// Writes the whole file to out. Stops with an error, never reading outside the
// buffer, when the settings point at entries the buffer does not have; reports
// a failure when the stream does not take every byte. A logger without a valid
// start time still gives its readings, stamped from kSubstituteStart, and the
// result carries a warning that says so.
DownloadWriteResult WriteDownloadFile(std::ostream& out, const CLogger& logger, const ReadingBuffer& buffer);

// The pressure mode text of the scaled types, from bits 4 and 5 of the unit options.
std::string PressureModeText(int unitOptions);
