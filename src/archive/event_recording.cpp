/*
 * Files archive events and, when the archive cannot take one, keeps it as a text file in a private
 * spool folder so it can be filed later. RecordArchiveEvent resolves and opens the archive, then
 * hands off to RecordArchiveEventIn. That function first drains the spool for the same masked
 * address in file-name order, moving unreadable files to a damaged subfolder, and only then adds
 * the new event. Spool files are written by SpoolText and read back by ParseSpoolText, so the two
 * must stay in step field for field. Everything worth telling the user is gathered into one
 * warning text.
 */
#include "archive/event_recording.h"

#include "archive/archive_record.h"

#include "io/atomic_file.h"
#include "logger/number_format.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The first line of every spool file; ParseSpoolText rejects a text that does not start with
// exactly this, newline included.
constexpr std::string_view kSpoolHeader = "vantrel event spool 1\n";

// Decodes hex text into a byte string for the settings blocks; on any text FromHex refuses it
// returns false and leaves bytes as they were.
bool FromHexText(std::string_view text, std::string& bytes)
{
    std::vector<std::uint8_t> raw;
    if (!FromHex(text, raw))
        return false;
    bytes.assign(raw.begin(), raw.end());
    return true;
}

// Takes the whole text as a signed decimal: "12x", "" or a value beyond int64 give false, because
// from_chars must consume every character and report no error.
bool Integer(std::string_view text, std::int64_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// A variable that is set but empty counts as unset, so an empty XDG_STATE_HOME falls through to
// HOME.
std::optional<std::string> NonEmpty(const std::optional<std::string>& value)
{
    return value && !value->empty() ? value : std::nullopt;
}

// Makes the folder and those above it that are missing, for the user alone.
bool MakePrivateFolder(const fs::path& folder, std::string& error)
{
    std::error_code ec;
    // create_directories reports no error for a folder that already exists, so repeated calls
    // succeed.
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    ::chmod(folder.c_str(), 0700);
    return true;
}

// Turns the kind code into words for the user's messages; kinds other than setup and calibration
// are shown as they are.
std::string KindInWords(const std::string& kind)
{
    if (kind == "setup")
        return "set-up";
    if (kind == "calibration")
        return "calibration write";
    return kind;
}

// Puts the event in the spool; the file's name keeps the order they came in.
bool Spool(const ArchiveEnvironment& environment, const std::string& shown, const ArchiveEvent& event,
           fs::path& file, std::string& error)
{
    // Empty when the environment yields neither an absolute XDG_STATE_HOME nor a HOME, or when
    // there is no environment function at all.
    const fs::path folder = EventSpoolFolder(environment);
    if (folder.empty()) {
        error = "there is no state folder for the spool (neither XDG_STATE_HOME nor HOME is set)";
        return false;
    }
    if (!MakePrivateFolder(folder, error))
        return false;
    // Nanoseconds since the epoch, left-padded with zeros to 20 digits so that sorting names as
    // text sorts them by time; for example 123 becomes 00000000000000000123.
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::string stamp = std::to_string(now);
    stamp.insert(0, stamp.size() < 20 ? 20 - stamp.size() : 0, '0');
    // The process id and a counter keep events spooled in the same nanosecond apart; at most 1000
    // names are tried.
    for (int k = 0; k < 1000; ++k) {
        file = folder / (stamp + "-" + std::to_string(::getpid()) + "-" + std::to_string(k) + ".event");
        std::error_code ec;
        if (fs::exists(file, ec))
            continue;
        // Only the first free name is written; a failed write ends the attempt instead of trying
        // the next name.
        const SaveResult saved = SaveFileAtomically(file, SpoolText(shown, event), false);
        if (saved.Ok) {
            ::chmod(file.c_str(), 0600);
            return true;
        }
        error = saved.Error;
        return false;
    }
    // Reached only when all 1000 names for this stamp and process already exist.
    error = "no free name in " + folder.string();
    return false;
}

// Reads the whole file as bytes; ok is false when the stream failed without reaching the end, such
// as for a file that could not be opened.
std::string ReadAll(const fs::path& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ok = static_cast<bool>(in) || in.eof();
    return text.str();
}

} // namespace

