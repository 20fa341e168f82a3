/*
 * Saves bytes so that the destination either keeps its old state or gets the whole new content.
 * The bytes go to a hidden temporary file beside the destination and are flushed to disk. The
 * temporary is then renamed over the destination, or hard-linked to it when an existing file must
 * be kept. CTemporaryFile owns the descriptor and the name and unlinks the temporary on every
 * early return. Release gives up the name once the file is in place.
 */
#include "download_file/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemError(const std::string& what, const std::filesystem::path& path, int error)
{
    return what + " " + path.string() + ": " + std::strerror(error);
}

// Owns the temporary file until it has been put in place.
class CTemporaryFile {
public:
    explicit CTemporaryFile(const std::filesystem::path& destination)
    {
        // The temporary lies in the destination's folder so rename and link stay on one
        // filesystem; mkstemp replaces the six X's, so "data/log.csv" becomes something like
        // "data/.log.csv.k3Pq9Z".
        std::string pattern = (destination.parent_path() / ("." + destination.filename().string() + ".XXXXXX")).string();
        fd_ = ::mkstemp(pattern.data());
        if (fd_ >= 0)
            path_ = pattern;
        else
            error_ = errno;
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;
    ~CTemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }

    bool Opened() const { return fd_ >= 0; }
    int OpenError() const { return error_; }
    const std::filesystem::path& Path() const { return path_; }

    // Writes, flushes to disk and closes; 0 or the errno of the first failure.
    int WriteAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        if (::fsync(fd_) != 0)
            return errno;
        // fd_ is cleared before close so the destructor never closes the descriptor a second time,
        // even when close fails.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return errno;
        return 0;
    }

    // Must run before WriteAll, which closes the descriptor.
    void SetMode(mode_t mode) { ::fchmod(fd_, mode); }
    void Release() { path_.clear(); }

private:
    int fd_ = -1;
    int error_ = 0;
    std::filesystem::path path_;
};

} // namespace

SaveResult SaveFileAtomically(const std::filesystem::path& destination, std::string_view bytes, bool replaceExisting)
{
    SaveResult result;
    // A bare name such as "log.csv" has no parent path; "./log.csv" gives the temporary a folder
    // and the error message a folder to name.
    const std::filesystem::path target = destination.has_parent_path() ? destination : "./" / destination;
    CTemporaryFile temp(target);
    if (!temp.Opened()) {
        result.Error = SystemError("Cannot create a file in", target.parent_path(), temp.OpenError());
        return result;
    }
    // mkstemp makes the file private; a download file is an ordinary document.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // umask can only be read by setting it, so it is set to 0 and restored at once; with the
    // common mask 022 the file gets mode 0644.
    temp.SetMode(0666 & ~mask);
    if (const int error = temp.WriteAll(bytes); error != 0) {
        result.Error = SystemError("Cannot write", destination, error);
        return result;
    }
    if (replaceExisting) {
        if (::rename(temp.Path().c_str(), target.c_str()) != 0) {
            result.Error = SystemError("Cannot replace", destination, errno);
            return result;
        }
    } else {
        // link() refuses an existing name, so a file that appeared meanwhile is kept.
        if (::link(temp.Path().c_str(), target.c_str()) != 0) {
            const int error = errno;
            // An existing name gets a plain message rather than the system's error text.
            result.Error = error == EEXIST ? "The file " + destination.string() + " already exists."
                                           : SystemError("Cannot create", destination, error);
            return result;
        }
        ::unlink(temp.Path().c_str());
    }
    // After rename or unlink the temporary name is no longer this file's, so the destructor must
    // not unlink it.
    temp.Release();
    result.Ok = true;
    return result;
}
