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
