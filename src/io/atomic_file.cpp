#include "io/atomic_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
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

// Makes a new file under a name that no other file has, as mkstemp() does, but
// with the mode of any new document: open() takes the process's umask off 0666
// as it makes the file. mkstemp() makes it private, and widening that after
// the fact would need the umask, which only umask() itself reads, and only by
// changing it for every thread of the program for a moment. The file's
// descriptor, or -1 with errno set.
int CreateUniqueFile(std::string& path, const std::string& prefix)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t bits = (static_cast<std::uint64_t>(random()) << 32) | random();
        std::string name = prefix;
        for (int i = 0; i < 6; ++i, bits /= sizeof kLetters - 1)
            name += kLetters[bits % (sizeof kLetters - 1)];
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            if (fd >= 0)
                path = std::move(name);
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Flushes the folder's entries, so that a rename into it is on disk; 0 or an
// errno. File systems that cannot sync a folder keep nothing to flush.
int SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (error == EINVAL || error == EROFS)
        error = 0;
    ::close(fd);
    return error;
}

// "log (2).txt" for "log.txt" and n 2.
std::filesystem::path NumberedName(const std::filesystem::path& name, int n)
{
    std::filesystem::path numbered = name.stem();
    numbered += " (" + std::to_string(n) + ")";
    numbered += name.extension();
    return numbered;
}

} // namespace

// Owns the temporary file until it has been put in place.
class CPendingFile::CTemporaryFile {
public:
    explicit CTemporaryFile(const std::filesystem::path& destination)
    {
        std::string path;
        fd_ = CreateUniqueFile(path, (destination.parent_path() / ("." + destination.filename().string() + ".")).string());
        if (fd_ >= 0)
            path_ = path;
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
}

CPendingFile::~CPendingFile() = default;

SaveResult CPendingFile::Commit(std::string_view bytes) { return Put(bytes, true); }

bool CPendingFile::PutAside(SaveResult& result)
{
    for (int n = 2; n < 1000; ++n) {
        const std::filesystem::path name = NumberedName(target_.filename(), n);
        const int error = MoveWithoutReplacing(temp_->Path(), target_.parent_path() / name);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return false;
        result.SavedAs = destination_.has_parent_path() ? destination_.parent_path() / name : name;
        return true;
    }
    return false;
}

SaveResult CPendingFile::Put(std::string_view bytes, bool keepAside)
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
        // Bytes that cannot be made again stay on disk under some name.
        if (!keepAside)
            return result;
        if (!PutAside(result)) {
            result.Error += " What was to be saved is kept in " + temp_->Path().string() + ".";
            temp_->Release();
            return result;
        }
        result.Error.clear();
    }
    temp_->Release();
    if (const int synced = SyncFolder(target_.parent_path()); synced != 0) {
        const std::filesystem::path& saved = result.SavedAs.empty() ? destination_ : result.SavedAs;
        result.Error = SystemError("Cannot make sure that a power cut keeps", saved, synced);
        result.SavedAs.clear();
        return result;
    }
    result.Ok = true;
    return result;
}

SaveResult SaveFileAtomically(const std::filesystem::path& destination, std::string_view bytes, bool replaceExisting)
{
    CPendingFile file(destination, replaceExisting);
    return file.Put(bytes, false);
}
