#include "setup_wizard/level_lists.h"

#include "logger/number_format.h"

#include <algorithm>
#include <cmath>

double LevelList::ValueOfRow(int row) const { return Top - Step * row; }

int LevelList::RowOfValue(double value) const
{
    if (std::isnan(value) || Count <= 0)
        return 0;
    const double bottom = ValueOfRow(Count - 1);
    const double v = std::clamp(value, bottom, Top);
    // std::round takes halves away from zero.
    const double row = std::round(Top / Step) - std::round(v / Step);
    return std::clamp(static_cast<int>(row), 0, Count - 1);
}

std::vector<std::string> LevelList::RowTexts() const
{
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(Count));
    for (int r = 0; r < Count; ++r)
        rows.push_back(FormatFixed(ValueOfRow(r), Decimals) + " " + std::string(Unit));
    return rows;
}

LevelList TemperatureLevelList(bool fahrenheit)
{
    if (fahrenheit)
        return {189.0, 1.0, 230, 0, "\xB0" "F"};
    return {87.5, 0.5, 256, 1, "\xB0" "C"};
}

LevelList LiteLevelList(bool fahrenheit)
{
    if (fahrenheit)
        return {122.0, 2.0, 55, 0, "\xB0" "F"};
    return {50.0, 1.0, 61, 0, "\xB0" "C"};
}

LevelList HumidityLevelList() { return {100.0, 0.5, 201, 1, "%"}; }
