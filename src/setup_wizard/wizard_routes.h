#pragma once
// The routes of the set-up wizard: for each logger type the pages Next leads
// through. Back leads to the page before on the same route and the first page
// has none, so this one table gives both directions.

#include <span>

// The pages of the type's route, from its first page to the summary page. The
// first is FirstSetupPage(typeCode).
std::span<const int> SetupRoute(int typeCode);

// The page after page on the type's route; wizard_page::MainMenu after the
// summary page or for a page not on the route.
int NextSetupPage(int typeCode, int page);

// The page before page on the type's route, or wizard_page::MainMenu when the
// page has no "< Back" (the first page, or a page not on the route).
int PreviousSetupPage(int typeCode, int page);

// Whether page shows an enabled "< Back" button on the type's route.
bool HasBackButton(int typeCode, int page);

// Whether Back saves the page's controls before it leaves (the two list alarm
// pages of temperature and humidity).
bool BackSavesPage(int page);
