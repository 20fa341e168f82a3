#include "cli/inspect_command.h"

#include "cli/cli_files.h"
#include "cli/cli_text.h"
#include "cli/command_line.h"
#include "cli/vantrel_tool.h"
#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "logger/calendar.h"
#include "logger/code_page.h"
#include "logger/messages.h"
#include "logger/number_format.h"
#include "readings_stats/readings_report.h"
#include "readings_stats/readings_stats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <system_error>
#include <utility>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct SetRole {
    std::size_t Set;
    const char* Key;  // JSON
    const char* Word; // text output
};
constexpr std::array<SetRole, 4> kSetRoles{{
    {CSeriesData::ReadingsSet, "readings", "readings"},
    {CSeriesData::HighSet, "high_alarm", "high alarm"},
    {CSeriesData::LowSet, "low_alarm", "low alarm"},
    {CSeriesData::ExtraSet, "extra", "extra"},
}};

// The label of a set the file has, null for one it has not.
const std::string* PresentLabel(const CSeriesData& s, std::size_t set)
{
    switch (set) {
    case CSeriesData::ReadingsSet:
        return s.Present ? &s.Name : nullptr;
    case CSeriesData::HighSet:
        return s.HighPresent ? &s.HighLabel : nullptr;
    case CSeriesData::LowSet:
        return s.LowPresent ? &s.LowLabel : nullptr;
    default:
        return s.ExtraPresent ? &s.ExtraLabel : nullptr;
    }
}

void PrintText(const CDownloadData& d, std::ostream& out)
{
    out << "Title: " << Utf8FromCp1252(d.Title) << '\n'
        << "Start: " << FormatTimeStamp(d.StartTime) << '\n'
        << "Interval: " << d.Interval << " s\n"
        << "Readings: " << d.ReadingCount << '\n';
    for (const CSeriesData* s : {&d.Primary, &d.Secondary}) {
        if (!s->Present)
            continue;
        const bool primary = s->Kind() == SeriesKind::Primary;
        out << (primary ? "Primary: " : "Secondary: ") << Utf8FromCp1252(s->Name) << " ("
            << Utf8FromCp1252(s->Units) << ")\n"
            << "  Sets:";
        const char* separator = " ";
        for (const SetRole& role : kSetRoles) {
            const std::string* label = PresentLabel(*s, role.Set);
            if (label == nullptr)
                continue;
            out << separator << role.Word << " \"" << Utf8FromCp1252(*label) << '"';
            separator = ", ";
        }
        out << '\n';
        if (primary)
            out << "  Decimal places: " << s->DecimalPlaces << '\n';
    }
}

std::string JsonText(std::string_view cp1252) { return JsonString(Utf8FromCp1252(cp1252)); }

void PrintJson(const CDownloadData& d, std::ostream& out)
{
    out << "{\n"
        << "  \"title\": " << JsonText(d.Title) << ",\n"
        << "  \"start\": " << JsonWallTime(d.StartTime) << ",\n"
        << "  \"interval\": " << d.Interval << ",\n"
        << "  \"readings\": " << d.ReadingCount << ",\n"
        << "  \"series\": [";
    const char* seriesSeparator = "\n";
    for (const CSeriesData* s : {&d.Primary, &d.Secondary}) {
        if (!s->Present)
            continue;
        const bool primary = s->Kind() == SeriesKind::Primary;
        out << seriesSeparator << "    {\n"
            << "      \"role\": \"" << (primary ? "primary" : "secondary") << "\",\n"
            << "      \"name\": " << JsonText(s->Name) << ",\n"
            << "      \"units\": " << JsonText(s->Units) << ",\n";
        if (primary)
            out << "      \"decimal_places\": " << s->DecimalPlaces << ",\n";
        out << "      \"sets\": {";
        const char* setSeparator = "\n";
        for (const SetRole& role : kSetRoles) {
            const std::string* label = PresentLabel(*s, role.Set);
            if (label == nullptr)
                continue;
            out << setSeparator << "        \"" << role.Key << "\": {\"label\": " << JsonText(*label)
                << ", \"values\": [";
            const char* valueSeparator = "";
            for (const double y : s->Data.Set(role.Set).YValues()) {
                out << valueSeparator << JsonNumber(y);
                valueSeparator = ", ";
            }
            out << "]}";
            setSeparator = ",\n";
        }
        out << "\n      }\n    }";
        seriesSeparator = ",\n";
    }
    out << "\n  ]\n}\n";
}

std::string JsonTime(const std::optional<CalendarTime>& t)
{
    return t ? JsonWallTime(*t) : std::string("null");
}

std::string JsonValueAt(const std::optional<ValueAt>& v)
{
    return v ? "{\"value\": " + JsonNumber(v->Value) + ", \"time\": " + JsonTime(v->Time) + "}" : "null";
}

