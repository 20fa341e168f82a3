#pragma once
// What the commands that talk to a logger share: one command's worth of link,
// messages, clock and logger object, and the refusal to end a running log
// without being told to.

#include "cli/cli_text.h"
#include "cli/vantrel_tool.h"
#include "logger/clock.h"
#include "logger/logger.h"
#include "logger/system_clock.h"
#include "status_download/saved_log_record.h"
#include "usb/chosen_driver.h"
#include "usb/usb_driver.h"
#include "usb/usb_link.h"

#include <memory>
#include <string>
#include <string_view>

class Clock;

// False (reported) when the simulated logger's state file is damaged: worth
// saying so rather than "no logger found". location: the chosen logger's
// state file, when a rack's logger has been chosen.
bool DeviceUsable(const DeviceChoice& device, ToolContext& context, const std::string& location = {});

// False (reported) when --device sim:PATH names nothing at all.
bool SimulatedLoggerPresent(const DeviceChoice& device, ToolContext& context);

class CLoggerSession {
public:
    CLoggerSession(const DeviceChoice& device, ToolContext& context);

    CLogger Logger;
    CUsbLink& Link() { return link_; }
    Prompter& Messages() { return prompter_; }
    // The line a long transfer shows its steps on; the session's messages end it.
    CProgressLine& Progress() { return progress_; }
    const Clock& Now() const { return *clock_; }
    const DateFormatter& Dates() const { return dates_; }
    // The logger read, as messages name it: "SERIAL (NAME)"; empty before.
    const std::string& Who() const { return who_; }

    // Chooses the logger (once per session) and reads its settings block. With
    // several loggers attached and none chosen on the command line, throws a
    // usage error that lists them; a choice that names no attached logger is
    // reported and gives false.
    bool Read();

    // The battery, sensor and sensor-date warnings that come before stopping,
    // starting, setting up or downloading a logger.
    void Warn();

private:
    bool Choose();

    const DeviceChoice& device_;
    ToolContext& context_;
    CChosenLoggerDriver driver_;
    bool chosen_ = false;
    std::string location_;
    CUsbLink link_;
    CProgressLine progress_;
    CStreamPrompter prompter_;
    std::unique_ptr<Clock> clock_;
    CStrftimeDateFormatter dates_;
    std::string who_;
};

// "SERIAL (NAME)", the serial number nine digits as everywhere.
std::string LoggerWho(const LoggerSettings& settings);
std::string LoggerWho(std::uint32_t serialNumber, std::string_view cp1252Name);

// "logging", or what a started logger waits for.
std::string_view WaitingState(const LoggerSettings& s);

// Stops a logging logger when allowed to; false (reported) otherwise.
bool StopFirst(CLoggerSession& session, ToolContext& context, bool allowed, std::string_view option);

// This user's record of the logs saved, when there is a home to keep it in.
std::unique_ptr<SavedLogRecord> SavedLogs(const ToolContext& context);

// Whether a new log may begin on a stopped logger without losing readings: its
// own "not downloaded" mark is clear, and this computer's record holds what it
// has (a download that read the readings but failed to save them leaves no mark
// in the logger; only the record still knows). Else says why and that the
// --yes option goes on all the same ("Add --yes to <anyway>.").
bool NewLogKeepsReadings(const LoggerSettings& s, ToolContext& context, std::string_view anyway);