fs::path EventSpoolFolder(const ArchiveEnvironment& environment)
{
    // An empty environment function means nothing can be looked up, so there is no spool.
    if (!environment)
        return {};
    // A relative XDG_STATE_HOME is ignored and HOME is used instead.
    if (auto xdg = NonEmpty(environment("XDG_STATE_HOME")); xdg && fs::path(*xdg).is_absolute())
        return fs::path(*xdg) / "vantrel" / "event-spool";
    if (auto home = NonEmpty(environment("HOME")))
        return fs::path(*home) / ".local" / "state" / "vantrel" / "event-spool";
    return {};
}

// Writes each field through CanonicalField in a fixed order and ends with an empty end field,
// which ParseSpoolText requires; change appears once per change, and entry_id only when it is set.
std::string SpoolText(const std::string& shown, const ArchiveEvent& e)
{
    std::string out(kSpoolHeader);
    CanonicalField(out, "archive", shown);
    CanonicalField(out, "kind", e.Kind);
    CanonicalField(out, "at", std::to_string(e.At));
    CanonicalField(out, "local_time", e.LocalTime);
    CanonicalField(out, "user", e.User);
    CanonicalField(out, "computer", e.Computer);
    CanonicalField(out, "program", e.Program);
    CanonicalField(out, "serial_number", e.SerialNumber);
    CanonicalField(out, "type_code", std::to_string(e.TypeCode));
    CanonicalField(out, "settings_before", HexOfBytes(e.SettingsBefore));
    CanonicalField(out, "settings_after", HexOfBytes(e.SettingsAfter));
    for (const std::string& c : e.Changes)
        CanonicalField(out, "change", c);
    CanonicalField(out, "reason", e.Reason);
    if (e.EntryId)
        CanonicalField(out, "entry_id", std::to_string(*e.EntryId));
    CanonicalField(out, "from", e.From);
    CanonicalField(out, "to", e.To);
    CanonicalField(out, "meaning", e.Meaning);
    CanonicalField(out, "comment", e.Comment);
    CanonicalField(out, "sha256", e.Sha256);
    CanonicalField(out, "end", "");
    return out;
}

