#pragma once
// The set-up wizard's pages for the configuration program's page table.

#include "desktop/form_page.h"

class CWizardSession;

// The page of a wizard slot this library builds, or null for a slot it does
// not hold.
CFormPage* CreateWizardPage(int index, CWizardSession& session, PageSwitcher& pages, QWidget* parent);
