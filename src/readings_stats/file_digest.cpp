#include "readings_stats/file_digest.h"

#include "download_file/column_titles.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// The reader's tokens: split at commas, runs of commas count as one, white
// space stripped from the line's ends only.
std::vector<std::string> Tokens(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t comma = std::min(line.find(download_file::kSeparator, start), line.size());
        if (comma > start)
            tokens.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return tokens;
}

} // namespace

std::optional<std::string> FileSha256(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    std::array<char, 1 << 16> block{};
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize got = in.gcount();
        if (got > 0 && EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(got)) != 1)
            return std::nullopt;
    }
    if (in.bad())
        return std::nullopt;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        return std::nullopt;
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xF];
    }
    return text;
}

std::string ReadSerialNumber(std::istream& in)
{
    std::string header;
    std::string first;
    if (!std::getline(in, header) || !std::getline(in, first))
        return {};
    const std::vector<std::string> titles = Tokens(header);
    const std::vector<std::string> fields = Tokens(first);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (titles[i] != download_file::kSerialNumber)
            continue;
        // Field for field: the reading number stands under the title, the time under "Time".
        if (i < fields.size() && fields[i].find_first_not_of("0123456789") == std::string::npos)
            return fields[i];
    }
    return {};
}

std::string ReadSerialNumber(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? ReadSerialNumber(in) : std::string();
}
