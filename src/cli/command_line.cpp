#include "cli/command_line.h"

#include <charconv>
#include <limits>

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool CCommandArguments::Flag(std::string_view name)
{
    bool found = false;
    for (auto it = words_.begin(); it != words_.end();) {
        if (*it == "--")
            break;
        if (*it == name) {
            it = words_.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}

std::optional<std::string> CCommandArguments::Value(std::string_view name, std::string_view alias)
{
    std::optional<std::string> value;
    for (std::size_t i = 0; i < words_.size();) {
        const std::string& w = words_[i];
        if (w == "--")
            break;
        std::optional<std::string> found;
        std::size_t take = 0;
        if (w == name || (!alias.empty() && w == alias)) {
            if (i + 1 >= words_.size())
                throw CUsageError(std::string(name) + " needs a value");
            found = words_[i + 1];
            take = 2;
        } else if (w.size() > name.size() && w.starts_with(name) && w[name.size()] == '=') {
            found = w.substr(name.size() + 1);
            take = 1;
        } else if (alias.size() == 2 && w.size() > 2 && w.starts_with(alias)) {
            found = w.substr(2); // -oFILE, as short options go
            take = 1;
        }
        if (!found) {
            ++i;
            continue;
        }
        if (value)
            throw CUsageError(std::string(name) + " is given twice");
        value = found;
        words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(i),
                     words_.begin() + static_cast<std::ptrdiff_t>(i + take));
    }
    return value;
}

std::string CCommandArguments::Positional(std::string_view what)
{
    for (auto it = words_.begin(); it != words_.end(); ++it) {
        if (*it == "--") {
            it = words_.erase(it);
            if (it == words_.end())
                break;
            std::string word = *it;
            words_.erase(it);
            return word;
        }
        if (it->size() > 1 && it->front() == '-')
            throw CUsageError("unknown option " + *it);
        std::string word = *it;
        words_.erase(it);
        return word;
    }
    throw CUsageError("missing " + std::string(what));
}

void CCommandArguments::Finish() const
{
    for (const std::string& w : words_) {
        if (w == "--")
            continue;
        if (w.size() > 1 && w.front() == '-')
            throw CUsageError("unknown option " + w);
        throw CUsageError("unexpected argument " + Quoted(w));
    }
}

std::uint64_t ParseNumber(std::string_view text, std::string_view what, std::uint64_t min, std::uint64_t max)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw CUsageError(std::string(what) + " must be a whole number, not " + Quoted(text));
    if (value < min || value > max)
        throw CUsageError(std::string(what) + " must be from " + std::to_string(min) + " to " + std::to_string(max) +
                          ", not " + std::string(text));
    return value;
}

std::int64_t ParseDuration(std::string_view text, std::string_view what)
{
    const auto bad = [&] {
        return CUsageError(std::string(what) + " must be a duration such as 90, 45s, 15m, 3h, 2d or 1h30m, not " +
                           Quoted(text));
    };
    if (text.empty())
        throw bad();
    std::int64_t total = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::int64_t amount = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), amount);
        if (error != std::errc() || end == rest.data() || amount < 0)
            throw bad();
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        std::int64_t unit = 1;
        if (!rest.empty()) {
            switch (rest.front()) {
            case 's':
                unit = 1;
                break;
            case 'm':
                unit = 60;
                break;
            case 'h':
                unit = 3600;
                break;
            case 'd':
                unit = 86400;
                break;
            default:
                throw bad();
            }
            rest.remove_prefix(1);
        } else if (total != 0) {
            throw bad(); // "1h30" is ambiguous
        }
        if (amount > (std::numeric_limits<std::int32_t>::max() - total) / unit)
            throw CUsageError(std::string(what) + " is too long: " + Quoted(text));
        total += amount * unit;
    }
    return total;
}

CalendarTime ParseDateTime(std::string_view text, std::string_view what)
{
    const std::optional<CalendarTime> t = ParseIsoDateTime(text);
    if (!t)
        throw CUsageError(std::string(what) + " must be a date and time such as \"2026-06-15 14:30:00\", not " +
                          Quoted(text));
    return *t;
}
