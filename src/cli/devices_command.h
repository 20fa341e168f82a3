#pragma once
// vantrel devices: the attached loggers, once or as they come and go.

#include "cli/vantrel_tool.h"
#include "usb/logger_watcher.h"

#include <functional>

// Prints a line for each logger that arrives or leaves ("arrived" or "left",
// a tab, then the logger's line, or one JSON object per line), flushing each,
// and waits between steps through waitForNext until it returns false.
void WatchDevices(CLoggerWatcher& watcher, bool json, ToolContext& context, const std::function<bool()>& waitForNext);
