#include "setup_wizard/start_pages.h"

#include "logger/calendar.h"
#include "logger/logger.h"
#include "logger/messages.h"
#include "logger/prompter.h"
#include "setup_wizard/page_support.h"
#include "setup_wizard/wizard_routes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr std::int64_t kDaySeconds = 86400;
// The logger keeps the start year modulo 100 and it reads back as 1970 to 2069:
// a later start would come back from the logger a century early.
constexpr int kLastStartYear = 2069;

CalendarTime DateOf(const CalendarTime& t) { return {t.Year, t.Month, t.Day, 0, 0, 0}; }

// Sets both pickers to now and keeps the date picker from offering earlier days.
void SetPickersToNow(StartPickers& pickers, const CalendarTime& now)
{
    pickers.EarliestDate = DateOf(now);
    pickers.Date = DateOf(now);
    pickers.Time = now;
}

// The offsets in effect a day before and a day after a wall-clock time: one of
// them is the offset before any change near it, the other the one after.
std::pair<int, int> OffsetsAround(std::int64_t wall, const LocalTimeZone& zone)
{
    return {zone.OffsetAt(wall - kDaySeconds), zone.OffsetAt(wall + kDaySeconds)};
}

// The instants at which the wall clock shows wall, earliest first: none in a
// gap, two in a repeated hour.
std::vector<std::int64_t> InstantsOf(std::int64_t wall, const LocalTimeZone& zone)
{
    const auto [before, after] = OffsetsAround(wall, zone);
    std::vector<std::int64_t> instants;
    for (const int offset : {before, after}) {
        const std::int64_t instant = wall - offset;
        if (zone.OffsetAt(instant) == offset)
            instants.push_back(instant);
    }
    std::ranges::sort(instants);
    instants.erase(std::unique(instants.begin(), instants.end()), instants.end());
    return instants;
}

// A wall time the clock skips is taken with the offset before the change, so
// it lies as far after the change as it lies after the last time shown before it.
std::int64_t SkippedInstant(std::int64_t wall, const LocalTimeZone& zone) { return wall - OffsetsAround(wall, zone).first; }

// The instant of now, a wall-clock time of zone: in a repeated hour the pass
// the computer's clock is in.
std::int64_t NowInstant(const CalendarTime& now, const LocalTimeZone& zone)
{
    const std::int64_t nowWall = ToWallSeconds(now);
    const std::vector<std::int64_t> nowInstants = InstantsOf(nowWall, zone);
    std::int64_t nowInstant = nowInstants.empty() ? SkippedInstant(nowWall, zone) : nowInstants.front();
    for (const std::int64_t instant : nowInstants)
        if (zone.OffsetAt(instant) == zone.OffsetNow())
            nowInstant = instant;
    return nowInstant;
}

enum class StartCheck { Accepted, InThePast, BeyondLastYear };

struct CheckedStart {
    StartCheck Check = StartCheck::Accepted;
    std::uint32_t Delay = 0;
    CalendarTime WallStart;
};

// A delay of -1 second means the pickers showed the clock a moment ago.
CheckedStart CheckStart(const CalendarTime& start, const CalendarTime& now, const LocalTimeZone& zone)
{
    const StartDelay d = ComputeStartDelay(start, now, zone);
    CheckedStart result;
    result.WallStart = d.WallStart;
    if (d.Seconds < -1)
        result.Check = StartCheck::InThePast;
    else if (d.WallStart.Year > kLastStartYear)
        result.Check = StartCheck::BeyondLastYear;
    else
        result.Delay = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(d.Seconds, 0, std::numeric_limits<std::uint32_t>::max()));
    return result;
}

StepResult CommitStart(CWizardSession& session, int page, const CalendarTime& start, bool pushButton)
{
    const CheckedStart checked = CheckStart(start, session.Now(), session.Zone());
    if (checked.Check == StartCheck::InThePast) {
        session.Messages().Show(msg::StartTimeInPast);
        return StepResult::Stay();
    }
    if (checked.Check == StartCheck::BeyondLastYear) {
        session.Messages().Show(msg::StartYearBeyondLogger);
        return StepResult::Stay();
    }
    if (!CommitSettings(session, checked.WallStart, checked.Delay, pushButton))
        return StepResult::Stay();
    return StepResult::Show(NextSetupPage(session.TypeCode(), page));
}

} // namespace

CalendarTime StartPickers::Start() const { return {Date.Year, Date.Month, Date.Day, Time.Hour, Time.Minute, Time.Second}; }

StartDelay ComputeStartDelay(const CalendarTime& start, const CalendarTime& now, const LocalTimeZone& zone)
{
    const std::int64_t nowInstant = NowInstant(now, zone);
    const std::int64_t startWall = ToWallSeconds(start);
    const std::vector<std::int64_t> startInstants = InstantsOf(startWall, zone);
    StartDelay result;
    if (startInstants.empty()) {
        const std::int64_t instant = SkippedInstant(startWall, zone);
        result.Seconds = instant - nowInstant;
        result.WallStart = FromWallSeconds(instant + zone.OffsetAt(instant));
        return result;
    }
    std::int64_t instant = startInstants.back();
    for (const std::int64_t candidate : startInstants) {
        if (candidate - nowInstant >= -1) {
            instant = candidate;
            break;
        }
    }
    result.Seconds = instant - nowInstant;
    result.WallStart = start;
    return result;
}

