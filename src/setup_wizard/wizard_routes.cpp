#include "setup_wizard/wizard_routes.h"

#include "logger/logger_types.h"
#include "setup_wizard/wizard_session.h"

#include <algorithm>
#include <vector>

namespace {

using namespace wizard_page;

struct Route {
    std::vector<int> Types; // empty: every type not named elsewhere
    std::vector<int> Pages;
};

const std::vector<Route>& Routes()
{
    static const std::vector<Route> routes{
        {{3}, {Name, Alarms, RhAlarms, Start, Summary}},
        {{12}, {Name, Lcd, Alarms, RhAlarms, PushToStart, Summary}},
        {{13}, {Name, StorageMode, Alarms, RhAlarms, Start, Summary}},
        {{8}, {LiteName, LiteAlarms, Start, Summary}},
        {{9, 11}, {CoDisclaimer, CoName, CoAlarms, Start, Summary}},
        {{10}, {TcName, VoltageAlarms, Start, Summary}},
        {{4, 5, 6, 7, 130}, {VoltageName, Summary}},
        {{}, {Name, Alarms, Start, Summary}}, // 1, 2 and codes outside the type table
    };
    return routes;
}

const Route& RouteOf(int typeCode)
{
    for (const Route& r : Routes())
        if (std::ranges::find(r.Types, typeCode) != r.Types.end())
            return r;
    return Routes().back();
}

// Position of page on the route, or -1.
int IndexOf(std::span<const int> route, int page)
{
    const auto it = std::ranges::find(route, page);
    return it == route.end() ? -1 : static_cast<int>(it - route.begin());
}

} // namespace

std::span<const int> SetupRoute(int typeCode)
{
    return RouteOf(typeCode).Pages;
}

int NextSetupPage(int typeCode, int page)
{
    const std::span<const int> route = SetupRoute(typeCode);
    const int i = IndexOf(route, page);
    if (i < 0 || i + 1 >= static_cast<int>(route.size()))
        return MainMenu;
    return route[static_cast<std::size_t>(i + 1)];
}

int PreviousSetupPage(int typeCode, int page)
{
    const std::span<const int> route = SetupRoute(typeCode);
    const int i = IndexOf(route, page);
    // The summary page ends the route: the logger has been started, there is
    // nothing to go back to.
    if (i <= 0 || page == Summary)
        return MainMenu;
    return route[static_cast<std::size_t>(i - 1)];
}

bool HasBackButton(int typeCode, int page) { return PreviousSetupPage(typeCode, page) != MainMenu; }

bool BackSavesPage(int page) { return page == Alarms || page == RhAlarms; }
