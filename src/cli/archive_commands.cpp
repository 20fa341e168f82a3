/*
 * Runs the "archive" subcommands of the command-line tool. RunArchive resolves and opens the
 * archive, creating it only for import and upgrading it only for upgrade, and then hands the
 * remaining arguments to one runner per subcommand. Import gathers files from named paths and
 * folders and cuts them into batches bounded by file count and total bytes. Each batch's files are
 * read and summed up in parallel, then added in one archive call; a failed call stops the import
 * with a per-file report. List, show and get print entries as tab-separated text, plain text or
 * JSON, or write one stored file to disk.
 */
#include "cli/archive_commands.h"

#include "archive/archive.h"
#include "archive/archive_address.h"
#include "cli/archive_history_command.h"
#include "cli/cli_files.h"
#include "cli/archive_record_commands.h"
#include "cli/cli_text.h"
#include "cli/review_command.h"
#include "download_file/download_reader.h"
#include "io/atomic_file.h"
#include "logger/calendar.h"
#include "logger/every_processor.h"
#include "readings_stats/readings_stats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <tuple>

namespace {

// Files added in one transaction: one commit per batch instead of per file,
// and a failure loses at most the batch it stopped in, which is reported. A
// batch's files sit in memory together, so it is bounded by their bytes too
// (a larger file makes a batch of its own).
constexpr std::size_t kImportBatch = 200;
// 64 << 20 is 67,108,864 bytes. A batch is closed before the file that would take it past this,
// unless the batch is still empty.
constexpr std::uintmax_t kImportBatchBytes = std::uintmax_t{64} << 20;
// The reader takes no more than kMaxFileReadings readings; at 256 bytes a line
// (far more than any logger's line) and a megabyte for the header, a larger
// file cannot be a download and is refused before a byte of it is read.
constexpr std::uintmax_t kMaxImportFileBytes = std::uintmax_t{kMaxFileReadings} * 256 + (std::uintmax_t{1} << 20);
// A batch's files are read and summed up on up to this many processors at once.
constexpr std::size_t kPreparingThreads = 4;

// Recorded in every entry's origin, so that a failed import can tell the entries this run added
// from those that were already there.
std::string ToolProgram() { return std::string("vantrel ") + VANTREL_VERSION; }

// Absent values print as "-". The classic locale keeps the decimal point a '.' whatever the user's
// locale is.
std::string TextOptional(const std::optional<double>& v)
{
    if (!v)
        return "-";
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << *v;
    return text.str();
}

// Local time of the computer running the tool: when something was added.
std::string LocalTime(std::int64_t seconds)
{
    // If localtime_r fails, the raw seconds are printed instead of a date.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr)
        return std::to_string(seconds);
    // The formatted stamp takes 19 characters plus the terminator, so 32 bytes is enough.
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local);
    return text.data();
}

std::int64_t ParseId(const std::string& text)
{
    // The range 1..INT64_MAX keeps the cast to int64 lossless and puts zero and negative ids
    // outside the accepted range.
    return static_cast<std::int64_t>(ParseNumber(text, "ID", 1, static_cast<std::uint64_t>(INT64_MAX)));
}

void Progress(CProgressLine& line, const char* what, std::size_t done, std::size_t total)
{
    // The second argument tells the progress line whether the count has reached its total, as on
    // the last batch.
    line.Show(std::string(what) + ' ' + std::to_string(done) + '/' + std::to_string(total), done == total);
}

// Every file named, and every file under a folder named, in order; hidden
// files in folders (a save in progress, a desktop's notes) are left out.
bool CollectFiles(const std::vector<std::string>& paths, std::vector<std::filesystem::path>& files,
                  ToolContext& context)
{
    namespace fs = std::filesystem;
    // A missing path or a failed folder walk sets ok to false, but collection goes on, and files
    // found before a walk error are still kept.
    bool ok = true;
    for (const std::string& name : paths) {
        std::error_code ec;
        const fs::path path(name);
        if (fs::is_directory(path, ec)) {
            std::vector<fs::path> found;
            fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
            for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                const std::string leaf = it->path().filename().string();
                if (!leaf.empty() && leaf.front() == '.') {
                    // A hidden folder is skipped whole: disable_recursion_pending stops the
                    // iterator from walking into it.
                    if (it->is_directory(ec))
                        it.disable_recursion_pending();
                    continue;
                }
                if (it->is_regular_file(ec))
                    found.push_back(it->path());
            }
            if (ec) {
                context.Err << "vantrel: " << name << ": " << ec.message() << '\n';
                ok = false;
            }
            // Each folder's files are sorted so their order does not depend on the directory
            // listing. Paths named directly keep their command-line order.
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else if (fs::is_regular_file(path, ec)) {
            files.push_back(path);
        } else {
            context.Err << "vantrel: " << name << ": no such file or folder\n";
            ok = false;
        }
    }
    return ok;
}

