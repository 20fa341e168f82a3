#include "archive/archive_filing.h"
#include "archive/event_recording.h"

#include "logger/code_page.h"
#include "logger/logger_settings.h"
#include "logger/number_format.h"
#include "logger/prompter.h"

#include <exception>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// A word a shell takes as it is, or the word in single quotes.
std::string ShellWord(std::string_view word)
{
    const bool plain = !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                               "0123456789_-+.,/:@%=") == std::string_view::npos;
    if (plain)
        return std::string(word);
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Warning(const std::filesystem::path& savedFile, std::string_view archive, std::string_view reason,
                    const std::string& command)
{
    std::string text = "The download was saved to " + savedFile.string() + ", but it was not added to the archive";
    if (!archive.empty())
        text += " " + std::string(archive);
    text += ": " + std::string(reason) + "\nAdd it to the archive later with:\n" + command;
    return text;
}

} // namespace

ArchiveLoggerIdentity ArchiveIdentityOf(const LoggerSettings& settings)
{
    ArchiveLoggerIdentity identity;
    identity.SerialNumber = FormatZeroPadded(settings.SerialNumber(), 9);
    identity.Name = Utf8FromCp1252(settings.GetLoggerName());
    identity.TypeCode = settings.TypeCode();
    return identity;
}

std::string ArchiveImportCommand(const ArchiveChoice& choice, const std::string& address,
                                 const std::filesystem::path& savedFile)
{
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(savedFile, ec);
    if (ec)
        file = savedFile;
    std::string command = "vantrel ";
    // An archive that anything named (the command line, the environment, a
    // program's setting) is named again: the shell the command is pasted into
    // need not have the same environment, and the tool knows no setting. Only
    // the default is found again by itself.
    const bool fromEnvironment = choice.Environment && GivenValue(choice.Environment(kArchiveVariable));
    const bool named = !address.empty() && (GivenValue(choice.Option) || fromEnvironment || GivenValue(choice.Setting));
    if (named) {
        // A file named relative to the program's folder is named from anywhere.
        std::string shown = address;
        ArchiveStore store = ArchiveStore::Sqlite;
        std::string path;
        std::string ignored;
        if (ParseArchiveAddress(address, store, path, ignored) && store == ArchiveStore::Sqlite &&
            std::filesystem::path(path).is_relative()) {
            const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
            if (!ec)
                shown = (address.starts_with("sqlite:") ? "sqlite:" : "") + absolute.string();
        }
        command += "--archive " + ShellWord(MaskArchiveAddress(shown)) + " ";
    }
    return command + "archive import " + ShellWord(file.string());
}

std::optional<std::string> FileDownloadInArchive(const ArchiveChoice& choice, const std::filesystem::path& savedFile,
                                                 std::string bytes, const ArchiveLoggerIdentity& identity)
{
    ArchiveAddress address;
    try {
        const ArchiveEnvironment environment =
            choice.Environment ? choice.Environment : [](const char*) { return std::optional<std::string>(); };
        std::string error;
        // Only the default can fail to resolve: with no home folder there is no
        // archive of the user's to keep, as there is no record of saved logs.
        if (!ResolveArchiveAddress(choice.Option, choice.Setting, environment, address, error))
            return std::nullopt;
        if (address.Off)
            return std::nullopt;
        const std::string shown = MaskArchiveAddress(address.Address);
        const std::string later = ArchiveImportCommand(choice, address.Address, savedFile);

        std::vector<ArchiveDownload> downloads(1);
        if (!PrepareArchiveDownload(std::move(bytes), savedFile.filename().string(),
                                    CurrentArchiveOrigin(choice.Program, "download"), identity, downloads.front(),
                                    error))
            return Warning(savedFile, shown, error, later);
        // The download is also an event of the logger's record; one the
        // archive cannot take now waits in the spool.
        const ArchiveEntry& entry = downloads.front().Entry;
        ArchiveEvent event = NewArchiveEvent("download", choice.Program);
        event.SerialNumber = entry.SerialNumber;
        event.TypeCode = entry.TypeCode;
        event.Sha256 = entry.Sha256;
        std::string notice;
        const std::unique_ptr<Archive> archive = OpenArchive(address.Address, error, ArchiveOpenMode::Create, &notice);
        if (!archive) { // the error names the archive
            error = MaskArchiveSecrets(error, address.Address);
            const std::optional<std::string> spooled =
                RecordArchiveEventIn(nullptr, shown, error, environment, std::move(event));
            return Warning(savedFile, {}, error, later) + (spooled ? "\n" + *spooled : std::string());
        }
        std::vector<ArchiveAddResult> results;
        if (!archive->Add(downloads, results, error)) {
            error = MaskArchiveSecrets(error, address.Address);
            const std::optional<std::string> spooled =
                RecordArchiveEventIn(nullptr, shown, error, environment, std::move(event));
            return Warning(savedFile, archive->Describe(), error, later) + (spooled ? "\n" + *spooled : std::string());
        }
        event.EntryId = results.front().Id;
        const std::optional<std::string> recorded =
            RecordArchiveEventIn(archive.get(), shown, {}, environment, std::move(event));
        if (!notice.empty())
            return notice + (recorded ? "\n" + *recorded : std::string());
        return recorded;
    } catch (const std::exception& ex) {
        // Out of memory and the like: still only a warning, the file is saved.
        std::string later = "vantrel archive import " + ShellWord(savedFile.string());
        try {
            later = ArchiveImportCommand(choice, address.Address, savedFile);
        } catch (const std::exception&) {
            // the plain command, then
        }
        return Warning(savedFile, {}, MaskArchiveSecrets(ex.what(), address.Address), later);
    }
}

bool FileDownloadInArchive(const ArchiveChoice& choice, const std::filesystem::path& savedFile, std::string bytes,
                           const ArchiveLoggerIdentity& identity, Prompter& prompter)
{
    const std::optional<std::string> warning = FileDownloadInArchive(choice, savedFile, std::move(bytes), identity);
    if (!warning)
        return true;
    prompter.Ask(*warning, MessageIcon::Warning, MessageButtons::Ok);
    return false;
}
