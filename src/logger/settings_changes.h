#pragma once
// What a set-up changed, in words: the fields a user chooses (name, scale,
// interval, alarm levels and holds, display, when full, start mode and time,
// the carbon monoxide warning and the pressure scaling) compared between the
// block a logger held and the block written to it. Values are shown in the
// logger's own units and formats, never in the computer's locale, so the same
// two blocks always give the same lines wherever they are compared.

#include "logger/logger_settings.h"

#include <string>
#include <vector>

// One line a changed field, "Label: before -> after" (UTF-8), in a fixed order.
// Fields the logger type does not use are left out; equal blocks give none.
std::vector<std::string> DescribeSettingsChanges(const LoggerSettings& before, const LoggerSettings& after);

// The sample interval as people say it: "10 Seconds", "1 Minute", "6 Hours".
std::string SampleIntervalWords(int seconds);