void PrintStatsJson(const std::vector<TraceFigures>& traces, const CDownloadData& d, ReadingRange range,
                    double activationEnergy, std::ostream& out)
{
    const bool any = range.Last >= range.First;
    out << "{\n"
        << "  \"from\": " << JsonTime(any ? std::optional(d.TimeAt(static_cast<double>(range.First) * d.Interval)) : std::nullopt)
        << ",\n"
        << "  \"to\": " << JsonTime(any ? std::optional(d.TimeAt(static_cast<double>(range.Last) * d.Interval)) : std::nullopt)
        << ",\n"
        << "  \"interval\": " << d.Interval << ",\n"
        << "  \"activation_energy\": " << JsonNumber(activationEnergy) << ",\n"
        << "  \"traces\": [";
    const char* separator = "\n";
    for (const TraceFigures& t : traces) {
        out << separator << "    {\"name\": " << JsonText(t.Name) << ", \"units\": " << JsonText(t.Units)
            << ", \"readings\": " << t.Readings << ", \"missing\": " << t.Missing << ", \"gaps\": " << t.Gaps
            << ",\n     \"first\": " << JsonTime(t.First) << ", \"last\": " << JsonTime(t.Last)
            << ",\n     \"min\": " << JsonValueAt(t.Min) << ", \"max\": " << JsonValueAt(t.Max)
            << ",\n     \"mean\": " << JsonOptional(t.Mean) << ", \"std_dev\": " << JsonOptional(t.StdDev)
            << ", \"mkt\": " << JsonOptional(t.Mkt) << ",\n     \"levels\": [";
        const char* levelSeparator = "";
        for (const LevelFigures& l : t.Levels) {
            out << levelSeparator << "{\"label\": " << JsonText(l.Label) << ", \"beyond\": \""
                << (l.Above ? "above" : "below") << "\", \"readings\": " << l.Readings << ", \"seconds\": " << l.Seconds
                << ", \"share\": " << JsonOptional(l.Share) << ", \"excursions\": " << l.Excursions << "}";
            levelSeparator = ", ";
        }
        out << "]}";
        separator = ",\n";
    }
    out << "\n  ]\n}\n";
}

const char* BeganKey(ExcursionStart began)
{
    switch (began) {
    case ExcursionStart::AfterGap:
        return "after_gap";
    case ExcursionStart::FirstReading:
        return "first_reading";
    case ExcursionStart::BeforeRange:
        return "before_range";
    case ExcursionStart::Crossed:
        break;
    }
    return "crossed";
}

const char* EndedKey(ExcursionEnd ended)
{
    switch (ended) {
    case ExcursionEnd::Gap:
        return "gap";
    case ExcursionEnd::EndOfLog:
        return "end_of_log";
    case ExcursionEnd::AfterRange:
        return "after_range";
    case ExcursionEnd::BackWithin:
        break;
    }
    return "back_within";
}

void PrintExcursionsJson(const std::vector<TraceFigures>& traces, const CDownloadData& d, ReadingRange range,
                         std::ostream& out)
{
    const bool any = range.Last >= range.First;
    const auto timeOf = [&](long i) { return std::optional(d.TimeAt(static_cast<double>(i) * d.Interval)); };
    out << "{\n"
        << "  \"from\": " << JsonTime(any ? timeOf(range.First) : std::nullopt) << ",\n"
        << "  \"to\": " << JsonTime(any ? timeOf(range.Last) : std::nullopt) << ",\n"
        << "  \"interval\": " << d.Interval << ",\n"
        << "  \"excursions\": [";
    const char* separator = "\n";
    for (const TraceFigures& t : traces)
        for (const LevelFigures& l : t.Levels)
            for (const Excursion& e : l.List) {
                out << separator << "    {\"trace\": " << JsonText(t.Name) << ", \"units\": " << JsonText(t.Units)
                    << ", \"level\": " << JsonText(l.Label) << ", \"beyond\": \"" << (l.Above ? "above" : "below")
                    << "\", \"level_value\": " << JsonOptional(l.Value) << ",\n     \"start\": "
                    << JsonTime(e.Start) << ", \"end\": " << JsonTime(e.End) << ", \"seconds\": " << e.Seconds
                    << ", \"readings\": " << e.Readings << ", \"peak\": " << JsonValueAt(e.Peak)
                    << ",\n     \"began\": \"" << BeganKey(e.Began) << "\", \"ended\": \"" << EndedKey(e.Ended)
                    << "\"}";
                separator = ",\n";
            }
    out << "\n  ]\n}\n";
}

// X of a time given on the command line: seconds after the first reading.
double XOf(const CDownloadData& d, const CalendarTime& t)
{
    return static_cast<double>(WallClockSeconds(t) - d.StartSeconds());
}

std::optional<CalendarTime> TimeOption(const std::optional<std::string>& text, std::string_view what)
{
    return text ? std::optional(ParseDateTime(*text, what)) : std::nullopt;
}

