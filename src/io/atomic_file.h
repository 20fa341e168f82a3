#pragma once
// Puts a whole file in place or nothing: the bytes go to a temporary file in the
// destination's folder, which is renamed over the destination only once every
// byte is on disk, and the folder is synced after the rename, so that what is
// noted of the file afterwards never outlives it in a power cut. A failure
// leaves whatever stood there before untouched.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct SaveResult {
    bool Ok = false;
    std::string Error;
    // Set when a pending file's bytes were put under another name than the
    // destination, beside it: the name the file was saved as.
    std::filesystem::path SavedAs;
};

// With replaceExisting false an existing destination is kept and reported.
SaveResult SaveFileAtomically(const std::filesystem::path& destination, std::string_view bytes,
                              bool replaceExisting);

// The same save in two steps, for work that cannot be done twice: the temporary
// file is created first, so a destination that cannot take a file is known
// before the work starts, and Commit then writes it and puts it in place.
// What is not committed is removed. Bytes that were written whole are never
// thrown away: when the destination can no longer take them (a file took the
// name meanwhile, without replaceExisting; a folder took it), they are put
// under the first free name "NAME (2).EXT", "NAME (3).EXT", ... beside it, and
// SavedAs says which; when no name can be had, the temporary file is kept and
// the error says where.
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
    friend SaveResult SaveFileAtomically(const std::filesystem::path&, std::string_view, bool);
    // keepAside: put bytes whose destination was taken under a free name.
    SaveResult Put(std::string_view bytes, bool keepAside);
    // Puts the written temporary file under the first free name beside the
    // destination; true when it is there.
    bool PutAside(SaveResult& result);

    class CTemporaryFile;
    std::filesystem::path destination_;
    std::filesystem::path target_;
    bool replaceExisting_;
    std::unique_ptr<CTemporaryFile> temp_;
    std::string error_;
};
