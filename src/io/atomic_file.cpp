#include "io/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemError(const std::string& what, const std::filesystem::path& path, int error)
{
    return what + " " + path.string() + ": " + std::strerror(error);
}

// Puts from at to unless to exists; 0 or an errno (EEXIST when to exists).
// The kernel's no-replace rename is atomic; file systems without it (FAT on a
// USB stick, some network shares) fall back to link(), which also refuses an
// existing name, and where links are not supported either, to a check before
// a plain rename.
int MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    if (::access(to.c_str(), F_OK) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

// Owns the temporary file until it has been put in place.
class CPendingFile::CTemporaryFile {
public:
    explicit CTemporaryFile(const std::filesystem::path& destination)
    {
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
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return errno;
        return 0;
    }

    bool Writable() const { return fd_ >= 0; }
    void SetMode(mode_t mode) { ::fchmod(fd_, mode); }
    void Release() { path_.clear(); }

private:
    int fd_ = -1;
    int error_ = 0;
    std::filesystem::path path_;
};

CPendingFile::CPendingFile(const std::filesystem::path& destination, bool replaceExisting)
    : destination_(destination), target_(destination.has_parent_path() ? destination : "./" / destination),
      replaceExisting_(replaceExisting)
{
    std::error_code ec;
    if (std::filesystem::is_directory(target_, ec)) {
        error_ = SystemError(replaceExisting ? "Cannot replace" : "Cannot create", destination, EISDIR);
        return;
    }
    temp_ = std::make_unique<CTemporaryFile>(target_);
    if (!temp_->Opened()) {
        error_ = SystemError("Cannot create a file in", target_.parent_path(), temp_->OpenError());
        return;
    }
    // mkstemp makes the file private; a download file is an ordinary document.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    temp_->SetMode(0666 & ~mask);
}

CPendingFile::~CPendingFile() = default;

SaveResult CPendingFile::Commit(std::string_view bytes)
{
    SaveResult result;
    if (!Opened()) {
        result.Error = error_;
        return result;
    }
    if (!temp_->Writable()) {
        result.Error = "The file " + destination_.string() + " was committed already.";
        return result;
    }
    if (const int error = temp_->WriteAll(bytes); error != 0) {
        result.Error = SystemError("Cannot write", destination_, error);
        return result;
    }
    const int error = replaceExisting_ ? (::rename(temp_->Path().c_str(), target_.c_str()) == 0 ? 0 : errno)
                                       : MoveWithoutReplacing(temp_->Path(), target_);
    if (error != 0) {
        result.Error = error == EEXIST ? "The file " + destination_.string() + " already exists."
                                       : SystemError(replaceExisting_ ? "Cannot replace" : "Cannot create",
                                                     destination_, error);
        return result;
    }
    temp_->Release();
    result.Ok = true;
    return result;
}

SaveResult SaveFileAtomically(const std::filesystem::path& destination, std::string_view bytes, bool replaceExisting)
{
    CPendingFile file(destination, replaceExisting);
    return file.Commit(bytes);
}
