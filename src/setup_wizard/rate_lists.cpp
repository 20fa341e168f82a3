#include "setup_wizard/rate_lists.h"

#include <array>

namespace {

constexpr std::array<RateChoice, 7> kName{{
    {"10 Sec (45 Hrs)", 10},
    {"1 Min (11 Days)", 60},
    {"5 Min (56 Days)", 300},
    {"30 Min (11 Mths)", 1800},
    {"1 Hour (1.8 Yrs)", 3600},
    {"6 Hours (>2 Yrs)", 21600},
    {"12 Hours (>2 Yrs)", 43200},
}};

constexpr std::array<RateChoice, 9> kThermocouple{{
    {"1 Sec (9 Hrs)", 1},
    {"10 Sec (3.5 Days)", 10},
    {"30 Sec (11 Days)", 30},
    {"1 Min (22 Days)", 60},
    {"5 Min (3.5 Mths)", 300},
    {"30 Min (1.8 Yrs)", 1800},
    {"1 Hour (>2 Yrs)", 3600},
    {"6 Hours (>2 Yrs)", 21600},
    {"12 Hours (>2 Yrs)", 43200},
}};

constexpr std::array<RateChoice, 4> kCarbonMonoxide{{
    {"10 Sec (3 Days)", 10},
    {"30 Sec (11 Days)", 30},
    {"1 Min (22 Days)", 60},
    {"5 Min (3 Mths)", 300},
}};

constexpr std::array<RateChoice, 8> kPressure{{
    {"1 Sec (9 Hrs)", 1},
    {"10 Sec (3.7 Days)", 10},
    {"1 Min (22 Days)", 60},
    {"5 Min (3 Mths)", 300},
    {"30 Min (1.8 Yrs)", 1800},
    {"1 Hour (>2 Yrs)", 3600},
    {"6 Hours (>2 Yrs)", 21600},
    {"12 Hours (>2 Yrs)", 43200},
}};

} // namespace

std::span<const RateChoice> NameRateList() { return kName; }
std::span<const RateChoice> TcNameRateList() { return kThermocouple; }
std::span<const RateChoice> CoNameRateList() { return kCarbonMonoxide; }
std::span<const RateChoice> PressureRateList() { return kPressure; }

std::vector<std::string> RateTexts(std::span<const RateChoice> list)
{
    std::vector<std::string> texts;
    for (const RateChoice& r : list)
        texts.emplace_back(r.Text);
    return texts;
}

int RateRowOf(std::span<const RateChoice> list, std::uint16_t seconds, int fallbackRow)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].Seconds == seconds)
            return static_cast<int>(i);
    return fallbackRow;
}

std::uint16_t RateSecondsOf(std::span<const RateChoice> list, int row, std::uint16_t fallbackSeconds)
{
    if (row < 0 || static_cast<std::size_t>(row) >= list.size())
        return fallbackSeconds;
    return list[static_cast<std::size_t>(row)].Seconds;
}
