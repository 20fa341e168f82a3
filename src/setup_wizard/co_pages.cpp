#include "setup_wizard/co_pages.h"

void CSetupCODisclaimerLogic::Refresh() {}
void CSetupCODisclaimerLogic::OnAgreement(int choice) { Agreement = choice; }
StepResult CSetupCODisclaimerLogic::Next() { return StepResult::Stay(); }
void CSetupCOAlarmsLogic::Refresh() {}
void CSetupCOAlarmsLogic::OnLedEnabled(bool on) { LedEnabled = on; }
StepResult CSetupCOAlarmsLogic::Next() { return StepResult::Stay(); }
StepResult CSetupCOAlarmsLogic::Back() { return StepResult::Stay(); }
int CSetupCOAlarmsLogic::MaximumLevel() const { return 1000; }