std::string TooLarge(std::uintmax_t size)
{
    return "too large to be a download file (" + std::to_string(size) + " bytes, at most " +
           std::to_string(kMaxImportFileBytes) + ")";
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error)
{
    // Opening at the end (ios::ate) makes tellg return the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) {
        error = "cannot be read";
        return false;
    }
    // It may have grown since its size was looked at.
    if (static_cast<std::uintmax_t>(size) > kMaxImportFileBytes) {
        error = TooLarge(static_cast<std::uintmax_t>(size));
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // The length taken when it was opened: a file that shrinks meanwhile is cut short, and refused.
    if (!in.read(bytes.data(), size) || in.peek() != std::ifstream::traits_type::eof()) {
        error = "changed while it was read";
        return false;
    }
    return true;
}

// Files read and summed up on every processor; each keeps its own result.
void PrepareFiles(const std::vector<std::filesystem::path>& paths, const ArchiveOrigin& origin,
                  std::vector<ArchiveDownload>& prepared, std::vector<std::string>& errors)
{
    const std::size_t count = paths.size();
    prepared.assign(count, {});
    errors.assign(count, {});
    // Each call writes only slot i of prepared and errors, so the parallel workers share no slot
    // with one another.
    ForEachOnEveryProcessor(count, kPreparingThreads, [&](std::size_t i) {
        // Slots were preset with the size-check errors from RunImport; such files are not opened.
        if (!errors[i].empty()) // refused already
            return;
        std::string bytes;
        try {
            if (ReadWholeFile(paths[i], bytes, errors[i]) &&
                PrepareArchiveDownload(std::move(bytes), paths[i].filename().string(), origin, {}, prepared[i],
                                       errors[i]))
                return;
        } catch (const std::bad_alloc&) {
            errors[i] = "not enough memory to read it";
        } catch (const std::exception& ex) {
            errors[i] = ex.what();
        }
        // Any partly prepared result is dropped, so that a refused file carries only its error.
        prepared[i] = {};
        if (errors[i].empty())
            errors[i] = "cannot be read";
    });
}

