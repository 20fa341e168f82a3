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

// The value when it is there and not empty: an empty option, variable or
// setting names no archive, as if it were not there.
std::optional<std::string> GivenValue(const std::optional<std::string>& value);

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

// True for "postgresql://..." and "postgres://..." (the scheme in any case).
bool IsPostgresAddress(std::string_view address);

enum class ArchiveStore { Sqlite, Postgres };

// Which store an address names and what to open: for PostgreSQL the URL for
// the client library (the scheme in lower case, which is all it takes), for
// SQLite the file's path ("sqlite:PATH" or any other text). A text that looks
// like a URL of another kind, a URL with blanks before it or a key=value
// connection string is no file name: false with an error that says so, and
// nothing is made of it.
bool ParseArchiveAddress(std::string_view address, ArchiveStore& store, std::string& target, std::string& error);

// The address for messages and logs: a URL's password (in the user-info part
// or a password= parameter, also one spelled with percent signs) and a
// connection string's password are replaced by "***"; a path is left as it is.
std::string MaskArchiveAddress(std::string_view address);

// A text that may repeat the address, such as a database library's error
// message, with the address masked and its password replaced by "***" in
// every spelling it was given: as written, or with its percent-encoding or
// quoting undone.
std::string MaskArchiveSecrets(std::string_view text, std::string_view address);