// Reads fields of the form name=length:value followed by a newline, such as kind=5:setup. Because
// length counts the value's bytes, a value may itself hold '=', ':' or newlines. e is reset first,
// so fields the text lacks keep their defaults; an unknown name, a bad number or bad hex marks the
// whole text as damaged.
bool ParseSpoolText(const std::string& text, std::string& shown, ArchiveEvent& e)
{
    if (text.rfind(kSpoolHeader, 0) != 0)
        return false;
    e = {};
    std::size_t at = kSpoolHeader.size();
    bool ended = false;
    bool hasKind = false;
    while (at < text.size() && !ended) {
        // The name runs to the first '=' and the length to the first ':' after it; a text missing
        // either is damaged.
        const std::size_t eq = text.find('=', at);
        const std::size_t colon = eq == std::string::npos ? eq : text.find(':', eq);
        if (colon == std::string::npos)
            return false;
        const std::string name = text.substr(at, eq - at);
        std::int64_t length = 0;
        // The length must be a non-negative integer that fits in what follows the colon, and the
        // byte just after the value must be a newline. With kind=5:setup that newline sits at
        // colon+1+5. Comparing length with the remaining size first keeps the later sum from
        // wrapping.
        if (!Integer(std::string_view(text).substr(eq + 1, colon - eq - 1), length) || length < 0 ||
            static_cast<std::size_t>(length) > text.size() - colon - 1 ||
            colon + 1 + static_cast<std::size_t>(length) >= text.size() ||
            text[colon + 1 + static_cast<std::size_t>(length)] != '\n')
            return false;
        const std::string value = text.substr(colon + 1, static_cast<std::size_t>(length));
        // Skips the value and its newline to the next field's name.
        at = colon + 2 + static_cast<std::size_t>(length);
        std::int64_t number = 0;
        if (name == "archive")
            shown = value;
        else if (name == "kind")
            e.Kind = value, hasKind = !value.empty();
        else if (name == "at") {
            if (!Integer(value, number))
                return false;
            e.At = number;
        } else if (name == "local_time")
            e.LocalTime = value;
        else if (name == "user")
            e.User = value;
        else if (name == "computer")
            e.Computer = value;
        else if (name == "program")
            e.Program = value;
        else if (name == "serial_number")
            e.SerialNumber = value;
        else if (name == "type_code") {
            if (!Integer(value, number))
                return false;
            e.TypeCode = static_cast<int>(number);
        } else if (name == "settings_before") {
            if (!FromHexText(value, e.SettingsBefore))
                return false;
        } else if (name == "settings_after") {
            if (!FromHexText(value, e.SettingsAfter))
                return false;
        } else if (name == "change")
            e.Changes.push_back(value);
        else if (name == "reason")
            e.Reason = value;
        else if (name == "entry_id") {
            if (!Integer(value, number))
                return false;
            e.EntryId = number;
        } else if (name == "from")
            e.From = value;
        else if (name == "to")
            e.To = value;
        else if (name == "meaning")
            e.Meaning = value;
        else if (name == "comment")
            e.Comment = value;
        else if (name == "sha256")
            e.Sha256 = value;
        else if (name == "end")
            ended = true;
        else
            return false;
    }
    // A file cut short has no end mark.
    return ended && at == text.size() && hasKind;
}

std::vector<SpooledEvent> ReadEventSpool(const ArchiveEnvironment& environment, const std::string& shown,
                                         std::vector<fs::path>* damaged)
{
    std::vector<SpooledEvent> events;
    const fs::path folder = EventSpoolFolder(environment);
    std::error_code ec;
    // A missing spool folder is not an error; it just means nothing waits.
    if (folder.empty() || !fs::is_directory(folder, ec))
        return events;
    std::vector<fs::path> files;
    // Only regular files ending in .event are taken, so the damaged subfolder and any other files
    // are left out.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".event")
            files.push_back(entry.path());
    // Sorting by path orders the files by their zero-padded time stamp, which is the order the
    // events were spooled.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        bool ok = false;
        const std::string text = ReadAll(file, ok);
        SpooledEvent spooled;
        spooled.File = file;
        // A file that cannot be read or parsed is reported whatever archive it was meant for,
        // since its address cannot be known.
        if (!ok || !ParseSpoolText(text, spooled.Archive, spooled.Event)) {
            if (damaged)
                damaged->push_back(file);
            continue;
        }
        // Events spooled for another archive are left in the spool untouched.
        if (shown.empty() || spooled.Archive == shown)
            events.push_back(std::move(spooled));
    }
    return events;
}

