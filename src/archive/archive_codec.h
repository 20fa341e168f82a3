#pragma once
// The bytes of a kept file in their compressed form (zstd); their SHA-256 is the
// statistics core's (readings_stats/file_digest.h), the one a report states.

#include "readings_stats/file_digest.h"

#include <string>
#include <string_view>

// A fast level: a download file shrinks to a few per cent at any level, and
// import speed matters more than the last kilobytes.
std::string CompressFileBytes(std::string_view bytes);
// False with an error when blob is not one whole zstd frame of expectedSize bytes.
bool DecompressFileBytes(std::string_view blob, std::size_t expectedSize, std::string& bytes, std::string& error);
