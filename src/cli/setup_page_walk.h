#pragma once
// vantrel setup's walk through the wizard's pages: the logger type's route,
// driven with the command line's choices as the Qt front end drives it.

#include "cli/setup_options.h"
#include "setup_wizard/wizard_routes.h"
#include "setup_wizard/wizard_session.h"

// Where the walk ended: on the summary page, or on a page that stayed.
struct WalkEnd {
    bool Done = false;
    int Page = wizard_page::MainMenu;
    WizardField Focus = WizardField::None;
};

// Drives the pages of the session's route as the Qt front end does: refresh,
// the handlers that act at once, the fields, then Next or Finish.
WalkEnd WalkSetupPages(CWizardSession& session, const SetupChoices& choices);
