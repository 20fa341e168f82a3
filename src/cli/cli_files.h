#pragma once
// Files as the command line names them: "-" for the standard streams, the one
// wording for a name that is taken, a name whose extension says the format,
// and scratch space for what has to be whole before it is sent on.

#include "io/atomic_file.h"

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

// "FILE already exists; add --force to replace it."
std::string AlreadyExists(const std::filesystem::path& path);

// Something (a file, a folder, a dangling link) stands at path.
bool PathTaken(const std::filesystem::path& path);

// Why a save failed, in the tool's words: the one wording when the name was
// taken (also by another program meanwhile), else the saver's own reason.
std::string SaveFailure(const SaveResult& saved, const std::filesystem::path& path, bool force);

// Whether name ends in extension (".xlsx"), in any case.
bool HasExtension(std::string_view name, std::string_view extension);

// The system's reason a file cannot be read, or empty when it can be opened.
std::string CannotRead(const std::filesystem::path& path);

// Copies a whole file to a stream; false when either side fails.
bool CopyToStream(const std::filesystem::path& path, std::ostream& out);

// A private folder under the temporary folder, removed with all it holds.
class CScratchFolder {
public:
    CScratchFolder();
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    const std::string& Error() const { return error_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string error_;
};
