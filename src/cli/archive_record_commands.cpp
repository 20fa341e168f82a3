/*
 * Carries out "archive events", "archive verify" and "archive upgrade". RunArchiveEvents checks
 * --serial, --kind, --from and --to, asks Archive::ListEvents for matching events and prints each
 * as one terminal-safe line, or all as a JSON array through PrintEventJson. RunArchiveVerify has
 * Archive::Verify check the archive with a progress line, optionally against a --since head, adds
 * events still waiting in the spool, and reports as text or JSON, failing whenever any mismatch
 * was found. RunArchiveUpgrade does no work of its own: opening the archive did any upgrade, so it
 * speaks only when no notice came back.
 */
#include "cli/archive_record_commands.h"

#include "archive/archive.h"
#include "archive/archive_event.h"
#include "archive/event_recording.h"
#include "cli/cli_text.h"
#include "logger/number_format.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <tuple>

namespace {

std::string UtcText(std::int64_t seconds)
{
    // The first and last characters of JsonUtcTime's result, its JSON quotes, are dropped to leave
    // the bare time; a result shorter than two characters is returned unchanged.
    const std::string json = JsonUtcTime(seconds);
    return json.size() >= 2 ? json.substr(1, json.size() - 2) : json;
}

std::string Hex(const std::string& bytes)
{
    // The string's chars are viewed as unsigned bytes in place, without a copy, and passed to
    // ToHex.
    return ToHex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// What an event says beyond who, when and which logger, in words.
std::string Details(const ArchiveEvent& e)
{
    std::vector<std::string> parts;
    // Both branches list every change the same way; the only difference is that a setup with no
    // changes says "no field changed".
    if (e.Kind == "setup" || e.Kind == "calibration" || e.Kind == "upgrade") {
        if (e.Changes.empty() && e.Kind == "setup")
            parts.push_back("no field changed");
        for (const std::string& c : e.Changes)
            parts.push_back(c);
    } else {
        for (const std::string& c : e.Changes)
            parts.push_back(c);
    }
    // A review names its meaning and what it covers: the entry when EntryId is set, otherwise the
    // From to To range when either end is given, with a missing end left blank, as in " of  to T".
    if (e.Kind == "review") {
        std::string what = "\"" + e.Meaning + "\"";
        if (e.EntryId)
            what += " of entry " + std::to_string(*e.EntryId);
        else if (!e.From.empty() || !e.To.empty())
            what += " of " + e.From + " to " + e.To;
        parts.push_back(what);
        if (!e.Comment.empty())
            parts.push_back("comment: \"" + e.Comment + "\"");
    } else if (e.Kind == "download") {
        // A download without an entry id is reported as not yet in the archive.
        parts.push_back(e.EntryId ? "entry " + std::to_string(*e.EntryId) : std::string("not yet in the archive"));
    }
    if (!e.Reason.empty())
        parts.push_back("reason: \"" + e.Reason + "\"");
    // The SHA-256 is shown for every kind except downloads.
    if (!e.Sha256.empty() && e.Kind != "download")
        parts.push_back("SHA-256 " + e.Sha256);
    // Parts are joined with "; "; with no parts the result is empty and the caller adds no ": "
    // suffix.
    std::string text;
    for (const std::string& p : parts)
        text += (text.empty() ? "" : "; ") + p;
    return text;
}

void PrintEventJson(const ArchiveEvent& e, std::ostream& out)
{
    // Empty texts become JSON null rather than "", so an absent field and an empty one print
    // alike.
    auto optionalText = [](const std::string& s) { return s.empty() ? std::string("null") : JsonString(s); };
    // "at" is written as UTC from the stored seconds, while local_time is passed through as the
    // stored text.
    out << "  {\"id\": " << e.Id << ", \"kind\": " << JsonString(e.Kind) << ", \"at\": " << JsonUtcTime(e.At)
        << ", \"local_time\": " << JsonString(e.LocalTime) << ", \"user\": " << JsonString(e.User)
        << ", \"computer\": " << JsonString(e.Computer) << ", \"program\": " << JsonString(e.Program)
        << ", \"serial_number\": " << optionalText(e.SerialNumber) << ", \"type_code\": " << e.TypeCode
        << ", \"settings_before\": " << optionalText(Hex(e.SettingsBefore))
        << ", \"settings_after\": " << optionalText(Hex(e.SettingsAfter)) << ", \"changes\": [";
    for (std::size_t i = 0; i < e.Changes.size(); ++i)
        out << (i ? ", " : "") << JsonString(e.Changes[i]);
    // EntryId is null when unset; From and To are null when empty, otherwise formatted as wall
    // times from their stored text.
    out << "], \"reason\": " << optionalText(e.Reason) << ", \"entry_id\": "
        << (e.EntryId ? std::to_string(*e.EntryId) : std::string("null")) << ", \"from\": "
        << (e.From.empty() ? std::string("null") : JsonWallTime(std::string_view(e.From)))
        << ", \"to\": " << (e.To.empty() ? std::string("null") : JsonWallTime(std::string_view(e.To)))
        << ", \"meaning\": " << optionalText(e.Meaning) << ", \"comment\": " << optionalText(e.Comment)
        << ", \"sha256\": " << optionalText(e.Sha256) << ", \"record_hash\": " << JsonString(e.RecordHash) << "}";
}

} // namespace

int RunArchiveEvents(CCommandArguments& args, Archive& archive, ToolContext& context)
{
    ArchiveEventFilter filter;
    filter.SerialNumber = args.Value("--serial");
    filter.From = args.Value("--from");
    filter.To = args.Value("--to");
    filter.Kind = args.Value("--kind");
    const bool json = args.Flag("--json");
    args.Finish();
    // --serial must be non-empty and all ASCII digits, so e.g. "12a" is refused; the offending
    // text goes through TerminalText before it is shown.
    if (filter.SerialNumber &&
        (filter.SerialNumber->empty() || filter.SerialNumber->find_first_not_of("0123456789") != std::string::npos))
        throw CUsageError("--serial takes the logger's serial number (digits), not \"" +
                          TerminalText(*filter.SerialNumber) + "\"");
    if (filter.Kind) {
        // --kind must be one of these six names exactly, with no case folding.
        static constexpr std::array<std::string_view, 6> kinds{"setup",    "stop",   "download",
                                                               "review",   "calibration", "upgrade"};
        if (std::find(kinds.begin(), kinds.end(), *filter.Kind) == kinds.end())
            throw CUsageError("--kind takes setup, stop, download, review, calibration or upgrade, not \"" +
                              TerminalText(*filter.Kind) + "\"");
    }
    // --from and --to are parsed only to check them: the seconds are thrown away and the filter
    // keeps the text. The third value is true for --to, telling ParseArchiveEventTime it reads the
    // end of a range.
    for (const auto& [name, value, end] : {std::tuple{"--from", filter.From, false}, std::tuple{"--to", filter.To, true}}) {
        std::int64_t seconds = 0;
        std::string problem;
        if (value && !ParseArchiveEventTime(*value, end, seconds, problem))
            throw CUsageError(std::string(name) + ": " + TerminalText(problem));
    }
    std::vector<ArchiveEvent> events;
    std::string error;
    // Archive errors are prefixed with the archive's Describe() text so the user sees which
    // archive failed.
    if (!archive.ListEvents(filter, events, error)) {
        context.Err << "vantrel: " << archive.Describe() << ": " << error << '\n';
        return kExitFailure;
    }
    if (json) {
        // Each event starts on its own line after a comma; an empty list prints as "[]".
        context.Out << "[";
        for (std::size_t i = 0; i < events.size(); ++i) {
            context.Out << (i ? ",\n" : "\n");
            PrintEventJson(events[i], context.Out);
        }
        context.Out << (events.empty() ? "]\n" : "\n]\n");
        return kExitOk;
    }
    for (const ArchiveEvent& e : events) {
        // User texts may hold anything: each line stays one line, free of control sequences.
        std::string line = "#" + std::to_string(e.Id) + "  " + UtcText(e.At) + "  " + e.Kind;
        if (!e.SerialNumber.empty())
            line += "  " + e.SerialNumber;
        line += "  " + e.User + "@" + e.Computer + " (" + e.Program + ")";
        const std::string details = Details(e);
        if (!details.empty())
            line += ": " + details;
        context.Out << TerminalText(line) << '\n';
    }
    // An empty result says so rather than printing nothing.
    if (events.empty())
        context.Out << "no events\n";
    return kExitOk;
}

int RunArchiveVerify(CCommandArguments& args, Archive& archive, ToolContext& context)
{
    const std::optional<std::string> sinceText = args.Value("--since");
    const bool json = args.Flag("--json");
    args.Finish();
    ArchiveHead since;
    // Without --since, since stays default and Verify is given a null pointer instead.
    if (sinceText) {
        std::string problem;
        if (!ParseArchiveHead(*sinceText, since, problem))
            throw CUsageError("--since: " + TerminalText(problem));
    }
    ArchiveVerifyReport report;
    std::string error;
    CProgressLine line(context.Err, context.ErrIsTerminal);
    // The progress callback marks the line done once done reaches total.
    const bool ok = archive.Verify(report, error, sinceText ? &since : nullptr,
                                   [&](std::int64_t done, std::int64_t total) {
                                       line.Show("verifying " + std::to_string(done) + " of " + std::to_string(total),
                                                 done >= total);
                                   });
    line.End();
    // A Verify that could not run only prints its error; damage it did find is reported below with
    // the report.
    if (!ok) {
        context.Err << "vantrel: " << archive.Describe() << ": " << error << '\n';
        return kExitFailure;
    }
    // Events the archive has not seen yet: they are not in the chain, and verify says so.
    std::vector<std::filesystem::path> damaged;
    // Spooled and damaged spool files are listed but never change soundness, which rests on
    // Mismatches alone.
    const std::vector<SpooledEvent> spooled = ReadEventSpool(
        [&](const char* name) { return context.Environment(name); }, archive.Describe(), &damaged);
    const bool sound = report.Mismatches.empty();
    // An archive with no records has no head text, shown as null in JSON and "(empty archive)" in
    // text.
    const std::string head = report.Head.Records > 0 ? FormatArchiveHead(report.Head) : std::string();
    if (json) {
        std::ostream& out = context.Out;
        out << "{\n  \"archive\": " << JsonString(archive.Describe()) << ",\n  \"sound\": " << (sound ? "true" : "false")
            << ",\n  \"entries\": " << report.Entries << ",\n  \"events\": " << report.Events
            << ",\n  \"head\": " << (head.empty() ? std::string("null") : JsonString(head))
            << ",\n  \"head_records\": " << report.Head.Records
            << ",\n  \"head_hash\": " << (head.empty() ? std::string("null") : JsonString(report.Head.Hash));
        // The since fields appear only when --since was given; continues_from_since carries
        // report.SinceChecked.
        if (sinceText)
            out << ",\n  \"since\": " << JsonString(*sinceText) << ",\n  \"continues_from_since\": "
                << (report.SinceChecked ? "true" : "false");
        out << ",\n  \"first_break\": " << (report.FirstBreak.empty() ? std::string("null") : JsonString(report.FirstBreak))
            << ",\n  \"failures\": [";
        for (std::size_t i = 0; i < report.Mismatches.size(); ++i) {
            const ArchiveMismatch& m = report.Mismatches[i];
            // A mismatch without a record concerns the archive as a whole, so record is null here
            // and text says "archive"; an id of 0 is written as null.
            out << (i ? ",\n" : "\n") << "    {\"record\": " << (m.Record.empty() ? std::string("null") : JsonString(m.Record))
                << ", \"id\": " << (m.Id ? std::to_string(m.Id) : std::string("null"))
                << ", \"reason\": " << JsonString(m.Reason) << "}";
        }
        out << (report.Mismatches.empty() ? "]" : "\n  ]") << ",\n  \"notes\": [";
        for (std::size_t i = 0; i < report.Notes.size(); ++i)
            out << (i ? ", " : "") << JsonString(report.Notes[i]);
        out << "],\n  \"spooled_events\": [";
        for (std::size_t i = 0; i < spooled.size(); ++i)
            out << (i ? ", " : "") << "{\"file\": " << JsonString(spooled[i].File.string())
                << ", \"kind\": " << JsonString(spooled[i].Event.Kind) << ", \"at\": " << JsonUtcTime(spooled[i].Event.At)
                << "}";
        out << "],\n  \"damaged_spool_files\": [";
        for (std::size_t i = 0; i < damaged.size(); ++i)
            out << (i ? ", " : "") << JsonString(damaged[i].string());
        out << "]\n}\n";
        // The exit code is a failure exactly when there is a mismatch; an unconfirmed --since does
        // not change it by itself.
        return sound ? kExitOk : kExitFailure;
    }
    for (const ArchiveMismatch& m : report.Mismatches)
        context.Out << TerminalText((m.Record.empty() ? std::string("archive") : m.Record) + ": " + m.Reason) << '\n';
    if (!report.FirstBreak.empty())
        context.Out << TerminalText("the chain first breaks at " + report.FirstBreak) << '\n';
    for (const std::string& note : report.Notes)
        context.Out << TerminalText("note: " + note) << '\n';
    for (const SpooledEvent& s : spooled)
        context.Out << TerminalText("not yet filed: a " + s.Event.Kind + " event of " + UtcText(s.Event.At) +
                                    " waits in " + s.File.string())
                    << '\n';
    for (const std::filesystem::path& file : damaged)
        context.Out << TerminalText("damaged spool file, never filed: " + file.string()) << '\n';
    // The continuation line is printed only when --since was given and confirmed.
    if (sinceText && report.SinceChecked)
        context.Out << TerminalText("the archive continues from " + *sinceText) << '\n';
    // Counted picks the singular or plural word for each count.
    context.Out << "verified " << Counted(report.Entries, "entry", "entries") << " and "
                << Counted(report.Events, "event", "events") << ", " << report.Mismatches.size() << " damaged"
                << (sound ? ": all sound" : "") << '\n';
    context.Out << "head: " << (head.empty() ? std::string("(empty archive)") : head) << '\n';
    return sound ? kExitOk : kExitFailure;
}

// Upgrading happens when the archive is opened; notice is what that opening reported, so an empty
// notice means the archive was already current. The command always returns kExitOk.
int RunArchiveUpgrade(CCommandArguments& args, Archive& archive, const std::string& notice, ToolContext& context)
{
    args.Finish();
    if (notice.empty())
        context.Out << TerminalText("The archive " + archive.Describe() + " is at archive version " +
                                    std::to_string(kArchiveSchemaVersion) + " already; nothing to upgrade")
                    << '\n';
    // A notice was said when the archive was opened.
    return kExitOk;
}
