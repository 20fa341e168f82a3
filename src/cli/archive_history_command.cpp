/*
 * Carries out "archive history": RunArchiveHistory checks the options, has LoadLoggerHistory build
 * one logger's LoggerHistory for the period while a progress line runs on the error stream, then
 * prints it as text (PrintText) or JSON (PrintJson), or turns it into CSV or download-file bytes
 * that are saved atomically to the -o file. Left-out downloads are reported on the error stream
 * before any output, whether or not loading failed. Both printers take their wording from
 * BreakSentence, ConflictSentence and LeftOutSentence, so text and JSON describe breaks, conflicts
 * and left-out downloads in the same words.
 */
#include "cli/archive_history_command.h"

#include "archive/archive.h"
#include "cli/cli_text.h"
#include "history/history_export.h"
#include "history/logger_history.h"
#include "io/atomic_file.h"
#include "logger/code_page.h"
#include "readings_stats/readings_report.h"

#include <algorithm>
#include <sstream>

namespace {

// s.Sources holds indexes into h.Sources, not entry ids; each index is looked up and its EntryId
// joined with ", ", e.g. indexes {0, 2} over entries 7 and 9 give "7, 9". A stretch with no
// sources gives an empty string.
std::string EntryList(const LoggerHistory& h, const HistoryStretch& s)
{
    std::string text;
    for (const std::size_t i : s.Sources)
        text += (text.empty() ? "" : ", ") + std::to_string(h.Sources[i].EntryId);
    return text;
}

// Builds one line such as "setup by U@C (P); change; reason: R; entry 4". A computer without a
// user still gets the " by " part, as " by @C".
std::string EventText(const HistoryEvent& e)
{
    std::string text = e.Kind;
    if (!e.User.empty() || !e.Computer.empty())
        text += " by " + e.User + (e.Computer.empty() ? "" : "@" + e.Computer);
    if (!e.Program.empty())
        text += " (" + e.Program + ")";
    for (const std::string& change : e.Changes)
        text += "; " + change;
    if (!e.Reason.empty())
        text += "; reason: " + e.Reason;
    // A zero entry id adds nothing to the text.
    if (e.EntryId != 0)
        text += "; entry " + std::to_string(e.EntryId);
    return text;
}

// The time line as lines, in time order: stretches, breaks, conflicts, events.
void PrintText(const LoggerHistory& h, std::ostream& out)
{
    out << "Logger " << h.SerialNumber;
    if (!h.LoggerName.empty())
        out << " (" << h.LoggerName << ")";
    out << ", " << HistoryTimeText(h.From) << " to " << HistoryTimeText(h.To) << ": " << h.Stretches.size()
        << (h.Stretches.size() == 1 ? " stretch, " : " stretches, ") << h.Readings() << " readings from "
        << h.Sources.size() << (h.Sources.size() == 1 ? " download" : " downloads") << '\n';
    // Besides its time, each line has a tie-break order, so items at the same moment sort as
    // breaks and events (0), then stretches (1), then conflicts (2).
    struct Line {
        CalendarTime At;
        int Order;
        std::string Text;
    };
    std::vector<Line> lines;
    for (std::size_t i = 0; i < h.Stretches.size(); ++i) {
        const HistoryStretch& s = h.Stretches[i];
        lines.push_back({s.First(), 1,
                         "stretch " + std::to_string(i + 1) + ": " + HistoryTimeText(s.First()) + " to " +
                             HistoryTimeText(s.Last()) + ", every " + FormatSpokenDuration(s.Data.Interval) + ", " +
                             std::to_string(s.Readings) + (s.Readings == 1 ? " reading" : " readings") +
                             ", from entr" + (s.Sources.size() == 1 ? "y " : "ies ") + EntryList(h, s)});
    }
    // A gap line is dated at the gap's From, a join line at its To.
    for (const HistoryBreak& b : h.Breaks)
        lines.push_back({b.Kind == HistoryBreakKind::Gap ? b.From : b.To, 0,
                         std::string(b.Kind == HistoryBreakKind::Gap ? "gap: " : "join: ") + BreakSentence(h, b)});
    for (const HistoryConflict& c : h.Conflicts)
        lines.push_back({c.First, 2, "conflict: " + ConflictSentence(c)});
    for (const HistoryEvent& e : h.Events)
        lines.push_back({e.At, 0, "event: " + EventText(e)});
    // stable_sort keeps insertion order among lines with equal time and order, so a break stays
    // ahead of an event at the same moment.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return std::tie(a.At, a.Order) < std::tie(b.At, b.Order); });
    for (const Line& line : lines)
        out << FormatIsoTimeStamp(line.At) << "  " << line.Text << '\n';
    // Left-out downloads carry no time, so they follow the sorted time line instead of joining it.
    for (const HistoryLeftOut& l : h.LeftOut)
        out << "left out: " << LeftOutSentence(l) << '\n';
}

std::string JsonTime(const CalendarTime& t) { return JsonWallTime(t); }

// Writes one JSON object by hand: header fields, then arrays of stretches, breaks, conflicts,
// events, downloads and left_out, in that order. Each array uses sep, "\n" before the first item
// and ",\n" before later ones, and closes with "]" when empty or "\n  ]" otherwise, so an empty
// array prints as [].
void PrintJson(const LoggerHistory& h, std::ostream& out)
{
    out << "{\n  \"serial_number\": " << JsonString(h.SerialNumber) << ",\n  \"logger_name\": "
        << JsonString(h.LoggerName) << ",\n  \"from\": " << JsonTime(h.From) << ",\n  \"to\": " << JsonTime(h.To)
        << ",\n  \"readings\": " << h.Readings() << ",\n  \"stretches\": [";
    const char* sep = "\n";
    for (const HistoryStretch& s : h.Stretches) {
        // Interval and log are written as bare numbers; units are converted from Windows-1252 to
        // UTF-8 before quoting, and "entries" reuses EntryList, which makes it a JSON array of
        // numbers.
        out << sep << "    {\"first\": " << JsonTime(s.First()) << ", \"last\": " << JsonTime(s.Last())
            << ", \"interval\": " << s.Data.Interval << ", \"readings\": " << s.Readings << ", \"log\": " << s.Log
            << ", \"units\": " << JsonString(Utf8FromCp1252(s.Data.Primary.Units)) << ", \"entries\": [" << EntryList(h, s)
            << "]}";
        sep = ",\n";
    }
    out << (h.Stretches.empty() ? "]" : "\n  ]") << ",\n  \"breaks\": [";
    sep = "\n";
    for (const HistoryBreak& b : h.Breaks) {
        out << sep << "    {\"kind\": \"" << (b.Kind == HistoryBreakKind::Gap ? "gap" : "join") << "\", \"from\": "
            << JsonTime(b.From) << ", \"to\": " << JsonTime(b.To) << ", \"text\": " << JsonString(BreakSentence(h, b))
            << "}";
        sep = ",\n";
    }
    out << (h.Breaks.empty() ? "]" : "\n  ]") << ",\n  \"conflicts\": [";
    sep = "\n";
    for (const HistoryConflict& c : h.Conflicts) {
        out << sep << "    {\"kind\": \"" << (c.Kind == HistoryConflictKind::Values ? "values" : "overlap")
            << "\", \"first\": " << JsonTime(c.First) << ", \"last\": " << JsonTime(c.Last)
            << ", \"readings\": " << c.Readings << ", \"claims\": [";
        // All claims of a conflict go on one line, separated by ", " with no leading separator.
        const char* claimSep = "";
        for (const HistoryClaim& claim : c.Claims) {
            out << claimSep << "{\"entry\": " << claim.EntryId << ", \"file_name\": " << JsonString(claim.FileName)
                << ", \"values\": " << JsonString(claim.Values) << "}";
            claimSep = ", ";
        }
        out << "], \"text\": " << JsonString(ConflictSentence(c)) << "}";
        sep = ",\n";
    }
    out << (h.Conflicts.empty() ? "]" : "\n  ]") << ",\n  \"events\": [";
    sep = "\n";
    for (const HistoryEvent& e : h.Events) {
        out << sep << "    {\"id\": " << e.Id << ", \"kind\": " << JsonString(e.Kind) << ", \"at\": " << JsonTime(e.At)
            << ", \"user\": " << JsonString(e.User) << ", \"computer\": " << JsonString(e.Computer)
            << ", \"program\": " << JsonString(e.Program) << ", \"entry\": " << e.EntryId << ", \"text\": "
            << JsonString(EventText(e)) << "}";
        sep = ",\n";
    }
    out << (h.Events.empty() ? "]" : "\n  ]") << ",\n  \"downloads\": [";
    sep = "\n";
    for (const HistorySource& s : h.Sources) {
        out << sep << "    {\"entry\": " << s.EntryId << ", \"file_name\": " << JsonString(s.FileName)
            << ", \"sha256\": \"" << s.Sha256 << "\", \"first\": " << JsonTime(s.First) << ", \"last\": "
            << JsonTime(s.Last) << ", \"readings\": " << s.Readings << "}";
        sep = ",\n";
    }
    out << (h.Sources.empty() ? "]" : "\n  ]") << ",\n  \"left_out\": [";
    sep = "\n";
    for (const HistoryLeftOut& l : h.LeftOut) {
        out << sep << "    {\"entry\": " << l.EntryId << ", \"file_name\": " << JsonString(l.FileName)
            << ", \"reason\": " << JsonString(l.Reason) << "}";
        sep = ",\n";
    }
    out << (h.LeftOut.empty() ? "]" : "\n  ]") << "\n}\n";
}

} // namespace

