#pragma once
// Filing a download file that was just saved: every download path (the
// configuration program's stop and download, "vantrel download", "vantrel
// download --all") calls this after the file is in place. The file is the
// user's record; the archive is a second copy. So nothing here can undo or
// hold up a save: an archive that is off is passed by in silence, one that
// cannot be opened or written gives a warning that says why and how to add the
// file later.

#include "archive/archive.h"
#include "archive/archive_address.h"

#include <filesystem>
#include <optional>
#include <string>

class LoggerSettings;
class Prompter;

// Which archive a program files into: --archive (the tool only), the
// environment (VANTREL_ARCHIVE), the programs' setting (the desktop programs
// only), in that order; see archive_address.h. Program goes into the entry's
// origin ("Vantrel USB 5.01", "vantrel 5.01").
struct ArchiveChoice {
    std::optional<std::string> Option;
    std::optional<std::string> Setting;
    ArchiveEnvironment Environment;
    std::string Program;
};

// What the download paths know of the logger: serial number, name (as UTF-8)
// and type code from its settings block.
ArchiveLoggerIdentity ArchiveIdentityOf(const LoggerSettings& settings);

// Adds the saved file (its bytes as written) to the archive the choice names.
// Returns the warning for the user, or nothing when the file is in the archive
// (added now or already there), the archive is off, or nothing names one and
// there is no home folder for the default.
std::optional<std::string> FileDownloadInArchive(const ArchiveChoice& choice, const std::filesystem::path& savedFile,
                                                 std::string bytes, const ArchiveLoggerIdentity& identity);

// The same, with the warning shown through the prompter. True when there was
// nothing to warn about.
bool FileDownloadInArchive(const ArchiveChoice& choice, const std::filesystem::path& savedFile, std::string bytes,
                           const ArchiveLoggerIdentity& identity, Prompter& prompter);

// The command that adds the file later, ready to paste into a shell; it names
// the archive (a password in it masked, a relative file made absolute) unless
// it is the default, which the tool finds again by itself.
std::string ArchiveImportCommand(const ArchiveChoice& choice, const std::string& address,
                                 const std::filesystem::path& savedFile);