int RunImport(CCommandArguments& args, Archive& archive, ToolContext& context)
{
    std::vector<std::string> paths;
    // Takes positional PATHs until Positional throws because none is left.
    for (;;) {
        try {
            paths.push_back(args.Positional("PATH"));
        } catch (const CUsageError&) {
            args.Finish(); // an unknown option is a wrong command line, not the end of the paths
            break;
        }
    }
    if (paths.empty())
        throw CUsageError("archive import needs at least one PATH");
    std::vector<std::filesystem::path> files;
    // A missing path makes the exit status a failure, but the files that were found are still
    // imported.
    bool ok = CollectFiles(paths, files, context);

    // One origin serves the whole run, so every file this run adds has the same At, How, Computer,
    // User and Program.
    const ArchiveOrigin origin = CurrentArchiveOrigin(ToolProgram(), "import");
    std::size_t added = 0;
    std::size_t kept = 0;
    std::size_t refused = 0;
    std::size_t notAdded = 0;
    CProgressLine line(context.Err, context.ErrIsTerminal);
    // Prints the counts. For example, 1 added and 2 already present gives "imported 1 file into
    // ..., 2 already there".
    auto summary = [&]() {
        context.Out << "imported " << added << " file" << (added == 1 ? "" : "s") << " into " << archive.Describe();
        if (kept > 0)
            context.Out << ", " << kept << " already there";
        if (refused > 0)
            context.Out << ", " << refused << " refused";
        if (notAdded > 0)
            context.Out << ", " << notAdded << " not added";
        context.Out << '\n';
    };
    // A batch that fails: which of its files the archive holds after all (a
    // commit whose answer was lost may have gone through) is asked of the
    // archive, so exactly the files it lacks are named, with every file after
    // the batch, and then the error that stopped the import.
    auto stop = [&](const std::vector<ArchiveDownload>& batch, const std::vector<std::filesystem::path>& batchPaths,
                    std::size_t untried, const std::string& error) {
        line.End();
        std::vector<ArchiveEntry> entries;
        std::string problem;
        // An empty filter lists every entry. The string_view keys point into entries, which lives
        // as long as the map.
        const bool known = archive.List({}, entries, problem);
        std::map<std::string_view, const ArchiveEntry*> held;
        for (const ArchiveEntry& e : entries)
            held.emplace(e.Sha256, &e);
        if (!known)
            context.Err << "vantrel: the archive cannot say which of the last " << batch.size()
                        << " files it holds: " << problem << '\n';
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const auto found = held.find(batch[i].Entry.Sha256);
            if (found == held.end()) {
                context.Err << "vantrel: " << batchPaths[i].string() << (known ? ": not added" : ": perhaps not added")
                            << '\n';
                ++notAdded;
                continue;
            }
            const ArchiveOrigin& by = found->second->Origin;
            // An entry whose origin equals this run's was added by the lost commit and counts as
            // added. Any other origin means the file was there before and counts as kept.
            const bool ours = by.At == origin.At && by.How == origin.How && by.Computer == origin.Computer &&
                              by.User == origin.User && by.Program == origin.Program;
            (ours ? added : kept) += 1;
        }
        // untried is the first file no batch had taken, so every later file is named as not added.
        for (std::size_t i = untried; i < files.size(); ++i) {
            context.Err << "vantrel: " << files[i].string() << ": not added\n";
            ++notAdded;
        }
        context.Err << "vantrel: import stopped: " << archive.Describe() << ": " << error << '\n';
        summary();
        return kExitFailure;
    };

    // next only moves forward, so each collected file lands in exactly one batch.
    std::size_t next = 0; // the first file no batch has taken yet
    while (next < files.size()) {
        // The next batch: its files' sizes are looked at before any is read.
        std::vector<std::filesystem::path> members;
        std::vector<std::string> errors;
        std::uintmax_t bytes = 0;
        // Files that fail the size check still join the batch, carrying their error, but add
        // nothing to its bytes. For example, files of 40 MiB and 30 MiB: the first sets bytes to
        // 40 MiB, and 40 + 30 > 64 MiB breaks, so the second opens the next batch.
        while (next < files.size() && members.size() < kImportBatch) {
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(files[next], ec);
            std::string error;
            if (ec)
                error = "cannot be read: " + ec.message();
            else if (size > kMaxImportFileBytes)
                error = TooLarge(size);
            else if (bytes > 0 && bytes + size > kImportBatchBytes)
                break;
            else
                bytes += size;
            members.push_back(files[next++]);
            errors.push_back(std::move(error));
        }
        std::vector<ArchiveDownload> prepared;
        // The copy carries the size errors into PrepareFiles, which skips those slots.
        std::vector<std::string> preparedErrors = errors;
        PrepareFiles(members, origin, prepared, preparedErrors);
        std::vector<ArchiveDownload> batch;
        std::vector<std::filesystem::path> batchPaths;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (preparedErrors[i].empty()) {
                batch.push_back(std::move(prepared[i]));
                batchPaths.push_back(members[i]);
                continue;
            }
            // The progress line is ended before each error message is written to the same stream.
            line.End();
            context.Err << "vantrel: " << members[i].string() << ": " << preparedErrors[i] << '\n';
            ++refused;
        }
        // What is still in prepared is only the emptied or refused slots; the good downloads were
        // moved into batch.
        prepared.clear();
        if (!batch.empty()) {
            std::vector<ArchiveAddResult> results;
            std::string error;
            // A failed Add ends the whole import; next is already past this batch, so the report
            // covers the batch and everything after it.
            if (!archive.Add(batch, results, error))
                return stop(batch, batchPaths, next, error);
            for (const ArchiveAddResult& r : results)
                (r.Added ? added : kept) += 1;
        }
        // Progress counts every file taken so far, refused ones included.
        Progress(line, "importing", next, files.size());
    }
    summary();
    // Files already in the archive do not fail the import; only missing paths, walk errors and
    // refused files do.
    return ok && refused == 0 ? kExitOk : kExitFailure;
}

