#pragma once
// What a report states of the download file itself, beyond what the graph
// program's reader keeps: the SHA-256 of its bytes, by which a kept record names
// exactly the file it was made from, and the logger's serial number, which the
// file writes on its first data line only.

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

// The SHA-256 of the bytes in lower-case hexadecimal.
std::string Sha256Hex(std::string_view bytes);
// The SHA-256 of the file's bytes in lower-case hexadecimal; none when the file
// cannot be read.
std::optional<std::string> FileSha256(const std::filesystem::path& path);

// The field under the header's "Serial Number" column on the first data line;
// empty when the file has none.
std::string ReadSerialNumber(std::istream& in);
std::string ReadSerialNumber(const std::filesystem::path& path);

class CDownloadData;
class Prompter;

// What a report states of the bytes a document was read from.
struct DownloadFileFacts {
    std::string Sha256;       // of every byte of the file
    std::string SerialNumber; // as ReadSerialNumber finds it
};

// Reads a download file into data as ReadDownloadFile does (and with its
// messages), and takes the digest and serial number from the very bytes read:
// the file is read once, so a file replaced meanwhile can never lend the
// figures another file's digest. facts is set when the file is read.
bool ReadDownloadFileWithFacts(const std::filesystem::path& path, CDownloadData& data, Prompter& prompter,
                               DownloadFileFacts& facts, std::string* detail = nullptr);
