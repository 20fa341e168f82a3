#include "readings_stats/file_digest.h"

#include "download_file/column_titles.h"
#include "logger/number_format.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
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

std::string Sha256Hex(std::string_view bytes)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return ToHex(std::span<const std::uint8_t>(digest.data(), length));
}

std::optional<std::string> FileSha256(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return Sha256Hex(bytes.view());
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
