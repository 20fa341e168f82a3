#include "cli/inspect_command.h"

#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "logger/calendar.h"
#include "logger/prompter.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

// The file's texts are code page 1252 bytes; terminals and JSON want UTF-8.
// Bytes 0x80 to 0x9F are the code page's own characters, the rest is Latin-1.
constexpr std::array<char16_t, 32> kHighCharacters{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string Utf8(std::string_view cp1252)
{
    std::string text;
    text.reserve(cp1252.size());
    for (const char b : cp1252) {
        const auto byte = static_cast<unsigned char>(b);
        const char16_t c = byte >= 0x80 && byte <= 0x9F ? kHighCharacters[byte - 0x80u] : byte;
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The reader's messages go to stderr; a message needs no answer here.
class CStreamPrompter final : public Prompter {
public:
    explicit CStreamPrompter(std::ostream& err) : err_(err) {}
    MessageAnswer Ask(std::string_view text, MessageIcon, MessageButtons buttons) override
    {
        err_ << Utf8(text) << '\n';
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }

private:
    std::ostream& err_;
};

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

bool HasSet(const CSeriesData& s, std::size_t set)
{
    switch (set) {
    case CSeriesData::ReadingsSet:
        return s.Present;
    case CSeriesData::HighSet:
        return s.HighPresent;
    case CSeriesData::LowSet:
        return s.LowPresent;
    default:
        return s.ExtraPresent;
    }
}

const std::string& LabelOf(const CSeriesData& s, std::size_t set)
{
    switch (set) {
    case CSeriesData::ReadingsSet:
        return s.Name;
    case CSeriesData::HighSet:
        return s.HighLabel;
    case CSeriesData::LowSet:
        return s.LowLabel;
    default:
        return s.ExtraLabel;
    }
}

void PrintText(const CDownloadData& d, std::ostream& out)
{
    out << "Title: " << Utf8(d.Title) << '\n'
        << "Start: " << FormatTimeStamp(d.StartTime) << '\n'
        << "Interval: " << d.Interval << " s\n"
        << "Readings: " << d.ReadingCount << '\n';
    for (const CSeriesData* s : {&d.Primary, &d.Secondary}) {
        if (!s->Present)
            continue;
        const bool primary = s->Kind() == SeriesKind::Primary;
        out << (primary ? "Primary: " : "Secondary: ") << Utf8(s->Name) << " (" << Utf8(s->Units) << ")\n"
            << "  Sets:";
        const char* separator = " ";
        for (const SetRole& role : kSetRoles) {
            if (role.Set >= s->Data.SetCount() || !HasSet(*s, role.Set))
                continue;
            out << separator << role.Word << " \"" << Utf8(LabelOf(*s, role.Set)) << '"';
            separator = ", ";
        }
        out << '\n';
        if (primary)
            out << "  Decimal places: " << s->DecimalPlaces << '\n';
    }
}

std::string JsonString(std::string_view cp1252)
{
    std::string text = "\"";
    for (const char c : Utf8(cp1252)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20) {
            constexpr std::string_view kHex = "0123456789abcdef";
            text += "\\u00";
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        } else {
            text += c;
        }
    }
    return text + '"';
}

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
        << "  \"title\": " << JsonString(d.Title) << ",\n"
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
            << "      \"name\": " << JsonString(s->Name) << ",\n"
            << "      \"units\": " << JsonString(s->Units) << ",\n";
        if (primary)
            out << "      \"decimal_places\": " << s->DecimalPlaces << ",\n";
        out << "      \"sets\": {";
        const char* setSeparator = "\n";
        for (const SetRole& role : kSetRoles) {
            if (role.Set >= s->Data.SetCount() || !HasSet(*s, role.Set))
                continue;
            out << setSeparator << "        \"" << role.Key << "\": {\"label\": " << JsonString(LabelOf(*s, role.Set))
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
    bool json = false;
    const std::string* file = nullptr;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (file == nullptr && (arg.empty() || arg.front() != '-' || arg == "-")) {
            file = &arg;
        } else {
            file = nullptr;
            break;
        }
    }
    if (file == nullptr) {
        err << "Usage: vantrel inspect FILE [--json]\n";
        return 2;
    }
    CDownloadData data;
    CStreamPrompter prompter(err);
    if (!ReadDownloadFile(*file, data, prompter))
        return 1;
    if (json)
        PrintJson(data, out);
    else
        PrintText(data, out);
    return 0;
}
