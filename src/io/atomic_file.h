#pragma once
// Puts a whole file in place or nothing: the bytes go to a temporary file in the
// destination's folder, which is renamed over the destination only once every
// byte is on disk. A failure leaves whatever stood there before untouched.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct SaveResult {
    bool Ok = false;
    std::string Error;
};

// With replaceExisting false an existing destination is kept and reported.
SaveResult SaveFileAtomically(const std::filesystem::path& destination, std::string_view bytes,
                              bool replaceExisting);

// The same save in two steps, for work that cannot be done twice: the temporary
// file is created first, so a destination that cannot take a file is known
// before the work starts, and Commit then writes it and puts it in place.
// What is not committed is removed.
class CPendingFile {
public:
    // replaceExisting as for SaveFileAtomically; a destination that is a folder
    // is refused here already, as it could never be replaced.
    CPendingFile(const std::filesystem::path& destination, bool replaceExisting);
    ~CPendingFile();
    CPendingFile(const CPendingFile&) = delete;
    CPendingFile& operator=(const CPendingFile&) = delete;

    bool Opened() const { return error_.empty(); }
    // Why the temporary file could not be made; empty once opened.
    const std::string& Error() const { return error_; }

    // Writes the bytes, flushes them to disk and renames the file into place.
    SaveResult Commit(std::string_view bytes);

private:
    class CTemporaryFile;
    std::filesystem::path destination_;
    std::filesystem::path target_;
    bool replaceExisting_;
    std::unique_ptr<CTemporaryFile> temp_;
    std::string error_;
};
