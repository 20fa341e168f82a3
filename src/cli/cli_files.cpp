/*
 * Supplies the file handling the command line needs: the one wording for a taken name and when to
 * prefer it over a saver's reason, a case-insensitive extension test, a check that a path opens as
 * a readable file, a whole-file copy to a stream, and a temporary folder that lasts as long as its
 * object.
 */
#include "cli/cli_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

std::string AlreadyExists(const std::filesystem::path& path)
{
    return path.string() + " already exists; add --force to replace it.";
}

bool PathTaken(const std::filesystem::path& path)
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as taken; an error yields a
    // status that exists() reports as false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string SaveFailure(const SaveResult& saved, const std::filesystem::path& path, bool force)
{
    // Without force, a taken name explains the failure even when the saver gave its own reason;
    // with force, the saver's reason stands.
    return !force && PathTaken(path) ? AlreadyExists(path) : saved.Error;
}

bool HasExtension(std::string_view name, std::string_view extension)
{
    // The name must be longer than the extension, so ".xlsx" alone does not count.
    if (name.size() <= extension.size())
        return false;
    const std::string_view end = name.substr(name.size() - extension.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        // Only the name's letters are lowered, so extension must be passed in lower case:
        // "Book.XLSX" matches ".xlsx", but an extension of ".XLSX" never matches.
        const char a = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
        if (a != extension[i])
            return false;
    }
    return true;
}

std::string CannotRead(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat info {};
    // A folder opens read-only without error, so fstat tells it apart and the folder is reported
    // with the system's EISDIR text.
    const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    ::close(fd);
    return folder ? std::strerror(EISDIR) : std::string();
}

bool CopyToStream(const std::filesystem::path& path, std::ostream& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out << in.rdbuf();
    out.flush();
    return !in.bad() && static_cast<bool>(out);
}

CScratchFolder::CScratchFolder()
{
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "vantrel-XXXXXX").string();
    // mkdtemp fills in the Xs in place and creates a folder only its owner may enter; on failure
    // path_ stays empty, so Made() is false and the destructor removes nothing.
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        error_ = ec ? ec.message() : std::strerror(errno);
        return;
    }
    path_ = pattern;
}

CScratchFolder::~CScratchFolder()
{
    std::error_code ec;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}
