#pragma once
// Download files as the writer makes them, small enough to read in a test.

#include <string>
#include <vector>

struct FixtureReading {
    std::string Text; // "-18.0" or "SUSPEND"
};

// A temperature logger's file: name, serial number, readings every interval
// seconds from 06/15/2009 23:55:00 (shifted by startOffsetDays), with a high
// alarm at -15.0 and a low one at -25.0 (Celsius).
std::string TemperatureFile(const std::string& name, int serial, const std::vector<std::string>& readings,
                            int interval = 600, int startOffsetDays = 0);
