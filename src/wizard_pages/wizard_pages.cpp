#include "wizard_pages/wizard_pages.h"

#include "setup_wizard/wizard_session.h"
#include "wizard_pages/alarm_forms.h"
#include "wizard_pages/co_forms.h"
#include "wizard_pages/mode_forms.h"
#include "wizard_pages/name_forms.h"
#include "wizard_pages/pressure_form.h"
#include "wizard_pages/start_forms.h"
#include "wizard_pages/summary_form.h"

CFormPage* CreateWizardPage(int index, CWizardSession& session, PageSwitcher& pages, QWidget* parent)
{
    using namespace wizard_page;
    switch (index) {
    case Name: return new CSetupNameForm(session, pages, parent);
    case Alarms: return new CSetupAlarmsForm(session, pages, parent);
    case Start: return new CSetupStartForm(session, pages, parent);
    case Summary: return new CSetupSummaryForm(pages, parent);
    case RhAlarms: return new CSetupRHAlarmsForm(session, pages, parent);
    case VoltageAlarms: return new CSetupVoltageAlarmsForm(session, pages, parent);
    case LiteName: return new CSetupLiteNameForm(session, pages, parent);
    case LiteAlarms: return new CSetupLiteAlarmsForm(session, pages, parent);
    case VoltageName: return new CSetupVoltageNameForm(session, pages, parent);
    case CoName: return new CSetupCONameForm(session, pages, parent);
    case CoDisclaimer: return new CSetupCODisclaimerForm(session, pages, parent);
    case CoAlarms: return new CSetupCOAlarmsForm(session, pages, parent);
    case TcName: return new CSetupTCNameForm(session, pages, parent);
    case Lcd: return new CSetupLCDForm(session, pages, parent);
    case PushToStart: return new CSetupPushToStartForm(session, pages, parent);
    case StorageMode: return new CSetupStorageModeForm(session, pages, parent);
    default: return nullptr;
    }
}
