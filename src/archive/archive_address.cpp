#include "archive/archive_address.h"

#include <algorithm>
#include <cctype>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

std::optional<std::string> Given(const std::optional<std::string>& value)
{
    if (value && !value->empty())
        return value;
    return std::nullopt;
}

// Masks the value of every "password=" parameter of a URL's query part.
std::string MaskQueryPasswords(std::string query)
{
    std::size_t pos = 0;
    while (pos < query.size()) {
        std::size_t end = query.find('&', pos);
        if (end == std::string::npos)
            end = query.size();
        constexpr std::string_view key = "password=";
        if (StartsWithNoCase(std::string_view(query).substr(pos, end - pos), key)) {
            const std::size_t valueStart = pos + key.size();
            query.replace(valueStart, end - valueStart, "***");
            end = valueStart + 3;
        }
        pos = end + 1;
    }
    return query;
}

} // namespace

std::filesystem::path DefaultArchivePath(const ArchiveEnvironment& environment)
{
    std::filesystem::path data;
    if (auto xdg = Given(environment("XDG_DATA_HOME")); xdg && std::filesystem::path(*xdg).is_absolute())
        data = *xdg;
    else if (auto home = Given(environment("HOME")))
        data = std::filesystem::path(*home) / ".local" / "share";
    else
        return {};
    return data / "vantrel" / "archive.sqlite3";
}

bool ResolveArchiveAddress(const std::optional<std::string>& option, const std::optional<std::string>& setting,
                           const ArchiveEnvironment& environment, ArchiveAddress& address, std::string& error)
{
    address = {};
    std::optional<std::string> chosen = Given(option);
    if (!chosen)
        chosen = Given(environment(kArchiveVariable));
    if (!chosen)
        chosen = Given(setting);
    if (chosen && *chosen == kArchiveOff) {
        address.Off = true;
        return true;
    }
    if (chosen) {
        address.Address = *chosen;
        return true;
    }
    const std::filesystem::path path = DefaultArchivePath(environment);
    if (path.empty()) {
        error = "no archive: neither XDG_DATA_HOME nor HOME is set (use --archive or VANTREL_ARCHIVE)";
        return false;
    }
    address.Address = path.string();
    return true;
}

bool IsPostgresAddress(std::string_view address)
{
    return StartsWithNoCase(address, "postgresql://") || StartsWithNoCase(address, "postgres://");
}

std::string MaskArchiveAddress(std::string_view address)
{
    if (!IsPostgresAddress(address))
        return std::string(address);
    std::string url(address);
    const std::size_t authority = url.find("://") + 3;
    std::size_t authorityEnd = url.find_first_of("/?#", authority);
    if (authorityEnd == std::string::npos)
        authorityEnd = url.size();
    // The user-info part ends at the last '@' of the authority: a password may hold '@' unencoded.
    const std::size_t at = url.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = url.find(':', authority);
        if (colon != std::string::npos && colon < at) {
            url.replace(colon + 1, at - colon - 1, "***");
            authorityEnd = url.find_first_of("/?#", authority);
            if (authorityEnd == std::string::npos)
                authorityEnd = url.size();
        }
    }
    const std::size_t query = url.find('?', authorityEnd);
    if (query == std::string::npos)
        return url;
    std::size_t queryEnd = url.find('#', query);
    if (queryEnd == std::string::npos)
        queryEnd = url.size();
    return url.substr(0, query + 1) + MaskQueryPasswords(url.substr(query + 1, queryEnd - query - 1)) +
           url.substr(queryEnd);
}