// Every option is taken from args before args.Finish(); the checks on their values come after.
int RunArchiveHistory(CCommandArguments& args, Archive& archive, ToolContext& context)
{
    HistoryRequest request;
    const std::optional<std::string> serial = args.Value("--serial");
    const std::optional<std::string> from = args.Value("--from");
    const std::optional<std::string> to = args.Value("--to");
    const bool json = args.Flag("--json");
    const bool csv = args.Flag("--csv");
    const bool downloadFile = args.Flag("--download-file");
    const std::optional<std::string> output = args.Value("--output", "-o");
    const bool force = args.Flag("--force");
    args.Finish();
    // --serial is required and must be non-empty; its digits are not checked here.
    if (!serial || serial->empty())
        throw CUsageError("archive history needs --serial N");
    request.SerialNumber = *serial;
    if (from)
        request.From = ParseDateTime(*from, "--from");
    if (to)
        request.To = ParseDateTime(*to, "--to");
    // The order check runs only when both ends are given; equal times pass.
    if (request.From && request.To && *request.From > *request.To)
        throw CUsageError("--from is later than --to");
    // Each flag counts as 0 or 1 through int{bool}, so e.g. --json with --csv sums to 2 and is
    // refused.
    if (int{json} + int{csv} + int{downloadFile} > 1)
        throw CUsageError("give one of --json, --csv and --download-file");
    // -o is needed exactly when the output is a file: --csv or --download-file without -o, or -o
    // with text or JSON output, is refused, and the message names whichever side is missing.
    if ((csv || downloadFile) != output.has_value())
        throw CUsageError(output ? "-o FILE goes with --csv or --download-file"
                                 : std::string(csv ? "--csv" : "--download-file") + " needs -o FILE");

    LoggerHistory history;
    std::string error;
    // Progress goes to the error stream, leaving context.Out for the result; the callback marks
    // the line done once done equals total.
    CProgressLine line(context.Err, context.ErrIsTerminal);
    const HistoryFailure failure =
        LoadLoggerHistory(archive, request, history, error, [&](std::size_t done, std::size_t total) {
            line.Show("reading downloads " + std::to_string(done) + '/' + std::to_string(total), done == total);
        });
    line.End();
    // Left-out downloads are reported even when loading then fails.
    for (const HistoryLeftOut& l : history.LeftOut)
        context.Err << "vantrel: " << LeftOutSentence(l) << '\n';
    if (failure != HistoryFailure::None) {
        context.Err << "vantrel: " << error << '\n';
        // A period without readings is a wrong range, as the report takes it.
        return failure == HistoryFailure::NoReadingsInPeriod ? kExitUsage : kExitFailure;
    }
    if (json) {
        PrintJson(history, context.Out);
        return kExitOk;
    }
    if (!csv && !downloadFile) {
        PrintText(history, context.Out);
        return kExitOk;
    }
    // Turning the history into CSV cannot fail here; building the download file can, and then no
    // file is written.
    std::string bytes;
    if (csv) {
        bytes = HistoryCsv(history);
    } else if (!HistoryDownloadFile(history, bytes, error)) {
        context.Err << "vantrel: no download file written: " << error << '\n';
        return kExitFailure;
    }
    const SaveResult saved = SaveFileAtomically(*output, bytes, force);
    if (!saved.Ok) {
        // Without --force the save error gets a hint that --force would replace the file.
        context.Err << "vantrel: " << saved.Error << (force ? "" : " (use --force to replace it)") << '\n';
        return kExitFailure;
    }
    return kExitOk;
}
