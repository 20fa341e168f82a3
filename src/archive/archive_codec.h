#pragma once
// The bytes of a kept file: their SHA-256 (libcrypto) and their compressed form (zstd).

#include <string>
#include <string_view>

// 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

// A fast level: a download file shrinks to a few per cent at any level, and
// import speed matters more than the last kilobytes.
std::string CompressFileBytes(std::string_view bytes);
// False with an error when blob is not one whole zstd frame of expectedSize bytes.
bool DecompressFileBytes(std::string_view blob, std::size_t expectedSize, std::string& bytes, std::string& error);
