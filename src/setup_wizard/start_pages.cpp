#include "setup_wizard/start_pages.h"

void CSetupLCDLogic::Refresh() {}
StepResult CSetupLCDLogic::Next() { return StepResult::Stay(); }
StepResult CSetupLCDLogic::Back() { return StepResult::Stay(); }
void CSetupStorageModeLogic::Refresh() {}
StepResult CSetupStorageModeLogic::Next() { return StepResult::Stay(); }
StepResult CSetupStorageModeLogic::Back() { return StepResult::Stay(); }
CalendarTime StartPickers::Start() const { return {Date.Year, Date.Month, Date.Day, Time.Hour, Time.Minute, Time.Second}; }
StartDelay ComputeStartDelay(const CalendarTime& start, const CalendarTime&, const LocalTimeZone&) { return {0, start}; }
void CSetupStartLogic::Refresh() {}
void CSetupStartLogic::OnClockTick() {}
void CSetupStartLogic::OnPickerChanged() {}
StepResult CSetupStartLogic::Back() { return StepResult::Stay(); }
StepResult CSetupStartLogic::Cancel() { return StepResult::Show(wizard_page::MainMenu); }
StepResult CSetupStartLogic::Finish() { return StepResult::Stay(); }
void CSetupStartLogic::StopClock() {}
void CSetupPushToStartLogic::Refresh() {}
void CSetupPushToStartLogic::OnClockTick() {}
void CSetupPushToStartLogic::OnPickerChanged() {}
void CSetupPushToStartLogic::OnStartChoice(int choice) { StartChoice = choice; }
StepResult CSetupPushToStartLogic::Back() { return StepResult::Stay(); }
StepResult CSetupPushToStartLogic::Cancel() { return StepResult::Show(wizard_page::MainMenu); }
StepResult CSetupPushToStartLogic::Finish() { return StepResult::Stay(); }
void CSetupPushToStartLogic::SetPickersToNow() {}
void CSetupPushToStartLogic::StopClock() {}