// Every line is prefixed with indent so the object nests inside the list's array. The traces key
// appears only when there are traces, and each trace's levels are written inline on the trace's
// own line.
void PrintEntryJson(const ArchiveEntry& e, std::ostream& out, const char* indent)
{
    const std::string in(indent);
    out << in << "{\n"
        << in << "  \"id\": " << e.Id << ",\n"
        << in << "  \"sha256\": \"" << e.Sha256 << "\",\n"
        << in << "  \"file_name\": " << JsonString(e.FileName) << ",\n"
        << in << "  \"file_bytes\": " << e.FileBytes << ",\n"
        << in << "  \"serial_number\": " << JsonString(e.SerialNumber) << ",\n"
        << in << "  \"logger_name\": " << JsonString(e.LoggerName) << ",\n"
        << in << "  \"model\": " << JsonString(e.Model) << ",\n"
        << in << "  \"logger_type\": " << JsonString(e.LoggerType) << ",\n"
        << in << "  \"type_code\": " << e.TypeCode << ",\n"
        << in << "  \"first_reading\": " << JsonWallTime(e.FirstReading) << ",\n"
        << in << "  \"last_reading\": " << JsonWallTime(e.LastReading) << ",\n"
        << in << "  \"interval\": " << e.Interval << ",\n"
        << in << "  \"readings\": " << e.Readings << ",\n"
        << in << "  \"missing\": " << e.Missing << ",\n"
        << in << "  \"excursions\": " << e.Excursions << ",\n"
        << in << "  \"added_at\": " << JsonUtcTime(e.Origin.At) << ",\n"
        << in << "  \"computer\": " << JsonString(e.Origin.Computer) << ",\n"
        << in << "  \"user\": " << JsonString(e.Origin.User) << ",\n"
        << in << "  \"program\": " << JsonString(e.Origin.Program) << ",\n"
        << in << "  \"how\": " << JsonString(e.Origin.How);
    if (!e.Traces.empty()) {
        out << ",\n" << in << "  \"traces\": [";
        const char* separator = "\n";
        for (const ArchiveTraceSummary& t : e.Traces) {
            out << separator << in << "    {\"name\": " << JsonString(t.Name) << ", \"units\": "
                << JsonString(t.Units) << ", \"readings\": " << t.Readings << ", \"missing\": " << t.Missing
                << ", \"min\": " << JsonOptional(t.Min) << ", \"max\": " << JsonOptional(t.Max)
                << ", \"mean\": " << JsonOptional(t.Mean) << ", \"levels\": [";
            const char* levelSeparator = "";
            for (const ArchiveLevelSummary& l : t.Levels) {
                out << levelSeparator << "{\"label\": " << JsonString(l.Label) << ", \"above\": "
                    << (l.Above ? "true" : "false") << ", \"level\": " << JsonOptional(l.Level)
                    << ", \"seconds_beyond\": " << l.SecondsBeyond << ", \"readings_beyond\": "
                    << l.ReadingsBeyond << ", \"excursions\": " << l.Excursions << "}";
                levelSeparator = ", ";
            }
            out << "]}";
            separator = ",\n";
        }
        out << "\n" << in << "  ]";
    }
    out << "\n" << in << "}";
}

std::optional<std::string> DateOption(CCommandArguments& args, std::string_view name)
{
    const std::optional<std::string> text = args.Value(name);
    if (!text)
        return std::nullopt;
    // The date is parsed and written back in one ISO form, so that both bounds share a format and
    // can be compared as text below.
    return FormatIsoTimeStamp(ParseDateTime(*text, name));
}

