// Events and the chain's head in the forms people and reports see.

#include "archive/archive.h"
#include "archive/archive_event.h"

#include <charconv>
#include <chrono>
#include <ctime>

ArchiveEvent NewArchiveEvent(std::string kind, std::string program)
{
    // Time, user, computer and program come from CurrentArchiveOrigin, which is called with an
    // empty second argument.
    const ArchiveOrigin origin = CurrentArchiveOrigin(std::move(program), {});
    ArchiveEvent event;
    event.Kind = std::move(kind);
    event.At = origin.At;
    event.User = origin.User;
    event.Computer = origin.Computer;
    event.Program = origin.Program;
    const std::time_t t = static_cast<std::time_t>(origin.At);
    std::tm local{};
    // LocalTime is filled only when localtime_r and both strftime calls succeed and %z gives
    // exactly five characters, such as "+0200"; otherwise it stays empty.
    if (::localtime_r(&t, &local) != nullptr) {
        char text[40];
        char offset[8];
        if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local) > 0 &&
            std::strftime(offset, sizeof offset, "%z", &local) == 5) {
            // ISO 8601 writes the offset with a colon: +02:00.
            event.LocalTime = std::string(text) + std::string(offset, 3) + ":" + std::string(offset + 3, 2);
        }
    }
    return event;
}

std::string FormatArchiveHead(const ArchiveHead& head)
{
    // "12:" followed by the hash: the form that ParseArchiveHead reads back.
    return std::to_string(head.Records) + ":" + head.Hash;
}

bool ParseArchiveHead(std::string_view text, ArchiveHead& head, std::string& error)
{
    const std::size_t colon = text.find(':');
    const std::string_view count = text.substr(0, colon);
    const std::string_view hash = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    std::int64_t records = 0;
    // from_chars must consume the whole count, so a leading "+", spaces or trailing text are
    // refused.
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), records);
    // The hash must be exactly 64 lower-case hex digits, and the count must be at least 1, so
    // "0:..." is refused.
    const bool hex = hash.size() == 64 && hash.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    if (colon == std::string_view::npos || count.empty() || ec != std::errc() || end != count.data() + count.size() ||
        records < 1 || !hex) {
        error = "\"" + std::string(text) +
                "\" is not a head of the archive (a number of records, a colon and 64 lower-case hex digits, as a "
                "report prints it)";
        return false;
    }
    head.Records = records;
    head.Hash = std::string(hash);
    return true;
}
