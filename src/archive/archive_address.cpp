/*
 * Chooses, classifies and masks archive addresses. ResolveArchiveAddress picks the address from
 * the option, the VANTREL_ARCHIVE variable, the setting or the default SQLite path.
 * ParseArchiveAddress then decides whether it names PostgreSQL or a SQLite file, and refuses text
 * that looks like another URL or a key=value connection string. For messages, SecretsOf finds the
 * password ranges of a URL or connection string. MaskArchiveAddress replaces those ranges with
 * "***", and MaskArchiveSecrets also replaces each password, in its raw, percent-decoded and
 * unquoted spellings, wherever another text repeats it.
 */
#include "archive/archive_address.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size check comes first so std::equal never reads past the end of text; the cast to
    // unsigned char keeps negative chars out of std::tolower.
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view WithoutLeadingBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The length of "scheme://" at the start of text, or 0: a URL of any kind.
std::size_t SchemeLength(std::string_view text)
{
    if (text.empty() || !IsAsciiLetter(text.front()))
        return 0;
    std::size_t i = 1;
    while (i < text.size() && (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
    return text.substr(i).starts_with("://") ? i + 3 : 0;
}

// A libpq connection string ("host=db dbname=site password=..."): a keyword
// and '=' at the start.
bool LooksLikeConnectionString(std::string_view text)
{
    text = WithoutLeadingBlanks(text);
    std::size_t i = 0;
    // The keyword starts with a letter or '_', and digits count only after the first character:
    // "host = db" is taken, "1x=a" is not.
    while (i < text.size() && (IsAsciiLetter(text[i]) || text[i] == '_' || (i > 0 && IsAsciiDigit(text[i]))))
        ++i;
    if (i == 0)
        return false;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i < text.size() && text[i] == '=';
}

int HexValue(char c)
{
    if (IsAsciiDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// %XX decoded where it is well formed; anything else stays as it is, since the
// client library is told the text as it is and may repeat either.
std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must be present and valid: "p%40ss" gives "p@ss", while "%4g" and a
        // trailing "%4" are copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Where the passwords of an address stand in it, as [begin, end) ranges.
struct SecretSpan {
    std::size_t Begin;
    std::size_t End;
};

// The password ranges of a URL (text begins with its scheme at offset start).
// The user-info is read both as the client library reads it (up to the first
// '@' before a '/') and as far as it could reach (the last '@' before the
// first '/'), so that neither reading leaves part of a password shown.
std::vector<SecretSpan> UrlSecrets(std::string_view url, std::size_t start)
{
    std::vector<SecretSpan> spans;
    // The user-info can only lie before the first '/' after the scheme, or the end of the URL when
    // there is none.
    std::size_t slash = url.find('/', start);
    if (slash == std::string_view::npos)
        slash = url.size();
    const std::size_t firstAt = url.find('@', start);
    std::size_t queryFrom = start;
    if (firstAt != std::string_view::npos && firstAt < slash) {
        // Searching back from slash - 1 gives the last '@' of the user-info, at or after firstAt.
        const std::size_t lastAt = url.rfind('@', slash - 1);
        const std::size_t colon = url.find(':', start);
        // In "u:p@ss@host" the near reading gives "p" and the far reading "p@ss". Both are kept,
        // and the query is looked for only after the last '@', so a '?' in a password does not
        // start it.
        if (colon != std::string_view::npos && colon < firstAt) {
            spans.push_back({colon + 1, firstAt});
            if (lastAt != firstAt)
                spans.push_back({colon + 1, lastAt});
            // A colon after the last '@' (a port) is never masked.
            queryFrom = lastAt + 1;
        } else if (colon != std::string_view::npos && colon < lastAt) {
            // "user@x:pw@host": the far reading's password.
            spans.push_back({colon + 1, lastAt});
            queryFrom = lastAt + 1;
        }
    }
    const std::size_t query = url.find('?', queryFrom);
    if (query == std::string_view::npos)
        return spans;
    std::size_t pos = query + 1;
    // The loop uses pos <= size so that an empty last parameter after a trailing '&' is still
    // read. It ends once pos = end + 1 passes the size.
    while (pos <= url.size()) {
        std::size_t end = url.find('&', pos);
        if (end == std::string_view::npos)
            end = url.size();
        const std::string_view parameter = url.substr(pos, end - pos);
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos) {
            // The key is decoded and lower-cased, so "PASSWORD" and "pass%77ord" both match. The
            // span itself covers the raw value up to the next '&'.
            std::string key = PercentDecoded(parameter.substr(0, equals));
            for (char& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (key == "password")
                spans.push_back({pos + equals + 1, end});
        }
        pos = end + 1;
    }
    return spans;
}

// The password values of a connection string: 'quoted' (with \' and \\) or up to a blank.
std::vector<SecretSpan> ConnectionStringSecrets(std::string_view text)
{
    std::vector<SecretSpan> spans;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        const std::size_t keyStart = pos;
        while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '=')
            ++pos;
        const std::string_view key = text.substr(keyStart, pos - keyStart);
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        // A word with no '=' after it is not a pair: pos steps one character past it so the scan
        // always moves on.
        if (pos >= text.size() || text[pos] != '=') {
            ++pos;
            continue;
        }
        ++pos;
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        const std::size_t valueStart = pos;
        if (pos < text.size() && text[pos] == '\'') {
            ++pos;
            while (pos < text.size() && text[pos] != '\'')
                pos += text[pos] == '\\' ? 2 : 1;
            // This moves past the closing quote, but never past the end, whether the quote is
            // unclosed or a trailing backslash jumped two places.
            pos = std::min(pos + 1, text.size());
        } else {
            while (pos < text.size() && !IsBlank(text[pos]))
                ++pos;
        }
        // The key must be "password" in any case, exactly eight characters. The span keeps any
        // quotes around the value.
        if (StartsWithNoCase(key, "password") && key.size() == 8)
            spans.push_back({valueStart, pos});
    }
    return spans;
}

std::vector<SecretSpan> SecretsOf(std::string_view address)
{
    const std::string_view trimmed = WithoutLeadingBlanks(address);
    const std::size_t offset = address.size() - trimmed.size();
    // The ranges are offsets into the untrimmed address: UrlSecrets is given the whole text and a
    // start that counts the leading blanks.
    if (const std::size_t scheme = SchemeLength(trimmed); scheme > 0)
        return UrlSecrets(address, offset + scheme);
    if (LooksLikeConnectionString(address))
        return ConnectionStringSecrets(address);
    return {};
}

// A connection string's value without its quotes and escapes.
std::string Unquoted(std::string_view value)
{
    // Text shorter than two characters, or not starting with a quote, is returned as it is.
    // "'a\'b'" gives "a'b", and any unescaped quote is dropped.
    if (value.size() < 2 || value.front() != '\'')
        return std::string(value);
    std::string text;
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size())
            text += value[++i];
        else if (value[i] != '\'')
            text += value[i];
    }
    return text;
}

