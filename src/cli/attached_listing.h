#pragma once
// The attached loggers as the tool prints them: one line each with index,
// serial number, name, model and state, separated by tabs so that scripts can
// cut them apart (a name may hold blanks), or as JSON.

#include "usb/attached_loggers.h"

#include <ostream>
#include <string>
#include <vector>

// "0\t000012345\tFridge 3\tTemperature\tLogging"; an unusable logger shows
// where it is attached and why it cannot be used instead.
std::string AttachedLoggerLine(const AttachedLogger& logger);

void WriteAttachedLoggers(std::ostream& out, const std::vector<AttachedLogger>& loggers);
void WriteAttachedLoggersJson(std::ostream& out, const std::vector<AttachedLogger>& loggers);
// One JSON object on one line, for a stream of changes.
std::string AttachedLoggerJson(const AttachedLogger& logger);
