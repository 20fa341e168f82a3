#pragma once
// vantrel setup's options: one per choice a page of the set-up wizard offers,
// taken from the command line and held against the logger type's route
// before anything is shown or written; and the sample intervals the set-up
// offers, which `vantrel start --interval` takes too.

#include "cli/command_line.h"
#include "logger/calendar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A level given on the command line, or "off".
struct LevelChoice {
    bool On = false;
    std::string Text; // the number as given, when On
};

struct StartChoice {
    enum class Kind { Now, Button, At, Delay };
    Kind How = Kind::Now;
    CalendarTime At;
    std::int64_t Delay = 0;
    std::string DelayText; // as given, for messages
};

// One member per choice a page offers; empty keeps what the page shows when it
// is refreshed, which is what the logger holds.
struct SetupChoices {
    std::optional<std::string> Name; // code page 1252
    std::optional<int> Scale;
    std::optional<std::uint16_t> Interval;
    std::optional<LevelChoice> High, Low, RhHigh, RhLow;
    std::optional<bool> HighHold, LowHold, RhHighHold, RhLowHold;
    std::optional<int> Thermocouple;
    std::optional<bool> Leds;
    std::optional<int> Display;
    std::optional<int> WhenFull;
    std::optional<int> Units;
    std::optional<int> Range;
    std::optional<LevelChoice> Zero;
    std::optional<std::string> CoLevel;
    std::optional<bool> CoLed, CoHold, Sounder;
    std::optional<StartChoice> Start;
    bool AcceptNotice = false;
    bool Yes = false;
};

// Takes the set-up's options from args; a bad value is a usage error.
SetupChoices ParseSetupChoices(CCommandArguments& args);
// A choice the type's route has no page for is a usage error.
void CheckChoicesFitType(const SetupChoices& c, int type);

// text as a finite number; none when it is not one.
std::optional<double> FiniteNumber(std::string_view text);

// The sample intervals (seconds) the set-up wizard offers a logger of this
// type, which `vantrel start --interval` takes too; a logger whose rate is fixed
// offers that one. The text lists them for a message.
std::vector<std::uint16_t> OfferedIntervals(int type);
std::string OfferedIntervalsText(int type);
// Every interval some logger's set-up offers, in order.
std::vector<std::uint16_t> AnyOfferedIntervals();
std::string IntervalsText(const std::vector<std::uint16_t>& seconds);
