#include "setup_wizard/pressure_page.h"

void CSetupVoltageNameLogic::Refresh() {}
void CSetupVoltageNameLogic::OnZeroAdjust(bool ticked) { ZeroAdjust = ZeroFieldEnabled = ticked; }
StepResult CSetupVoltageNameLogic::Finish() { return StepResult::Stay(); }
