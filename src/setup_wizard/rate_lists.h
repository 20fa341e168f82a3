#pragma once
// The sample-rate lists of the name pages: each row's text and interval.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct RateChoice {
    std::string_view Text;
    std::uint16_t Seconds;
};

std::span<const RateChoice> NameRateList();     // CSetupNameForm
std::span<const RateChoice> TcNameRateList();   // CSetupTCNameForm
std::span<const RateChoice> CoNameRateList();   // CSetupCONameForm
std::span<const RateChoice> PressureRateList(); // CSetupVoltageNameForm

std::vector<std::string> RateTexts(std::span<const RateChoice> list);
// The row whose interval is seconds, or fallbackRow when none is.
int RateRowOf(std::span<const RateChoice> list, std::uint16_t seconds, int fallbackRow);
// The interval of row, or fallbackSeconds with no row (or one outside the list).
std::uint16_t RateSecondsOf(std::span<const RateChoice> list, int row, std::uint16_t fallbackSeconds);
