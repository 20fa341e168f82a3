#include "readings_stats/file_digest.h"

#include "download_file/column_titles.h"
#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "logger/number_format.h"
#include "logger/prompter.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <streambuf>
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

// Hands a file's bytes on to a reader as they come, taking the SHA-256 of every
// one and keeping the first few kilobytes, where the serial number stands.
class CDigestingBuffer final : public std::streambuf {
public:
    explicit CDigestingBuffer(std::streambuf& source) : source_(source), context_(EVP_MD_CTX_new(), EVP_MD_CTX_free)
    {
        if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 failed");
    }

    // The digest of the whole file: what the reader left unread is read first.
    std::string Finish()
    {
        setg(buffer_.data(), buffer_.data(), buffer_.data());
        while (underflow() != traits_type::eof())
            setg(buffer_.data(), egptr(), egptr());
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(context_.get(), digest.data(), &length) != 1)
            throw std::runtime_error("SHA-256 failed");
        return ToHex(std::span<const std::uint8_t>(digest.data(), length));
    }
    const std::string& Head() const { return head_; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        const std::streamsize got = source_.sgetn(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        if (got <= 0)
            return traits_type::eof();
        const auto bytes = static_cast<std::size_t>(got);
        if (EVP_DigestUpdate(context_.get(), buffer_.data(), bytes) != 1)
            throw std::runtime_error("SHA-256 failed");
        if (head_.size() < kHeadBytes)
            head_.append(buffer_.data(), std::min(bytes, kHeadBytes - head_.size()));
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    // A header and a first data line are a few hundred bytes.
    static constexpr std::size_t kHeadBytes = 64 * 1024;
    std::streambuf& source_;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
    std::string head_;
};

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

bool ReadDownloadFileWithFacts(const std::filesystem::path& path, CDownloadData& data, Prompter& prompter,
                               DownloadFileFacts& facts, std::string* detail)
{
    std::ifstream in;
    std::int64_t expected = -1;
    if (!OpenDownloadFile(path, in, expected, data, prompter))
        return false;
    CDigestingBuffer digesting(*in.rdbuf());
    std::istream bytes(&digesting);
    if (!ReadDownloadStream(bytes, expected, data, prompter, kMaxFileReadings, detail))
        return false;
    facts.Sha256 = digesting.Finish();
    std::istringstream head(digesting.Head());
    facts.SerialNumber = ReadSerialNumber(head);
    return true;
}
