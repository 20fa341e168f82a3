#pragma once
// Small hand-made downloads of one logger, and an archive in memory that
// holds them, for the history's tests.

#include "archive/archive.h"
#include "logger/calendar.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One log's download file as the writer makes it: a temperature logger with a
// high and a low alarm, readings every Interval seconds from Start.
struct LogShape {
    std::string Name = "Fridge";
    int Serial = 42;
    CalendarTime Start{2026, 6, 1, 9, 0, 0};
    int Interval = 600;
    long Count = 10;
    long Skip = 0; // readings of the log before the file's first (a wrapped memory)
    std::string High = "8.0";
    std::string Low = "2.0";
    // The reading text of reading i of the log (counted from the log's start).
    std::function<std::string(long)> Value;
    bool LineFeedOnly = false; // as an earlier program wrote it: the same readings, other bytes
};
std::string MakeLog(const LogShape& shape);
// The default readings: 4.0, 4.1, ... 4.9, 4.0, ...
std::string DefaultValue(long i);

// An SQLite archive in a folder of its own, removed with it.
class CTestArchive {
public:
    CTestArchive();
    ~CTestArchive();
    CTestArchive(const CTestArchive&) = delete;
    CTestArchive& operator=(const CTestArchive&) = delete;

    Archive& Get() { return *archive_; }
    const std::string& Address() const { return address_; }
    const std::string& Folder() const { return folder_; }
    std::int64_t AddFile(const std::string& fileName, const std::string& bytes);
    // Bytes the reader refuses, filed under a serial number as a program with
    // another reader might have filed them.
    std::int64_t AddUndecodable(const std::string& fileName, const std::string& serial, const std::string& bytes);
    // Files an event of the logger, recorded at localTime ("2026-06-01T10:00:00+02:00")
    // by "anna" on "lab-pc" with "Vantrel USB 5.01".
    std::int64_t AddEvent(const std::string& kind, const std::string& serial, const std::string& localTime,
                          std::vector<std::string> changes = {});
    // Gives entry id the stored bytes of entry from: its SHA-256 no longer matches.
    void Damage(std::int64_t id, std::int64_t from);

private:
    std::string folder_;
    std::string address_;
    std::unique_ptr<Archive> archive_;
};
