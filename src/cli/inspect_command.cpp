#include "cli/inspect_command.h"

#include "cli/cli_text.h"
#include "cli/command_line.h"
#include "cli/vantrel_tool.h"
#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "logger/calendar.h"

#include <array>
#include <charconv>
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

// The shortest text that reads back as the same double, never the locale's.
std::string JsonNumber(double value)
{
    if (IsGapValue(value))
        return "null";
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

void PrintJson(const CDownloadData& d, std::ostream& out)
{
    out << "{\n"
        << "  \"title\": " << JsonText(d.Title) << ",\n"
        << "  \"start\": \"" << FormatTimeStamp(d.StartTime) << "\",\n"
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

} // namespace

int RunInspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CCommandArguments words(args);
    const bool json = words.Flag("--json");
    const std::string file = words.Positional("FILE");
    words.Finish();

    CDownloadData data;
    CStreamPrompter prompter(err);
    if (!ReadDownloadFile(file, data, prompter))
        return kExitFailure;
    if (json)
        PrintJson(data, out);
    else
        PrintText(data, out);
    return kExitOk;
}
