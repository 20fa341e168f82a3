#pragma once
// The fixed lists of alarm levels of the list alarm pages: one row per step from
// the top value down to the bottom value.

#include <string>
#include <string_view>
#include <vector>

struct LevelList {
    double Top = 0;
    double Step = 1;
    int Count = 0;
    int Decimals = 0;
    std::string_view Unit; // code page 1252, after a blank ("\xB0" "C", "%")

    double ValueOfRow(int row) const;
    // The row nearest to value once value is limited to the list's range;
    // halves away from zero.
    int RowOfValue(double value) const;
    std::vector<std::string> RowTexts() const;
};

LevelList TemperatureLevelList(bool fahrenheit); // CSetupAlarmsForm
LevelList LiteLevelList(bool fahrenheit);        // CSetupLiteAlarmsForm
LevelList HumidityLevelList();                   // CSetupRHAlarmsForm