std::optional<CalendarTime> StartTimeAfter(const CalendarTime& now, std::int64_t seconds, const LocalTimeZone& zone)
{
    const std::int64_t instant = NowInstant(now, zone) + seconds;
    const CalendarTime wall = FromWallSeconds(instant + zone.OffsetAt(instant));
    if (ComputeStartDelay(wall, now, zone).Seconds != seconds)
        return std::nullopt;
    return wall;
}

void CSetupLCDLogic::Refresh()
{
    const LoggerSettings& s = session_.Settings();
    if (!s.HasMode(mode_flag::DisplayOn))
        Display = 0;
    else
        Display = s.HasMode(mode_flag::DisplayTimed) ? 1 : 2;
    Storage = s.HasMode(mode_flag::OverwriteWhenFull) ? 1 : 0;
}

StepResult CSetupLCDLogic::Next()
{
    LoggerSettings& s = session_.Settings();
    std::uint8_t mode = s.ModeFlags() & static_cast<std::uint8_t>(~(mode_flag::DisplayOn | mode_flag::DisplayTimed));
    if (Display == 1)
        mode |= mode_flag::DisplayOn | mode_flag::DisplayTimed;
    else if (Display == 2)
        mode |= mode_flag::DisplayOn;
    s.SetModeFlags(mode);
    s.SetOverwriteWhenFull(Storage == 1);
    return StepResult::Show(NextSetupPage(session_.TypeCode(), wizard_page::Lcd));
}

StepResult CSetupLCDLogic::Back() { return StepResult::Show(PreviousSetupPage(session_.TypeCode(), wizard_page::Lcd)); }

void CSetupStorageModeLogic::Refresh() { Storage = session_.Settings().HasMode(mode_flag::OverwriteWhenFull) ? 1 : 0; }

StepResult CSetupStorageModeLogic::Next()
{
    session_.Settings().SetOverwriteWhenFull(Storage == 1);
    return StepResult::Show(NextSetupPage(session_.TypeCode(), wizard_page::StorageMode));
}

StepResult CSetupStorageModeLogic::Back()
{
    return StepResult::Show(PreviousSetupPage(session_.TypeCode(), wizard_page::StorageMode));
}

void CStartPageLogic::OnClockTick()
{
    if (ClockRunning)
        SetPickersToNow(Pickers, session_.Now());
}

void CStartPageLogic::StopClock()
{
    ClockRunning = false;
    clockFlag_ = false;
}

StepResult CStartPageLogic::Back()
{
    StopClock();
    return StepResult::Show(PreviousSetupPage(session_.TypeCode(), page_));
}

StepResult CStartPageLogic::Cancel()
{
    StopClock();
    return StepResult::Show(wizard_page::MainMenu);
}

void CSetupStartLogic::Refresh()
{
    const CalendarTime now = session_.Now();
    Pickers.EarliestDate = DateOf(now);
    // The date picker keeps a later day the user chose; an earlier one gives
    // way to today.
    if (DateOf(Pickers.Date) < Pickers.EarliestDate)
        Pickers.Date = Pickers.EarliestDate;
    Pickers.Time = now;
    ClockRunning = clockFlag_;
}

void CSetupStartLogic::OnPickerChanged() { StopClock(); }

StepResult CSetupStartLogic::Finish()
{
    StopClock();
    return CommitStart(session_, page_, Pickers.Start(), false);
}

void CSetupPushToStartLogic::SetPickersToNow() { ::SetPickersToNow(Pickers, session_.Now()); }

void CSetupPushToStartLogic::Refresh()
{
    // The disabled pickers of a push-button start show now too, not the
    // picker's own first date.
    const bool pushButton = session_.Settings().HasMode(mode_flag::PushButtonStart);
    StartChoice = pushButton ? kPushButton : kImmediate;
    PickersEnabled = !pushButton;
    if (pushButton)
        StopClock();
    SetPickersToNow();
    ClockRunning = clockFlag_;
}

void CSetupPushToStartLogic::OnPickerChanged()
{
    StopClock();
    StartChoice = kDelayed;
}

void CSetupPushToStartLogic::OnStartChoice(int choice)
{
    StartChoice = choice;
    if (choice == kPushButton) {
        // The pickers keep what they show.
        PickersEnabled = false;
        StopClock();
    } else if (choice == kDelayed) {
        PickersEnabled = true;
        StopClock();
        SetPickersToNow();
    } else if (!clockFlag_) {
        PickersEnabled = true;
        SetPickersToNow();
        clockFlag_ = true;
        ClockRunning = true;
    }
}

StepResult CSetupPushToStartLogic::Finish()
{
    StopClock();
    const CalendarTime start = StartChoice == kDelayed ? Pickers.Start() : session_.Now();
    return CommitStart(session_, page_, start, StartChoice == kPushButton);
}
