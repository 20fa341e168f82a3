/*
 * Turns a kept file's bytes into a zstd blob and back again. Decompression trusts the blob only
 * when its frame declares exactly the size the caller expects.
 */
#include "archive/archive_codec.h"

#include <zstd.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kCompressionLevel = 1;

} // namespace

std::string CompressFileBytes(std::string_view bytes)
{
    // The buffer is sized by ZSTD_compressBound, so one-shot compression has room for any input,
    // and it is then shrunk to the size actually written.
    std::string blob(ZSTD_compressBound(bytes.size()), '\0');
    const std::size_t size = ZSTD_compress(blob.data(), blob.size(), bytes.data(), bytes.size(), kCompressionLevel);
    if (ZSTD_isError(size))
        throw std::runtime_error(std::string("compression failed: ") + ZSTD_getErrorName(size));
    blob.resize(size);
    return blob;
}

bool DecompressFileBytes(std::string_view blob, std::size_t expectedSize, std::string& bytes, std::string& error)
{
    const unsigned long long frameSize = ZSTD_getFrameContentSize(blob.data(), blob.size());
    // A frame whose header lacks its content size, or gives a different size, is refused before
    // any buffer is allocated.
    if (frameSize == ZSTD_CONTENTSIZE_ERROR || frameSize == ZSTD_CONTENTSIZE_UNKNOWN || frameSize != expectedSize) {
        error = "the stored bytes are not the compressed file";
        return false;
    }
    bytes.assign(expectedSize, '\0');
    const std::size_t size = ZSTD_decompress(bytes.data(), bytes.size(), blob.data(), blob.size());
    if (ZSTD_isError(size) || size != expectedSize) {
        error = std::string("the stored bytes do not decompress: ") +
                (ZSTD_isError(size) ? ZSTD_getErrorName(size) : "wrong length");
        // On failure bytes is emptied, so the caller never gets partial output.
        bytes.clear();
        return false;
    }
    return true;
}
