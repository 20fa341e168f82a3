#pragma once
// Puts a whole file in place or nothing: the bytes go to a temporary file in the
// destination's folder, which is renamed over the destination only once every
// byte is on disk. A failure leaves whatever stood there before untouched.

#include <filesystem>
#include <string>
#include <string_view>

struct SaveResult {
    bool Ok = false;
    std::string Error;
};

// With replaceExisting false an existing destination is kept and reported.
SaveResult SaveFileAtomically(const std::filesystem::path& destination, std::string_view bytes,
                              bool replaceExisting);
