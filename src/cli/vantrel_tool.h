#pragma once
// The vantrel command-line tool as a function, so tests run it in-process.

#include "usb/device_choice.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // reported on stderr
inline constexpr int kExitUsage = 2;

struct ToolContext {
    std::ostream& Out;
    std::ostream& Err;
    EnvironmentLookup Environment = ProcessEnvironment;
    bool ErrIsTerminal = false; // progress of long work is shown only on a terminal
    std::optional<std::string> ArchiveOption = std::nullopt; // --archive, wherever it stood on the command line
    std::istream* In = nullptr; // what a file named "-" is read from
};

// args: the words after the program name.
int RunVantrel(std::vector<std::string> args, ToolContext& context);
