/*
 * Records a person's review of archived downloads as an event in the archive. RunArchiveReview
 * takes either a download ID or a serial number with a --from/--to period. It checks that each
 * download covered can still be read back with Get, and only then does File add the event and
 * print its id, meaning, user and SHA-256. Usage mistakes throw CUsageError, while archive
 * failures go to Err, prefixed with the archive's description, and give kExitFailure. Text a user
 * typed is passed through Escaped before it is shown.
 */
#include "cli/review_command.h"

#include "archive/archive.h"
#include "archive/reviews.h"
#include "cli/tool_events.h"
#include "logger/calendar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// A user's words as the terminal shows them: control characters (a line end, an
// escape sequence) written as \n, \t, \xNN, so a comment can neither split the
// line nor drive the terminal.
std::string Escaped(std::string_view text)
{
    // Lower-case hex digits, indexed by each half of a byte.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A backslash is doubled too, so a literal backslash-n typed by a user stays distinct from
        // an escaped line end.
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string Required(CCommandArguments& args, std::string_view name)
{
    const std::optional<std::string> text = args.Value(name);
    // An option given with empty text counts as missing.
    if (!text || text->empty())
        throw CUsageError("archive review needs " + std::string(name) + " TEXT");
    return *text;
}

int Failed(ToolContext& context, const Archive& archive, const std::string& error)
{
    context.Err << "vantrel: " << archive.Describe() << ": " << error << '\n';
    return kExitFailure;
}

int File(ToolContext& context, Archive& archive, const ArchiveEvent& event, const std::string& what)
{
    // AddEvent fills id only on success; it is printed only then.
    std::int64_t id = 0;
    std::string error;
    if (!archive.AddEvent(event, id, error))
        return Failed(context, archive, "the review was not recorded: " + error);
    // Meaning and user are escaped; the digest is written as it is.
    context.Out << "Recorded review " << id << " of " << what << ": " << Escaped(event.Meaning) << " by "
                << Escaped(event.User) << " (SHA-256 " << event.Sha256 << ")\n";
    return kExitOk;
}

} // namespace

int RunArchiveReview(CCommandArguments& args, Archive& archive, ToolContext& context)
{
    const std::optional<std::string> serial = args.Value("--serial");
    const std::optional<std::string> fromText = args.Value("--from");
    const std::optional<std::string> toText = args.Value("--to");
    const std::string meaning = Required(args, "--meaning");
    const std::optional<std::string> comment = args.Value("--comment");

    if (!serial) {
        // Without --serial, --from and --to are refused rather than ignored.
        if (fromText || toText)
            throw CUsageError("--from and --to go with --serial N");
        const std::string idText = args.Positional("ID of the download reviewed (or --serial N --from T --to T)");
        args.Finish();
        // The ID must be from 1 to INT64_MAX, so the cast to int64 never goes negative.
        const auto id = static_cast<std::int64_t>(ParseNumber(idText, "ID", 1, static_cast<std::uint64_t>(INT64_MAX)));
        ArchiveEntry entry;
        std::string error;
        // Show fetches the entry that the review event is built from; Get then confirms that its
        // bytes can still be read.
        if (!archive.Show(id, entry, error))
            return Failed(context, archive, error);
        // What is reviewed must still be what was filed: a review never vouches
        // for bytes that no longer match their digest.
        std::string bytes;
        if (!archive.Get(id, bytes, error))
            return Failed(context, archive, error + "; no review was recorded");
        return File(context, archive,
                    EntryReviewEvent(ToolProgram(), entry, meaning, comment.value_or(std::string())),
                    "download " + std::to_string(id));
    }

    args.Finish();
    if (serial->empty())
        throw CUsageError("--serial needs a serial number");
    if (!fromText || !toText)
        throw CUsageError("a review of a period needs --serial N, --from T and --to T");
    // Both ends are parsed and formatted in one way, so the two can be compared as text below.
    const std::string from = FormatIsoTimeStamp(ParseDateTime(*fromText, "--from"));
    const std::string to = FormatIsoTimeStamp(ParseDateTime(*toText, "--to"));
    // Equal ends are allowed.
    if (from > to)
        throw CUsageError("--from is later than --to");
    ArchiveFilter filter;
    filter.SerialNumber = *serial;
    filter.From = from;
    filter.To = to;
    std::vector<ArchiveEntry> covered;
    std::string error;
    if (!archive.List(filter, covered, error))
        return Failed(context, archive, error);
    // The normalised serial is used in messages and in the event, while the filter takes the
    // serial as typed.
    const std::string serialNumber = NormalisedSerialNumber(*serial);
    if (covered.empty()) {
        context.Err << "vantrel: the archive holds no download of serial number " << Escaped(serialNumber)
                    << " with readings from " << from << " to " << to << "; no review was recorded.\n";
        return kExitFailure;
    }
    // Every covered download must read back before the event is filed; the first failure stops the
    // command with nothing recorded.
    for (const ArchiveEntry& entry : covered) {
        std::string bytes;
        if (!archive.Get(entry.Id, bytes, error))
            return Failed(context, archive, error + "; no review was recorded");
    }
    // Example: three covered downloads end the description with "(3 downloads)", and one ends it
    // with "(1 download)".
    return File(context, archive,
                PeriodReviewEvent(ToolProgram(), serialNumber, from, to, covered, meaning, comment.value_or(std::string())),
                "serial number " + serialNumber + " from " + from + " to " + to + " (" +
                    std::to_string(covered.size()) + (covered.size() == 1 ? " download)" : " downloads)"));
}
