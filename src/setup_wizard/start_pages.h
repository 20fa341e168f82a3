#pragma once
// The display and storage pages, the two start pages that commit the settings
// block to the logger, and the summary page.

#include "setup_wizard/wizard_session.h"

#include <optional>
#include <string>

// Type 12: display mode and behaviour when full.
class CSetupLCDLogic {
public:
    explicit CSetupLCDLogic(CWizardSession& session) : session_(session) {}

    int Display = 0; // 0 "LCD Off", 1 on for 30 seconds after a button press, 2 always on
    int Storage = 0; // 0 stop when full, 1 overwrite the oldest readings

    void Refresh();
    StepResult Next();
    StepResult Back(); // nothing saved

private:
    CWizardSession& session_;
};

// Type 13: behaviour when full.
class CSetupStorageModeLogic {
public:
    explicit CSetupStorageModeLogic(CWizardSession& session) : session_(session) {}

    int Storage = 0;

    void Refresh();
    StepResult Next();
    StepResult Back(); // nothing saved

private:
    CWizardSession& session_;
};

// The two pickers of a start page: the time picker's hour, minute and second
// and the date picker's year, month and day; the date picker offers nothing
// before EarliestDate.
struct StartPickers {
    CalendarTime Time;
    CalendarTime Date;
    CalendarTime EarliestDate;
    // The date of Date with the time of Time.
    CalendarTime Start() const;
};

// What a start time means as a delay from now on the local wall clock.
struct StartDelay {
    std::int64_t Seconds = 0;  // from now until the start
    CalendarTime WallStart;    // the wall-clock time at which logging begins
};

// The delay from now until start, both wall-clock times of zone, in seconds
// that really pass: a daylight-saving change in between is counted. A start
// time the clock skips (spring) begins when the clock would have shown it
// without the change and WallStart shows the time the clock then reads; a
// start time the clock shows twice (autumn) is the first of the two that is not
// already past.
StartDelay ComputeStartDelay(const CalendarTime& start, const CalendarTime& now, const LocalTimeZone& zone);

// The start time to set on the pickers for a start the given seconds after
// now, counted as they really pass: a daylight-saving change in between moves
// the wall-clock time, not the delay. None when that start falls in the second
// pass of a repeated hour, which the pickers cannot name: ComputeStartDelay
// takes such a time as its first pass, an hour early.
std::optional<CalendarTime> StartTimeAfter(const CalendarTime& now, std::int64_t seconds, const LocalTimeZone& zone);

// What both start pages share: the pickers, the clock that keeps them on now
// while the page's clock flag of the session is set, and the ways out that
// stop that clock.
class CStartPageLogic {
public:
    StartPickers Pickers;
    bool ClockRunning = false; // the 500 ms clock that keeps the pickers on now

    void OnClockTick();
    StepResult Back();
    StepResult Cancel();

protected:
    // clockFlag is the session's flag of this page, page its page index.
    CStartPageLogic(CWizardSession& session, bool& clockFlag, int page)
        : session_(session), clockFlag_(clockFlag), page_(page)
    {
    }

    void StopClock();

    CWizardSession& session_;
    bool& clockFlag_;
    const int page_;
};

// All types whose route ends with it: immediate or delayed start.
class CSetupStartLogic : public CStartPageLogic {
public:
    explicit CSetupStartLogic(CWizardSession& session)
        : CStartPageLogic(session, session.StartClockFlag, wizard_page::Start)
    {
    }

    void Refresh();
    // The user changed either picker: the clock stops so the choice stays.
    void OnPickerChanged();
    // Commits through StartLogger.
    StepResult Finish();
};

// Type 12: immediate, push-button or delayed start.
class CSetupPushToStartLogic : public CStartPageLogic {
public:
    explicit CSetupPushToStartLogic(CWizardSession& session)
        : CStartPageLogic(session, session.StartModeClockFlag, wizard_page::PushToStart)
    {
    }

    static constexpr int kImmediate = 0;
    static constexpr int kPushButton = 1;
    static constexpr int kDelayed = 2;

    int StartChoice = kImmediate;
    bool PickersEnabled = true;

    void Refresh();
    void OnPickerChanged();
    void OnStartChoice(int choice);
    StepResult Finish();

private:
    void SetPickersToNow();
};

// The closing page.
class CSetupSummaryLogic {
public:
    std::string Label = "KALMOR";

    void Refresh() { Label = "KALMOR"; }
    StepResult Ok() const { return StepResult::Show(wizard_page::MainMenu); }
};