// Replaces every occurrence of each key (ignoring ASCII case, longest first)
// with its replacement, in one pass: a replacement is never searched again.
std::string ReplaceAll(std::string_view text, std::vector<std::pair<std::string, std::string>> replacements)
{
    // An empty key would match at every position and advance i by nothing, so the loop below would
    // never end.
    std::erase_if(replacements, [](const auto& r) { return r.first.empty(); });
    // Longest first, so a whole address is replaced before one of its passwords can match inside
    // it.
    std::sort(replacements.begin(), replacements.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [key, replacement] : replacements)
            if (StartsWithNoCase(text.substr(i), key)) {
                result += replacement;
                i += key.size();
                replaced = true;
                break;
            }
        if (!replaced)
            result += text[i++];
    }
    return result;
}

} // namespace

std::optional<std::string> GivenValue(const std::optional<std::string>& value)
{
    if (value && !value->empty())
        return value;
    return std::nullopt;
}

std::filesystem::path DefaultArchivePath(const ArchiveEnvironment& environment)
{
    std::filesystem::path data;
    // A relative XDG_DATA_HOME is passed over and HOME is used instead. HOME=/home/a gives
    // /home/a/.local/share/vantrel/archive.sqlite3.
    if (auto xdg = GivenValue(environment("XDG_DATA_HOME")); xdg && std::filesystem::path(*xdg).is_absolute())
        data = *xdg;
    else if (auto home = GivenValue(environment("HOME")))
        data = std::filesystem::path(*home) / ".local" / "share";
    else
        return {};
    return data / "vantrel" / "archive.sqlite3";
}

