// Making an archive entry of a download file's bytes: the reader and the
// statistics core say what the file holds, exactly as the graph program sees it.

#include "archive/archive.h"
#include "archive/archive_codec.h"

#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "logger/calendar.h"
#include "logger/code_page.h"
#include "logger/logger_types.h"
#include "logger/prompter.h"
#include "readings_stats/file_digest.h"
#include "readings_stats/readings_stats.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <sstream>

namespace {

// Keeps the reader's message instead of showing it.
class CCapturingPrompter final : public Prompter {
public:
    // Each message is added to the one kept so far, with a space between them, so every question
    // the reader asks ends up in one error text. A yes/no question is answered No and any other is
    // answered Ok, at once and without showing anything.
    MessageAnswer Ask(std::string_view text, MessageIcon, MessageButtons buttons) override
    {
        if (!message.empty())
            message += ' ';
        message += text;
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    std::string message;
};

// The tests run in this order, so codes 5 and 7 give "current" even when IsScaledType would also
// hold for them. A code that passes none of the tests gives "temperature".
std::string TypeOfCode(int code)
{
    if (IsCoType(code))
        return "carbon monoxide";
    if (IsHumidityType(code))
        return "humidity";
    if (code == 5 || code == 7)
        return "current";
    if (IsScaledType(code))
        return "pressure";
    return "temperature";
}

// The kind of logger from the file's columns alone.
std::string TypeOfColumns(const CDownloadData& d)
{
    // A second column makes the file humidity, whatever the first column is named.
    if (d.Secondary.Present)
        return "humidity";
    const std::string& name = d.Primary.Name;
    if (name == "CO")
        return "carbon monoxide";
    if (name == "Current")
        return "current";
    // rfind at position 0 is a starts-with test, so a name such as "PA 1" or "WC 2" gives
    // pressure.
    if (name.rfind("PA ", 0) == 0 || name.rfind("WC ", 0) == 0)
        return "pressure";
    return "temperature";
}

// The label is matched against the high level first and then the low one, so if both carry the
// same label the high one wins. The level's value is the first point of that set. An empty set or
// a gap there gives no value.
std::optional<double> LevelValue(const CSeriesData& s, const std::string& label)
{
    std::size_t set = 0;
    if (s.HighPresent && label == s.HighLabel)
        set = CSeriesData::HighSet;
    else if (s.LowPresent && label == s.LowLabel)
        set = CSeriesData::LowSet;
    else
        return std::nullopt;
    const CChartDataSet& levels = s.Data.Set(set);
    if (levels.StoredPoints() == 0 || IsGapValue(levels.Y(0)))
        return std::nullopt;
    return levels.Y(0);
}

// Keeps only the ASCII digits, in order, so "SN-0123" gives "0123".
std::string DigitsOf(const std::string& serial)
{
    std::string digits;
    for (char c : serial)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

} // namespace

// A serial with any non-digit comes back unchanged. An all-digit serial shorter than nine is
// padded with leading zeros, so "1234" becomes "000001234". An empty serial stays empty, and one
// of nine or more digits is kept as it is.
std::string NormalisedSerialNumber(std::string_view serial)
{
    std::string s(serial);
    for (char c : s)
        if (c < '0' || c > '9')
            return s;
    if (!s.empty() && s.size() < 9)
        s.insert(0, 9 - s.size(), '0');
    return s;
}

bool PrepareArchiveDownload(std::string bytes, std::string fileName, const ArchiveOrigin& origin,
                            const ArchiveLoggerIdentity& identity, ArchiveDownload& download, std::string& error,
                            int summaryRule)
{
    // The rule is checked before the bytes are read, so an unknown rule fails even for a good
    // file.
    if (summaryRule < 1 || summaryRule > kArchiveSummaryRule) {
        error = "its summary rule " + std::to_string(summaryRule) + " is not one this program knows";
        return false;
    }
    try {
        CDownloadData data;
        CCapturingPrompter prompter;
        std::istringstream in(bytes);
        std::string detail;
        // The reader works on an in-memory copy of the bytes. On failure, the error is the
        // captured messages or a plain fallback, with the reader's detail added in parentheses.
        if (!ReadDownloadStream(in, static_cast<std::int64_t>(bytes.size()), data, prompter, kMaxFileReadings,
                                &detail)) {
            error = prompter.message.empty() ? "the file is not a download file" : prompter.message;
            if (!detail.empty())
                error += " (" + detail + ")";
            return false;
        }
        ArchiveEntry& e = download.Entry;
        // Resetting the entry means a reused download keeps nothing from an earlier file.
        e = {};
        e.Sha256 = Sha256Hex(bytes);
        e.FileBytes = static_cast<std::int64_t>(bytes.size());
        e.FileName = std::move(fileName);
        std::string serial;
        if (identity.SerialNumber) {
            serial = DigitsOf(*identity.SerialNumber);
        } else {
            // The reader may have left the stream at its end with eof or fail set, and seekg would
            // not move while those flags are set.
            in.clear();
            in.seekg(0);
            serial = ReadSerialNumber(in);
        }
        e.SerialNumber = NormalisedSerialNumber(serial);
        e.LoggerName = identity.Name ? *identity.Name : Utf8FromCp1252(data.Title);
        if (identity.TypeCode) {
            e.TypeCode = *identity.TypeCode;
            e.Model = std::string(ModelName(e.TypeCode));
            e.LoggerType = TypeOfCode(e.TypeCode);
        } else {
            e.LoggerType = TypeOfColumns(data);
        }
        // A single-reading file counts as one reading, otherwise ReadingCount readings. For
        // example, 100 readings at a 60 s interval give last = 99, so the last reading is at
        // StartSeconds + 5940 s.
        const long last = data.SingleReading ? 0 : data.ReadingCount - 1;
        e.Readings = last + 1;
        e.Interval = data.Interval;
        e.FirstReading = FormatIsoTimeStamp(data.StartTime);
        e.LastReading = FormatIsoTimeStamp(
            WallClockTime(data.StartSeconds() + static_cast<std::int64_t>(last) * data.Interval));

        // The first rule took a humidity "SUSPEND" for the 0 %rh the file's
        // number reads as; an entry summarised so is checked the same way.
        if (summaryRule == 1) {
            data.Primary.Suspended.clear();
            data.Secondary.Suspended.clear();
        }
        e.SummaryRule = summaryRule;
        // Statistics are taken after the rule-1 clearing above, so that rule's summary sees no
        // suspended readings.
        const std::vector<TraceFigures> traces = ComputeReadingsStats(data, AllReadings(data));
        for (const TraceFigures& t : traces) {
            // Level values are read from the series that the trace came from.
            const CSeriesData& series = t.Series == SeriesKind::Primary ? data.Primary : data.Secondary;
            ArchiveTraceSummary s;
            s.Name = Utf8FromCp1252(t.Name);
            s.Units = Utf8FromCp1252(t.Units);
            s.Readings = t.Readings;
            s.Missing = t.Missing;
            if (t.Min)
                s.Min = t.Min->Value;
            if (t.Max)
                s.Max = t.Max->Value;
            s.Mean = t.Mean;
            for (const LevelFigures& l : t.Levels) {
                ArchiveLevelSummary level;
                level.Label = Utf8FromCp1252(l.Label);
                level.Above = l.Above;
                level.Level = LevelValue(series, l.Label);
                level.SecondsBeyond = l.Seconds;
                level.ReadingsBeyond = l.Readings;
                level.Excursions = l.Excursions;
                // The entry's excursion count is the sum over every level of every trace.
                e.Excursions += l.Excursions;
                s.Levels.push_back(std::move(level));
            }
            e.Traces.push_back(std::move(s));
        }
        if (!e.Traces.empty())
            e.Missing = e.Traces.front().Missing;
        e.Origin = origin;
        // The bytes are moved only on success, after their hash and size are taken. The stream
        // reads its own copy.
        download.Bytes = std::move(bytes);
        return true;
    } catch (const std::exception& ex) {
        error = ex.what();
        return false;
    }
}

// The hostname buffer is zero-filled and gethostname gets one byte less than its size, so the name
// always ends in a null. The user comes from the password database, or else from $USER, or is left
// unset. At is whole seconds since the Unix epoch.
ArchiveOrigin CurrentArchiveOrigin(std::string program, std::string how)
{
    ArchiveOrigin origin;
    std::array<char, 256> host{};
    if (::gethostname(host.data(), host.size() - 1) == 0)
        origin.Computer = host.data();
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_name != nullptr)
        origin.User = user->pw_name;
    else if (const char* name = std::getenv("USER"))
        origin.User = name;
    origin.At = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    origin.Program = std::move(program);
    origin.How = std::move(how);
    return origin;
}
