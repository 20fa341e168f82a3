#pragma once
// The vantrel tool run in-process, as the tests of its commands run it: what it
// printed and returned, with no environment but the variables a test gives it,
// so a test never reads or fills the user's own archive or record of saves.

#include "cli/vantrel_tool.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct ToolResult {
    int Code;
    std::string Out;
    std::string Err;
};

using ToolEnvironment = std::map<std::string, std::string>;

inline ToolResult RunTool(std::vector<std::string> args, const ToolEnvironment& environment = {},
                          bool onTerminal = false)
{
    std::ostringstream out;
    std::ostringstream err;
    ToolContext context{out, err,
                        [&environment](const char* name) -> std::optional<std::string> {
                            const auto found = environment.find(name);
                            return found == environment.end() ? std::nullopt : std::optional(found->second);
                        },
                        onTerminal};
    const int code = RunVantrel(std::move(args), context);
    return {code, out.str(), err.str()};
}

// A file's bytes as they are (empty when it cannot be read).
inline std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
