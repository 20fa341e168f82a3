#pragma once
// What every page of the set-up wizard shares during one run of a program: the
// logger object, the link, the prompter for messages, the clock and its time
// zone, and the two clock flags that tell the start pages to follow the clock.
//
// How a page front end (the Qt pages, the command-line set-up) drives a page:
//  - Each page has one logic class (CSetupNameLogic for the page CSetupNameForm,
//    ...), made once with the session and kept for the whole run. Its public
//    fields mirror the page's controls. Texts are code page 1252 bytes, as the
//    settings block keeps them.
//  - After every page switch the front end calls Refresh() on the page it shows
//    (the start pages read the clock there), then loads its controls from the
//    fields.
//  - A control that acts at once (an enable box, "Disable LEDs", the LED box, the
//    agreement and start radio buttons, "Zero Adjust", a picker change, the
//    clock tick) calls its On...() handler with the new state, then reloads the
//    controls from the fields.
//  - A button first copies the controls into the fields, then calls Next(),
//    Finish() or Back(). The result names the page to show, or says to stay and
//    which field gets the focus; on a stay the front end reloads its controls
//    from the fields, as the logic may have corrected one (a level set to 50, a
//    typed level put back into range). Messages have already been shown through
//    the session's prompter by then.
//  - Cancel() (or, on pages without one, showing wizard_page::MainMenu) leaves
//    the wizard without writing anything to the logger.
//  - The start pages expose ClockRunning: while it is true the front end calls
//    OnClockTick() every 500 ms.

#include "logger/calendar.h"
#include "logger/logger_settings.h"

#include <cstdint>
#include <functional>
#include <optional>

class CLogger;
class CUsbLink;
class Clock;
class LoggerSettings;
class Prompter;

// Page table indices of the configuration program.
namespace wizard_page {
inline constexpr int MainMenu = 0;
inline constexpr int Name = 1;
inline constexpr int Alarms = 2;
inline constexpr int Start = 3;
inline constexpr int Summary = 4;
inline constexpr int RhAlarms = 7;
inline constexpr int VoltageName = 8;
inline constexpr int VoltageAlarms = 10;
inline constexpr int LiteName = 11;
inline constexpr int LiteAlarms = 12;
inline constexpr int CoName = 13;
inline constexpr int CoDisclaimer = 14;
inline constexpr int CoAlarms = 15;
inline constexpr int TcName = 16;
inline constexpr int Lcd = 17;
inline constexpr int PushToStart = 18;
inline constexpr int StorageMode = 19;
} // namespace wizard_page

// The controls a page can send the focus to when it stays.
enum class WizardField {
    None,
    Name,
    HighAlarm,    // the high level list or field (temperature, humidity, thermocouple)
    LowAlarm,
    ZeroAdjust,
    WarningLevel, // the carbon monoxide warning level
    Sounder,
    Agreement,
};

// Where a button leads: a page of the table, or stay with the focus on a field.
struct StepResult {
    static constexpr int kStay = -1;
    int Page = kStay;
    WizardField Focus = WizardField::None;

    static StepResult Show(int page) { return {page, WizardField::None}; }
    static StepResult Stay(WizardField focus = WizardField::None) { return {kStay, focus}; }
    bool Stays() const { return Page == kStay; }
    bool operator==(const StepResult&) const = default;
};

// The rules of the local wall clock: the computer's time zone with its
// daylight-saving changes, or none at all for a clock without them (the
// simulated logger's). A start time is turned into a delay through them.
class LocalTimeZone {
public:
    virtual ~LocalTimeZone() = default;
    // Seconds east of UTC at the instant (seconds since 1970-01-01 00:00 UTC).
    virtual int OffsetAt(std::int64_t instant) const = 0;
    // The offset in effect now: tells the two passes of a repeated hour apart.
    virtual int OffsetNow() const = 0;
};

// The C library's local time zone (TZ).
class CSystemTimeZone final : public LocalTimeZone {
public:
    int OffsetAt(std::int64_t instant) const override;
    int OffsetNow() const override;
};

// A wall clock that never changes: every local time exists once.
class CNoDaylightSaving final : public LocalTimeZone {
public:
    int OffsetAt(std::int64_t) const override { return 0; }
    int OffsetNow() const override { return 0; }
};

class CWizardSession {
public:
    // The zone must fit the clock: the computer's clock with CSystemTimeZone,
    // the simulated logger's clock with CNoDaylightSaving.
    CWizardSession(CLogger& logger, CUsbLink& link, Prompter& prompter, const Clock& clock,
                   const LocalTimeZone& zone);
    CWizardSession(const CWizardSession&) = delete;
    CWizardSession& operator=(const CWizardSession&) = delete;

    CLogger& Logger() { return logger_; }
    const CLogger& Logger() const { return logger_; }
    LoggerSettings& Settings();
    const LoggerSettings& Settings() const;
    int TypeCode() const;
    CUsbLink& Link() { return link_; }
    Prompter& Messages() { return prompter_; }
    const Clock& TimeSource() const { return clock_; }
    const LocalTimeZone& Zone() const { return zone_; }
    // The local time now, to the second.
    CalendarTime Now() const;

    // Set by the pages before a start page, cleared by any change of a picker,
    // Back, Cancel and Finish of that start page.
    bool StartClockFlag = false;     // CSetupStartForm
    bool StartModeClockFlag = false; // CSetupPushToStartForm

    // The block as the logger held it when this set-up began: the program
    // notes it as it enters the wizard, so that the record of the set-up can
    // say what changed.
    void NoteBegin(const LoggerSettings& settings) { begun_ = settings; }
    const std::optional<LoggerSettings>& Begun() const { return begun_; }
    // Told of each set-up the logger accepted, after the write, with the block
    // written; none: nobody is told.
    std::function<void(const CWizardSession& session, const LoggerSettings& written)> Committed;

private:
    std::optional<LoggerSettings> begun_;
    CLogger& logger_;
    CUsbLink& link_;
    Prompter& prompter_;
    const Clock& clock_;
    const LocalTimeZone& zone_;
};