std::optional<std::string> RecordArchiveEventIn(Archive* archive, const std::string& shown, const std::string& problem,
                                                const ArchiveEnvironment& environment, ArchiveEvent event)
{
    std::vector<std::string> notes;
    // error starts as the reason the archive could not be opened, and a failing AddEvent
    // overwrites it, so the message names the latest cause.
    std::string error = problem;
    bool filed = false;
    if (archive != nullptr) {
        // What waits in the spool goes first, so the chain keeps the order things were done in.
        std::vector<fs::path> damaged;
        const std::vector<SpooledEvent> waiting = ReadEventSpool(environment, shown, &damaged);
        // Damaged files are moved aside so later calls do not report them again; if the move fails
        // they stay in place and are reported again next time.
        const fs::path aside = EventSpoolFolder(environment) / "damaged";
        for (const fs::path& file : damaged) {
            std::string made;
            std::error_code ec;
            if (MakePrivateFolder(aside, made))
                fs::rename(file, aside / file.filename(), ec);
            notes.push_back("The spooled event file " + file.string() + " is damaged and was not filed; it is kept" +
                            (ec ? std::string(" where it is") : " as " + (aside / file.filename()).string()) +
                            " for a person to look at.");
        }
        std::size_t spooledFiled = 0;
        bool spoolOk = true;
        // Events are added in spool order, and each file is removed only after its event is filed.
        // The first failure stops the loop, so a later event never overtakes an earlier one.
        for (const SpooledEvent& s : waiting) {
            std::int64_t id = 0;
            if (!archive->AddEvent(s.Event, id, error)) {
                spoolOk = false;
                break;
            }
            std::error_code ec;
            fs::remove(s.File, ec);
            ++spooledFiled;
        }
        if (spooledFiled > 0)
            notes.push_back(std::to_string(spooledFiled) + " event" + (spooledFiled == 1 ? "" : "s") +
                            " that waited in the spool (" + EventSpoolFolder(environment).string() +
                            (spooledFiled == 1 ? ") was filed in the archive " : ") were filed in the archive ") + shown + ".");
        std::int64_t id = 0;
        // The new event is added only if the whole spool went in; otherwise it is spooled behind
        // those still waiting, which keeps the order.
        if (spoolOk && archive->AddEvent(event, id, error))
            filed = true;
    }
    // Reached when there is no archive, when the spool could not be drained, or when adding the
    // new event failed.
    if (!filed) {
        fs::path file;
        std::string spoolError;
        const std::string what = "The " + KindInWords(event.Kind) + " was done, but it was not recorded in the archive";
        // An archive that could not be opened is named by the error already.
        const std::string why = (archive == nullptr ? what : what + " " + shown) + ": " + error;
        // If spooling fails too, the event survives only as the description in the warning.
        if (Spool(environment, shown, event, file, spoolError))
            notes.push_back(why + "\nIt waits in " + file.string() +
                            " and is filed the next time the archive is reached.");
        else
            notes.push_back(why + "\nIt could not be kept for later either: " + spoolError);
    }
    // No notes means everything was filed and nothing was damaged, so there is no warning.
    if (notes.empty())
        return std::nullopt;
    std::string text;
    // Notes are joined with newlines in the order they were made: damaged files, then the drained
    // spool, then what became of this event.
    for (const std::string& n : notes)
        text += (text.empty() ? "" : "\n") + n;
    return text;
}

std::optional<std::string> RecordArchiveEvent(const ArchiveChoice& choice, ArchiveEvent event)
{
    try {
        // Without an environment function every variable reads as unset, so there is also no spool
        // folder.
        const ArchiveEnvironment environment =
            choice.Environment ? choice.Environment : [](const char*) { return std::optional<std::string>(); };
        ArchiveAddress address;
        std::string error;
        // As for a download: no home folder and nothing naming an archive, or the archive off, keeps nothing.
        if (!ResolveArchiveAddress(choice.Option, choice.Setting, environment, address, error) || address.Off)
            return std::nullopt;
        // Messages and spool files carry only this masked form of the address.
        const std::string shown = MaskArchiveAddress(address.Address);
        std::string notice;
        // A failed open leaves archive null and error saying why; RecordArchiveEventIn puts that
        // reason in its message and spools the event.
        const std::unique_ptr<Archive> archive =
            OpenArchive(address.Address, error, ArchiveOpenMode::Create, &notice);
        std::optional<std::string> warning = RecordArchiveEventIn(archive.get(), shown, error, environment,
                                                                  std::move(event));
        // Any notice from opening the archive comes before the warning, on its own line.
        if (!notice.empty())
            warning = notice + (warning ? "\n" + *warning : std::string());
        return warning;
    } catch (const std::exception& ex) {
        return "The " + KindInWords(event.Kind) + " was done, but it was not recorded in the archive: " + ex.what();
    }
}