double ParseActivationEnergy(const std::string& text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() ||
        !(value >= kMinActivationEnergy && value <= kMaxActivationEnergy))
        throw CUsageError("--activation-energy must be a number of kJ/mol from " + FormatFixed(kMinActivationEnergy, 0) +
                          " to " + FormatFixed(kMaxActivationEnergy, 0));
    return value;
}

int RunStats(const CDownloadData& d, const std::optional<CalendarTime>& from, const std::optional<CalendarTime>& to,
             double activationEnergy, bool json, bool excursions, std::ostream& out)
{
    const double xMin = from ? XOf(d, *from) : 0.0;
    const double xMax = to ? XOf(d, *to) : d.LastX();
    const ReadingRange range = ReadingsBetween(d, xMin, xMax);
    const std::vector<TraceFigures> traces = ComputeReadingsStats(d, range, activationEnergy);
    if (excursions && json) {
        PrintExcursionsJson(traces, d, range, out);
        return kExitOk;
    }
    if (excursions) {
        const TextTable table = BuildExcursionTable(WithUtf8Texts(traces));
        const bool anyLevel = std::any_of(traces.begin(), traces.end(), [](const TraceFigures& t) { return !t.Levels.empty(); });
        if (!anyLevel)
            out << kNoAlarmLevels << '\n';
        else if (table.Rows.empty())
            out << "No excursions.\n";
        else
            out << TextTableAligned(table);
        return kExitOk;
    }
    if (json) {
        PrintStatsJson(traces, d, range, activationEnergy, out);
        return kExitOk;
    }
    out << StatsTableAligned(BuildStatsTable(traces, activationEnergy));
    return kExitOk;
}

// Keeps the reader's messages, to be said with the file's name and the
// reader's detail on one line each.
class CRecordingPrompter final : public Prompter {
public:
    MessageAnswer Ask(std::string_view text, MessageIcon, MessageButtons) override
    {
        Texts.emplace_back(text);
        return MessageAnswer::Ok;
    }
    std::vector<std::string> Texts;
};

} // namespace

bool ReadDownloadForTool(const std::string& file, std::istream* in, CDownloadData& data, std::ostream& err)
{
    const bool fromStdin = file == "-";
    if (fromStdin && in == nullptr) {
        err << "vantrel: -: no standard input to read\n";
        return false;
    }
    if (!fromStdin) {
        if (const std::string why = CannotRead(file); !why.empty()) {
            err << "vantrel: " << file << ": cannot open: " << why << '\n';
            return false;
        }
    }
    CRecordingPrompter prompter;
    std::string refusal;
    const bool read = fromStdin ? ReadDownloadStream(*in, -1, data, prompter, kMaxFileReadings, &refusal)
                                : ReadDownloadFile(file, data, prompter, &refusal);
    const std::string shown = fromStdin ? "standard input" : file;
    for (const std::string& text : prompter.Texts) {
        err << "vantrel: " << shown << ": " << CommandLineMessage(text);
        // The tool is where a file is checked: where and why.
        if (text == msg::InvalidData.Text && !refusal.empty())
            err << ": " << refusal;
        err << '\n';
    }
    return read;
}

int RunInspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream* in)
{
    CCommandArguments words(args);
    const bool json = words.Flag("--json");
    const bool stats = words.Flag("--stats");
    const bool excursions = words.Flag("--excursions");
    const std::optional<std::string> from = words.Value("--from");
    const std::optional<std::string> to = words.Value("--to");
    const std::optional<std::string> energy = words.Value("--activation-energy");
    const std::string file = words.Positional("FILE");
    words.Finish();
    if (stats && excursions)
        throw CUsageError("--stats and --excursions are two views: give one");
    if (!stats && energy)
        throw CUsageError("--activation-energy goes with --stats");
    if (!stats && !excursions && (from || to))
        throw CUsageError("--from and --to go with --stats or --excursions");
    const double activationEnergy = energy ? ParseActivationEnergy(*energy) : kDefaultActivationEnergy;
    const std::optional<CalendarTime> fromTime = TimeOption(from, "--from");
    const std::optional<CalendarTime> toTime = TimeOption(to, "--to");
    if (fromTime && toTime && WallClockSeconds(*fromTime) > WallClockSeconds(*toTime))
        throw CUsageError("--from must not be later than --to");

    CDownloadData data;
    if (!ReadDownloadForTool(file, in, data, err))
        return kExitFailure;
    // A range the readings do not reach would report nothing as if all were well.
    for (const auto& [name, time] : {std::pair{"--from", fromTime}, std::pair{"--to", toTime}})
        if (time)
            if (std::string outside = TimeOutsideReadings(data, name, *time); !outside.empty())
                throw CUsageError(std::move(outside));
    if (stats || excursions)
        return RunStats(data, fromTime, toTime, activationEnergy, json, excursions, out);
    if (json)
        PrintJson(data, out);
    else
        PrintText(data, out);
    return kExitOk;
}
