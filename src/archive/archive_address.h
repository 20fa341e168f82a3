#pragma once
// Which archive a program uses: --archive on the tool's command line, else the
// VANTREL_ARCHIVE environment variable, else the programs' setting, else the
// SQLite file in the user's data folder. "off" at any of them turns it off.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kArchiveVariable = "VANTREL_ARCHIVE";
inline constexpr std::string_view kArchiveOff = "off";

// Looks up an environment variable (the same shape as the device choice's).
using ArchiveEnvironment = std::function<std::optional<std::string>(const char* name)>;

// $XDG_DATA_HOME/vantrel/archive.sqlite3, else ~/.local/share/vantrel/archive.sqlite3.
// Empty when neither XDG_DATA_HOME nor HOME is set.
std::filesystem::path DefaultArchivePath(const ArchiveEnvironment& environment);

struct ArchiveAddress {
    bool Off = false;
    std::string Address; // for OpenArchive; empty when Off
};

// The first of option, the environment variable and setting that is given and
// not empty; else the default path. False with an error when no address can be
// found (no home folder).
bool ResolveArchiveAddress(const std::optional<std::string>& option, const std::optional<std::string>& setting,
                           const ArchiveEnvironment& environment, ArchiveAddress& address, std::string& error);

// True for "postgresql://..." and "postgres://...".
bool IsPostgresAddress(std::string_view address);

// The address for messages and logs: a URL's password (in the user-info part
// or a password= parameter) is replaced by "***"; a path is left as it is.
std::string MaskArchiveAddress(std::string_view address);
