#pragma once
// What the commands that talk to a logger share: one command's worth of link,
// messages, clock and logger object, and the refusal to end a running log
// without being told to.

#include "cli/cli_text.h"
#include "cli/vantrel_tool.h"
#include "logger/clock.h"
#include "logger/logger.h"
#include "logger/system_clock.h"
#include "usb/usb_driver.h"
#include "usb/usb_link.h"

#include <memory>
#include <string_view>

class Clock;

// False (reported) when the simulated logger's state file is damaged: worth
// saying so rather than "no logger found".
bool DeviceUsable(const DeviceChoice& device, ToolContext& context);

class CLoggerSession {
public:
    CLoggerSession(const DeviceChoice& device, ToolContext& context);

    CLogger Logger;
    CUsbLink& Link() { return link_; }
    Prompter& Messages() { return prompter_; }
    const Clock& Now() const { return *clock_; }
    const DateFormatter& Dates() const { return dates_; }

    bool Read();

    // The battery, sensor and sensor-date warnings that come before stopping,
    // starting, setting up or downloading a logger.
    void Warn();

private:
    const DeviceChoice& device_;
    ToolContext& context_;
    std::unique_ptr<UsbDriver> driver_;
    CUsbLink link_;
    CStreamPrompter prompter_;
    std::unique_ptr<Clock> clock_;
    CStrftimeDateFormatter dates_;
};

// "logging", or what a started logger waits for.
std::string_view WaitingState(const LoggerSettings& s);

// Stops a logging logger when allowed to; false (reported) otherwise.
bool StopFirst(CLoggerSession& session, ToolContext& context, bool allowed, std::string_view option);