bool ResolveArchiveAddress(const std::optional<std::string>& option, const std::optional<std::string>& setting,
                           const ArchiveEnvironment& environment, ArchiveAddress& address, std::string& error)
{
    // Resetting first means no Off flag or Address from an earlier call survives into this one.
    address = {};
    std::optional<std::string> chosen = GivenValue(option);
    if (!chosen)
        chosen = GivenValue(environment(kArchiveVariable));
    if (!chosen)
        chosen = GivenValue(setting);
    // "off" matches exactly and case-sensitively, so "OFF" is taken as a file name. Once a source
    // is chosen, the sources after it are not consulted.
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

bool ParseArchiveAddress(std::string_view address, ArchiveStore& store, std::string& target, std::string& error)
{
    if (IsPostgresAddress(address)) {
        store = ArchiveStore::Postgres;
        const std::size_t scheme = address.find("://");
        target = std::string(address);
        for (std::size_t i = 0; i < scheme; ++i)
            target[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(target[i])));
        return true;
    }
    // The checks run in order: a postgres URL behind blanks, then any other scheme, then a
    // connection string.
    const std::string_view trimmed = WithoutLeadingBlanks(address);
    const char* problem = nullptr;
    if (IsPostgresAddress(trimmed))
        problem = "a URL must not begin with a blank";
    else if (SchemeLength(trimmed) > 0)
        problem = "only postgresql:// and postgres:// URLs name an archive";
    else if (LooksLikeConnectionString(address))
        problem = "a connection string is not taken, use a postgresql:// URL";
    if (problem != nullptr) {
        error = std::string("not an archive address: ") + problem + " (sqlite:PATH names a file of any name)";
        return false;
    }
    store = ArchiveStore::Sqlite;
    target = std::string(address.starts_with("sqlite:") ? address.substr(7) : address);
    // A bare "sqlite:" or an empty address leaves no path to open.
    if (target.empty()) {
        error = "no file named";
        return false;
    }
    return true;
}

std::string MaskArchiveAddress(std::string_view address)
{
    std::vector<SecretSpan> spans = SecretsOf(address);
    if (spans.empty())
        return std::string(address);
    // Overlapping readings of one password merge into one mask.
    std::sort(spans.begin(), spans.end(), [](const SecretSpan& a, const SecretSpan& b) { return a.Begin < b.Begin; });
    std::string masked;
    std::size_t at = 0;
    for (const SecretSpan& span : spans) {
        // A span that ends inside text already masked adds nothing. One that starts inside it only
        // extends the mask: spans {20,21} and {20,24} give one "***" and continue from 24.
        if (span.End <= at)
            continue;
        if (span.Begin >= at) {
            masked += address.substr(at, span.Begin - at);
            masked += "***";
        }
        at = span.End;
    }
    return masked + std::string(address.substr(at));
}

std::string MaskArchiveSecrets(std::string_view text, std::string_view address)
{
    std::vector<std::pair<std::string, std::string>> replacements;
    // The address and its trimmed form are mapped to their masked forms, so a message that repeats
    // the address shows it whole with its passwords masked.
    replacements.emplace_back(std::string(address), MaskArchiveAddress(address));
    const std::string_view trimmed = WithoutLeadingBlanks(address);
    replacements.emplace_back(std::string(trimmed), MaskArchiveAddress(trimmed));
    // Each password is replaced as written, percent-decoded, unquoted, and both, so that a library
    // that echoes any of these spellings does not show it.
    for (const SecretSpan& span : SecretsOf(address)) {
        const std::string_view raw = address.substr(span.Begin, span.End - span.Begin);
        replacements.emplace_back(std::string(raw), "***");
        replacements.emplace_back(PercentDecoded(raw), "***");
        replacements.emplace_back(Unquoted(raw), "***");
        replacements.emplace_back(PercentDecoded(Unquoted(raw)), "***");
    }
    return ReplaceAll(text, std::move(replacements));
}
