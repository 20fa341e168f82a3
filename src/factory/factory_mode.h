#pragma once
// How the factory reaches its functions: VantrelUSB --factory, or the
// environment variable VANTREL_FACTORY=1. Without either the program shows
// nothing of them.

#include "usb/device_choice.h"

#include <string>
#include <vector>

inline constexpr const char* kFactoryOption = "--factory";
inline constexpr const char* kFactoryVariable = "VANTREL_FACTORY";

// Removes --factory from args; true when it was there or the variable is 1.
bool TakeFactoryOption(std::vector<std::string>& args, const EnvironmentLookup& environment = ProcessEnvironment);