int RunList(CCommandArguments& args, Archive& archive, ToolContext& context)
{
    ArchiveFilter filter;
    filter.SerialNumber = args.Value("--serial");
    filter.NameContains = args.Value("--name");
    filter.From = DateOption(args, "--from");
    filter.To = DateOption(args, "--to");
    filter.WithExcursions = args.Flag("--with-excursions");
    const bool json = args.Flag("--json");
    args.Finish();
    if (filter.From && filter.To && *filter.From > *filter.To)
        throw CUsageError("--from is later than --to");
    std::vector<ArchiveEntry> entries;
    std::string error;
    if (!archive.List(filter, entries, error)) {
        context.Err << "vantrel: " << archive.Describe() << ": " << error << '\n';
        return kExitFailure;
    }
    // In the order of their readings: entry ids follow the order of adding,
    // and an import adds a folder's files in no order of time.
    std::ranges::stable_sort(entries, [](const ArchiveEntry& a, const ArchiveEntry& b) {
        // Ties on the first reading are ordered by the last reading. The stable sort keeps id
        // order for entries whose readings match exactly.
        return std::tie(a.FirstReading, a.LastReading) < std::tie(b.FirstReading, b.LastReading);
    });
    if (json) {
        context.Out << "[";
        const char* separator = "\n";
        for (const ArchiveEntry& e : entries) {
            context.Out << separator;
            PrintEntryJson(e, context.Out, "  ");
            separator = ",\n";
        }
        // An empty list prints as "[]" on one line.
        context.Out << (entries.empty() ? "]\n" : "\n]\n");
        return kExitOk;
    }
    // Tab-separated columns with a header row. The BY column is user@computer.
    context.Out << "ID\tSERIAL\tNAME\tFIRST READING\tLAST READING\tREADINGS\tEXCURSIONS\tADDED\tBY\n";
    for (const ArchiveEntry& e : entries)
        context.Out << e.Id << '\t' << e.SerialNumber << '\t' << e.LoggerName << '\t' << e.FirstReading << '\t'
                    << e.LastReading << '\t' << e.Readings << '\t' << e.Excursions << '\t'
                    << LocalTime(e.Origin.At) << '\t' << e.Origin.User << '@' << e.Origin.Computer << '\n';
    return kExitOk;
}

int RunShow(CCommandArguments& args, Archive& archive, ToolContext& context)
{
    const std::int64_t id = ParseId(args.Positional("ID"));
    const bool json = args.Flag("--json");
    args.Finish();
    ArchiveEntry e;
    std::string error;
    // Archive's own error text is printed without the archive description that list adds.
    if (!archive.Show(id, e, error)) {
        context.Err << "vantrel: " << error << '\n';
        return kExitFailure;
    }
    if (json) {
        PrintEntryJson(e, context.Out, "");
        context.Out << '\n';
        return kExitOk;
    }
    std::ostream& out = context.Out;
    out << "Entry: " << e.Id << '\n'
        << "File: " << e.FileName << " (" << e.FileBytes << " bytes)\n"
        << "SHA-256: " << e.Sha256 << '\n'
        << "Serial number: " << e.SerialNumber << '\n'
        << "Logger name: " << e.LoggerName << '\n'
        << "Model: " << (e.Model.empty() ? "-" : e.Model) << '\n'
        << "Type: " << e.LoggerType << '\n'
        << "First reading: " << e.FirstReading << '\n'
        << "Last reading: " << e.LastReading << '\n'
        << "Interval: " << e.Interval << " s\n"
        << "Readings: " << e.Readings << '\n'
        << "Missing: " << e.Missing << '\n'
        << "Excursions: " << e.Excursions << '\n'
        << "Added: " << LocalTime(e.Origin.At) << " by " << e.Origin.User << " on " << e.Origin.Computer
        << " (" << e.Origin.How << ", " << e.Origin.Program << ")\n";
    for (const ArchiveTraceSummary& t : e.Traces) {
        out << "Trace: " << t.Name << " (" << t.Units << "): " << Counted(t.Readings, "reading", "readings") << ", " << t.Missing
            << " missing, min " << TextOptional(t.Min) << ", max " << TextOptional(t.Max) << ", mean "
            << TextOptional(t.Mean) << '\n';
        for (const ArchiveLevelSummary& l : t.Levels)
            out << "  " << l.Label << ' ' << TextOptional(l.Level) << ": " << Counted(l.Excursions, "excursion", "excursions") << ", "
                << FormatDuration(l.SecondsBeyond) << " beyond (" << Counted(l.ReadingsBeyond, "reading", "readings") << ")\n";
    }
    return kExitOk;
}

