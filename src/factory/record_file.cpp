#include "factory/record_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd) : fd_(fd) {}
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    ~CFileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now, so that a failure of the last flush is seen.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string Reason(const std::filesystem::path& path, int error)
{
    return path.string() + ": " + std::strerror(error);
}

} // namespace

AppendResult AppendToFile(const std::filesystem::path& path, std::string_view text)
{
    // Whether the file is there decides what "as it was" means when the write fails.
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    CFileDescriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (file.Get() < 0)
        return {false, Reason(path, errno)};
    struct stat before {};
    if (::fstat(file.Get(), &before) != 0)
        return {false, Reason(path, errno)};
    if (!S_ISREG(before.st_mode))
        return {false, path.string() + ": not a regular file"};

    const ssize_t written = ::write(file.Get(), text.data(), text.size());
    int error = written < 0 ? errno : ENOSPC; // a short write means the disk or the size limit is full
    if (written == static_cast<ssize_t>(text.size())) {
        if (file.Close())
            return {true, {}};
        error = errno;
    }
    // Take back whatever part of the line got in.
    if (written > 0 && ::truncate(path.c_str(), before.st_size) != 0)
        return {false, Reason(path, error) + "; the part written could not be taken back"};
    if (!existed)
        ::unlink(path.c_str());
    return {false, Reason(path, error)};
}
