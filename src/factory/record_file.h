#pragma once
// The calibration record file grows by one line per logger and is never
// rewritten: each line goes on its end in one write. A line that cannot be
// written whole is taken back, so the file stays exactly as it was.

#include <filesystem>
#include <string>
#include <string_view>

struct AppendResult {
    bool Ok = false;
    std::string Error; // why not, for people
};

// Opens path for appending (creating it when missing) and adds text at its end.
AppendResult AppendToFile(const std::filesystem::path& path, std::string_view text);
