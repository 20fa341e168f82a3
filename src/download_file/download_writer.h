#pragma once
// Writes one logger's readings as a download file: a header line naming the
// columns, then one CR LF line per reading.

#include <ostream>
#include <string>

class CLogger;
class ReadingBuffer;

struct DownloadWriteResult {
    bool Ok = false;
    std::string Error; // set when Ok is false
    long long LinesWritten = 0;
};

// Writes the whole file to out. Stops with an error, never reading outside the
// buffer, when the settings point at entries the buffer does not have; reports
// a failure when the stream does not take every byte.
DownloadWriteResult WriteDownloadFile(std::ostream& out, const CLogger& logger, const ReadingBuffer& buffer);

// The pressure mode text of the scaled types, from bits 4 and 5 of the unit options.
std::string PressureModeText(int unitOptions);