int RunGet(CCommandArguments& args, Archive& archive, ToolContext& context)
{
    const std::int64_t id = ParseId(args.Positional("ID"));
    const std::optional<std::string> output = args.Value("--output", "-o");
    const bool force = args.Flag("--force");
    args.Finish();
    // The output is checked only after Finish, so an unknown option is reported before a missing
    // -o.
    if (!output)
        throw CUsageError("archive get needs -o FILE");
    std::string bytes;
    std::string error;
    if (!archive.Get(id, bytes, error)) {
        context.Err << "vantrel: " << error << '\n';
        return kExitFailure;
    }
    // --force is passed through both to the save and to the message built when the save fails.
    const SaveResult saved = SaveFileAtomically(*output, bytes, force);
    if (!saved.Ok) {
        context.Err << "vantrel: " << SaveFailure(saved, *output, force) << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

// Pulls the --archive option out of the raw arguments, in both the "--archive V" and "--archive=V"
// forms, and stops at "--". For example, {"list", "--archive=/x", "--json"} leaves {"list",
// "--json"} with value "/x". A second occurrence, a value already held on entry, a missing value
// or an empty value each fail with a message.
bool TakeArchiveOption(std::vector<std::string>& args, std::optional<std::string>& value, std::string& error)
{
    constexpr std::string_view name = "--archive";
    for (auto it = args.begin(); it != args.end();) {
        if (*it == "--")
            break;
        std::optional<std::string> found;
        if (*it == name) {
            if (std::next(it) == args.end()) {
                error = "--archive needs a value";
                return false;
            }
            found = *std::next(it);
            // Erases the option and its value together; it then points at the argument that
            // followed them.
            it = args.erase(it, std::next(it, 2));
        } else if (it->rfind(std::string(name) + "=", 0) == 0) {
            found = it->substr(name.size() + 1);
            it = args.erase(it);
        } else {
            ++it;
            continue;
        }
        // The test runs only after the argument has been erased, so on failure args has already
        // lost it.
        if (value) {
            error = "--archive given twice";
            return false;
        }
        if (found->empty()) {
            error = "--archive needs a value";
            return false;
        }
        value = std::move(found);
    }
    return true;
}

// Returns null in three cases: resolution failed, the address is "off" (off set to true, nothing
// printed), or opening failed (error printed). A notice from a successful open is printed and also
// handed back through notice.
std::unique_ptr<Archive> OpenToolArchive(ToolContext& context, bool& off, ArchiveOpenMode mode, std::string* notice)
{
    off = false;
    ArchiveAddress address;
    std::string error;
    if (!ResolveArchiveAddress(context.ArchiveOption, std::nullopt, context.Environment, address, error)) {
        context.Err << "vantrel: " << error << '\n';
        return nullptr;
    }
    if (address.Off) {
        off = true;
        return nullptr;
    }
    std::string said;
    std::unique_ptr<Archive> archive = OpenArchive(address.Address, error, mode, &said);
    if (!archive)
        context.Err << "vantrel: " << error << '\n';
    else if (!said.empty())
        context.Err << "vantrel: " << said << '\n';
    if (notice)
        *notice = said;
    return archive;
}

int RunArchive(CCommandArguments& args, ToolContext& context)
{
    // Nine subcommands are accepted; anything else is a usage error, raised before the archive is
    // opened.
    const std::string sub = args.Positional("archive command (import, list, show, get, verify or history)");
    if (sub != "import" && sub != "list" && sub != "show" && sub != "get" && sub != "verify" && sub != "history" &&
        sub != "review" && sub != "events" && sub != "upgrade")
        throw CUsageError("unknown archive command \"" + sub + "\"");
    bool off = false;
    // Only import makes an archive; reading a path where there is none says so.
    const ArchiveOpenMode mode = sub == "import"    ? ArchiveOpenMode::Create
                                 : sub == "upgrade" ? ArchiveOpenMode::Upgrade
                                                    : ArchiveOpenMode::Existing;
    std::string notice;
    std::unique_ptr<Archive> archive = OpenToolArchive(context, off, mode, &notice);
    if (off) {
        context.Err << "vantrel: the archive is off (--archive or " << kArchiveVariable << " is \"off\")\n";
        return kExitFailure;
    }
    if (!archive)
        return kExitFailure;
    if (sub == "import")
        return RunImport(args, *archive, context);
    if (sub == "list")
        return RunList(args, *archive, context);
    if (sub == "show")
        return RunShow(args, *archive, context);
    if (sub == "get")
        return RunGet(args, *archive, context);
    if (sub == "history")
        return RunArchiveHistory(args, *archive, context);
    if (sub == "review")
        return RunArchiveReview(args, *archive, context);
    if (sub == "events")
        return RunArchiveEvents(args, *archive, context);
    if (sub == "upgrade")
        return RunArchiveUpgrade(args, *archive, notice, context);
    // verify is the only name left after the checks above.
    return RunArchiveVerify(args, *archive, context);
}
