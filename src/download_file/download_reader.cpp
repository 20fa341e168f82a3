/*
 * Parses a download file into CDownloadData and reports failures through the Prompter. The file is
 * comma-separated text with a header line and one line per reading. CLineSource yields bounded
 * lines from the stream in blocks and compares the bytes read with the expected length. ReadLines
 * reads the header, where ReadHeader and ClassifyColumn decide which series and alarm columns
 * exist. The first two data lines then fix the start time and the interval, and ReadDataLine turns
 * each line into points at x = index × interval. Any failure resets the data, and a refusal can
 * leave a line-numbered reason in detail.
 */
#include "download_file/download_reader.h"

#include "download_file/column_titles.h"
#include "download_file/series_data.h"
#include "logger/messages.h"
#include "logger/number_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

using namespace download_file;

namespace {

// No line the writer produces comes near this; anything longer is not a download
// file, and reading it whole could exhaust memory.
constexpr std::size_t kMaxLineLength = 1 << 20;
// Digits after the point beyond what a double can carry mean nothing on an axis.
constexpr int kMaxDecimalPlaces = 15;
// The interval taken from the first two time stamps is clamped to this many seconds at most.
constexpr int kMaxInterval = 43200;

// None is success; InvalidData comes from a refusal, and each other value has its own message in
// Report.
enum class Failure { None, InvalidData, CutShort, ReadError, OutOfMemory, TooManyReadings };

// Lines of the stream without their LF or CR LF ending. The stream is read in
// blocks, and no line is kept longer than kMaxLineLength.
class CLineSource {
public:
    // Line means line holds a line; End, no bytes were left; TooLong, the line passed
    // kMaxLineLength; ReadError, the stream went bad; CutShort, the stream ended before
    // expectedBytes bytes had been read.
    enum class Result { Line, End, TooLong, ReadError, CutShort };

    // expectedBytes: see ReadDownloadStream.
    CLineSource(std::istream& in, std::int64_t expectedBytes) : in_(in), expectedBytes_(expectedBytes) {}

    // any records whether this call took bytes, so the piece after a final newline ends in End,
    // not in an empty Line, while a last line with no newline still comes back as a Line. The
    // CutShort check runs before that, so a short stream loses its partial last line.
    Result Next(std::string& line)
    {
        line.clear();
        bool any = false;
        for (;;) {
            if (pos_ == end_ && !Refill()) {
                if (in_.bad())
                    return Result::ReadError;
                if (expectedBytes_ >= 0 && bytesRead_ < expectedBytes_)
                    return Result::CutShort;
                return any ? Result::Line : Result::End;
            }
            any = true;
            const char* start = block_.data() + pos_;
            const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
            const std::size_t take = newline != nullptr ? static_cast<std::size_t>(newline - start) : end_ - pos_;
            // The limit applies to the bytes gathered so far, the newline excluded: a line of
            // exactly kMaxLineLength bytes is accepted.
            if (line.size() + take > kMaxLineLength)
                return Result::TooLong;
            line.append(start, take);
            pos_ += take;
            if (newline != nullptr) {
                ++pos_;
                // Only a CR right before the LF is removed; a CR inside a line stays in it.
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return Result::Line;
            }
        }
    }

private:
    // A short final read sets the stream's fail state, so the next call returns false without
    // reading; gcount still counts the bytes of that short block.
    bool Refill()
    {
        if (!in_)
            return false;
        in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
        const std::streamsize got = in_.gcount();
        pos_ = 0;
        end_ = static_cast<std::size_t>(got);
        bytesRead_ += got;
        return got > 0;
    }

    std::istream& in_;
    std::int64_t expectedBytes_;
    std::array<char, 65536> block_{};
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::int64_t bytesRead_ = 0;
};

// The fields of a line split at commas; runs of commas count as one, so empty
// fields are skipped and a leading comma is ignored. Fields are not trimmed.
class CTokens {
public:
    explicit CTokens(std::string_view line) : rest_(line) {}

    // For example "a,,b" gives "a" then "b", ",a" gives "a", and a line of commas alone gives
    // nothing.
    std::optional<std::string_view> Next()
    {
        const std::size_t start = rest_.find_first_not_of(kSeparator);
        if (start == std::string_view::npos) {
            rest_ = {};
            return std::nullopt;
        }
        rest_.remove_prefix(start);
        // find returns npos for the last field, and the min turns it into the end of the text.
        const std::size_t end = std::min(rest_.find(kSeparator), rest_.size());
        const std::string_view token = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return token;
    }

private:
    std::string_view rest_;
};

// The six characters isspace takes in the C locale, tested directly so no locale or negative char
// value plays a part.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Strip(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// ASCII only: the cp1252 letters beyond it never take part in the column words.
std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// A value as atof reads it; a number too large for a double has no value either.
double ValueOf(std::string_view text)
{
    const double value = ParseLeadingNumber(text);
    return std::isfinite(value) ? value : kGapValue;
}

// Counts every character after the first point, capped at kMaxDecimalPlaces: "13.50" gives 2, "14"
// gives 0.
int DecimalPlacesOf(std::string_view reading)
{
    const std::size_t point = reading.find('.');
    if (point == std::string_view::npos)
        return 0;
    return static_cast<int>(std::min<std::size_t>(reading.size() - point - 1, kMaxDecimalPlaces));
}

// atoi of one piece, limited so that long digit runs cannot overflow.
long long IntegerOf(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1'000'000'000LL);
    return negative ? -value : value;
}

// "%m/%d/%Y %H:%M:%S" back into a wall-clock time. Years are read by their last
// two digits, 70 to 99 as 19xx and 00 to 69 as 20xx, as the loggers' two-digit
// year fields are.
std::optional<CalendarTime> ParseTimeStamp(std::string_view text)
{
    // "MM/DD/YYYY HH:MM:SS" is exactly 19 characters; any other length is refused at once.
    if (text.size() != 19)
        return std::nullopt;
    std::array<long long, 6> parts{};
    std::string_view rest = text;
    constexpr std::string_view kDelimiters = ":/, ";
    // Each of the six parts is the run between delimiters; IntegerOf reads only its leading
    // digits, so "12a" counts as 12.
    for (long long& part : parts) {
        const std::size_t start = rest.find_first_not_of(kDelimiters);
        if (start == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(start);
        const std::size_t end = std::min(rest.find_first_of(kDelimiters), rest.size());
        part = IntegerOf(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    const auto [month, day, year, hour, minute, second] = parts;
    // Four-digit years are checked against 1970 before being cut to two digits: 1998 and 2024 come
    // back unchanged, while 2075 reads as 1975.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1970 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const long long twoDigits = year % 100;
    CalendarTime t;
    t.Year = static_cast<int>(twoDigits >= 70 ? 1900 + twoDigits : 2000 + twoDigits);
    t.Month = static_cast<int>(month);
    t.Day = static_cast<int>(day);
    t.Hour = static_cast<int>(hour);
    t.Minute = static_cast<int>(minute);
    t.Second = static_cast<int>(second);
    // A day past the month's end (04/31) is the next month's day, as a clock counts on.
    return WallClockTime(WallClockSeconds(t));
}

// "CO(ppm)" gives name "CO" and units "ppm"; a token with no parenthesis is all name with empty
// units, and the units end at the next parenthesis of either kind.
void SplitQuantity(std::string_view token, std::string& name, std::string& units)
{
    const std::size_t open = token.find('(');
    name = std::string(token.substr(0, open));
    units.clear();
    if (open == std::string_view::npos)
        return;
    const std::string_view after = token.substr(open + 1);
    units = std::string(after.substr(0, after.find_first_of("()")));
}

void ShowSet(CSeriesData& series, std::size_t set) { series.Data.Set(set).SetShown(true); }

// The first column after the time always becomes the primary series. After it, a column with a
// parenthesis becomes the secondary series, and a later one becomes the primary's extra set only
// when its units equal the primary's. A column without one is an alarm of the latest series: HIGH
// marks the high set, LOW or WARNING LEVEL the low set, and any other is ignored.
void ClassifyColumn(std::string_view token, CDownloadData& data)
{
    CSeriesData& primary = data.Primary;
    CSeriesData& secondary = data.Secondary;
    if (Contains(token, "(") || !primary.Present) {
        if (!primary.Present) {
            SplitQuantity(token, primary.Name, primary.Units);
            // A name such as "Celsius" or "Fahrenheit" without parentheses still gets its units.
            if (primary.Units.empty()) {
                const std::string name = UpperCase(primary.Name);
                if (Contains(name, "CELSIUS"))
                    primary.Units = "\xB0" "C";
                else if (Contains(name, "FAHRENHEIT"))
                    primary.Units = "\xB0" "F";
            }
            primary.Present = true;
            ShowSet(primary, CSeriesData::ReadingsSet);
        } else if (!secondary.Present) {
            SplitQuantity(token, secondary.Name, secondary.Units);
            secondary.Present = true;
            ShowSet(secondary, CSeriesData::ReadingsSet);
        } else {
            const std::size_t open = token.find('(');
            const std::string_view after = token.substr(open + 1);
            if (after.substr(0, after.find(')')) == primary.Units) {
                primary.ExtraLabel = std::string(token.substr(0, open));
                primary.ExtraPresent = true;
                ShowSet(primary, CSeriesData::ExtraSet);
            }
        }
        return;
    }
    // Once a secondary series exists, alarm columns belong to it.
    CSeriesData& target = secondary.Present ? secondary : primary;
    const std::string upper = UpperCase(token);
    if (Contains(upper, "HIGH")) {
        target.HighLabel = std::string(token);
        target.HighPresent = true;
        ShowSet(target, CSeriesData::HighSet);
    } else if (Contains(upper, "LOW") || Contains(upper, "WARNING LEVEL")) {
        target.LowLabel = std::string(token);
        target.LowPresent = true;
        ShowSet(target, CSeriesData::LowSet);
    }
}

// The first field is the title and the second, the time column, is skipped. The header needs both,
// else it is refused.
bool ReadHeader(std::string_view line, CDownloadData& data)
{
    CTokens tokens(Strip(line));
    const auto title = tokens.Next();
    if (!title || !tokens.Next())
        return false;
    data.Title = std::string(*title);
    while (const auto token = tokens.Next())
        ClassifyColumn(*token, data);
    // The end of the line is one more, empty column: a header of title and time
    // alone still describes one unnamed quantity.
    ClassifyColumn({}, data);
    return true;
}

// The primary's sets before ExtraSet are always reserved; the extra set and the secondary's sets
// only when the header has them.
void ReserveSets(CDownloadData& data)
{
    for (std::size_t set = 0; set < CSeriesData::ExtraSet; ++set)
        data.Primary.Data.Set(set).Reserve(CSeriesData::PrimaryMinimumPoints);
    if (data.Primary.ExtraPresent)
        data.Primary.Data.Set(CSeriesData::ExtraSet).Reserve(CSeriesData::PrimaryMinimumPoints);
    if (data.Secondary.Present)
        for (std::size_t set = 0; set < CSeriesData::SecondarySetCount; ++set)
            data.Secondary.Data.Set(set).Reserve(CSeriesData::SecondaryMinimumPoints);
}

// The value of an alarm column the series has, the gap value for one it lacks.
bool TakeLevel(CTokens& tokens, bool present, double& value)
{
    // Fails only when the header announces the column but the line has run out of fields.
    value = kGapValue;
    if (!present)
        return true;
    const auto token = tokens.Next();
    if (!token)
        return false;
    value = ValueOf(*token);
    return true;
}

// Fields come in the order number, time stamp, primary reading, its high and low, the secondary
// reading with its high and low, then the extra. The first two are skipped unchecked. x is seconds
// from the start, so index 3 at an interval of 60 gives 180. A line that fails partway leaves
// points already set, which the Reset in ReadDownloadStream discards.
bool ReadDataLine(std::string_view line, std::size_t index, CDownloadData& data)
{
    CTokens tokens(line);
    tokens.Next(); // reading number
    tokens.Next(); // time stamp
    const auto reading = tokens.Next();
    if (!reading)
        return false;
    CSeriesData& primary = data.Primary;
    CSeriesData& secondary = data.Secondary;
    const double x = static_cast<double>(index) * data.Interval;

    // SUSPEND may appear anywhere in the field, in any letter case.
    const bool suspended = Contains(UpperCase(*reading), kSuspend);
    const double value = suspended ? kGapValue : ValueOf(*reading);
    // A suspended reading has no digits to tell: the axis and the read-out keep
    // those of the last reading taken, else a file ending in a suspension would
    // show 13.5 as 14.
    if (!suspended)
        primary.DecimalPlaces = DecimalPlacesOf(*reading);
    // Alarm levels the series lacks are stored as gap values, so the high and low sets keep one
    // point per reading.
    double high = 0;
    double low = 0;
    if (!TakeLevel(tokens, primary.HighPresent, high) || !TakeLevel(tokens, primary.LowPresent, low))
        return false;
    primary.Data.Set(CSeriesData::ReadingsSet).SetPoint(index, x, value);
    primary.Data.Set(CSeriesData::HighSet).SetPoint(index, x, high);
    primary.Data.Set(CSeriesData::LowSet).SetPoint(index, x, low);

    if (secondary.Present) {
        const auto second = tokens.Next();
        if (!second || !TakeLevel(tokens, secondary.HighPresent, high) ||
            !TakeLevel(tokens, secondary.LowPresent, low))
            return false;
        secondary.Data.Set(CSeriesData::ReadingsSet).SetPoint(index, x, ValueOf(*second));
        // Drawn as the 0 it reads as; noted, as no figure may take it for one.
        if (Contains(UpperCase(*second), kSuspend)) {
            // The flags grow to index + 1, and readings between that were not suspended stay
            // false.
            secondary.Suspended.resize(std::max(secondary.Suspended.size(), index + 1));
            secondary.Suspended[index] = true;
        }
        secondary.Data.Set(CSeriesData::HighSet).SetPoint(index, x, high);
        secondary.Data.Set(CSeriesData::LowSet).SetPoint(index, x, low);
    }
    if (primary.ExtraPresent) {
        const auto extra = tokens.Next();
        if (!extra)
            return false;
        // Only the exact text Error, unstripped and case-sensitive, becomes a gap.
        primary.Data.Set(CSeriesData::ExtraSet).SetPoint(index, x, *extra == kError ? kGapValue : ValueOf(*extra));
    }
    return true;
}

// Every set the file has ends at the last reading.
void SetLastPoints(CDownloadData& data)
{
    // After DoubleSingleReading, ReadingCount is 2, so the last point is index 1.
    const long last = data.ReadingCount - 1;
    for (std::size_t set = 0; set < CSeriesData::ExtraSet; ++set)
        data.Primary.Data.Set(set).SetLastPoint(last);
    if (data.Primary.ExtraPresent)
        data.Primary.Data.Set(CSeriesData::ExtraSet).SetLastPoint(last);
    if (data.Secondary.Present)
        for (std::size_t set = 0; set < CSeriesData::SecondarySetCount; ++set)
            data.Secondary.Data.Set(set).SetLastPoint(last);
}

// A single reading is shown as two equal points one second apart.
void DoubleSingleReading(CDownloadData& data)
{
    // All sets are visited, but those with no stored points, such as the sets of an absent series,
    // are left alone; point 1 sits at x = 1.0 with the y of point 0.
    for (CSeriesData* series : {&data.Primary, &data.Secondary})
        for (std::size_t set = 0; set < series->Data.SetCount(); ++set) {
            CChartDataSet& s = series->Data.Set(set);
            if (s.StoredPoints() > 0)
                s.SetPoint(1, 1.0, s.Y(0));
        }
    data.ReadingCount = 2;
    data.SingleReading = true;
}

// What a line read that brought neither a line nor the end means.
Failure FailureOf(CLineSource::Result result)
{
    // Line and End map to None so the caller goes on; TooLong maps to InvalidData only for callers
    // that did not refuse it with a line number first.
    switch (result) {
    case CLineSource::Result::ReadError:
        return Failure::ReadError;
    case CLineSource::Result::CutShort:
        return Failure::CutShort;
    case CLineSource::Result::TooLong:
        return Failure::InvalidData;
    case CLineSource::Result::Line:
    case CLineSource::Result::End:
        break;
    }
    return Failure::None;
}

// The time stamp is the second field; the first, the reading number, is skipped.
std::optional<CalendarTime> TimeStampOf(std::string_view line)
{
    CTokens tokens(line);
    tokens.Next();
    const auto stamp = tokens.Next();
    return stamp ? ParseTimeStamp(*stamp) : std::nullopt;
}

// Where and why a file is invalid data, as "vantrel inspect" tells it.
class CRefusal {
public:
    explicit CRefusal(std::string* detail) : detail_(detail) {}

    Failure At(long lineNumber, const std::string& reason) const
    {
        if (detail_ != nullptr)
            *detail_ = "line " + std::to_string(lineNumber) + ": " + reason;
        return Failure::InvalidData;
    }

private:
    std::string* detail_;
};

// Bytes no text file carries: what a picture or a program holds.
bool LooksBinary(std::string_view line)
{
    // Lines never hold an LF, and cp1252 bytes of 0x80 and up are text, so only the other control
    // bytes count.
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\r';
    });
}

// The fields a data line needs after the header, as ReadDataLine takes them.
int AnnouncedFields(const CDownloadData& data)
{
    // A primary with both alarms, a secondary with both alarms and an extra set gives 3 + 2 + 3 +
    // 1 = 9.
    const CSeriesData& p = data.Primary;
    const CSeriesData& s = data.Secondary;
    return 3 + int{p.HighPresent} + int{p.LowPresent} +
           (s.Present ? 1 + int{s.HighPresent} + int{s.LowPresent} : 0) + int{p.ExtraPresent};
}

// Why a data line that ReadDataLine (or the time stamp) did not take is refused.
std::string DataLineReason(std::string_view line, const CDownloadData& data, bool needsTimeStamp)
{
    if (Strip(line).empty())
        return "a blank line";
    if (LooksBinary(line))
        return "binary data, not a line of text";
    CTokens tokens(line);
    int fields = 0;
    std::optional<std::string_view> stamp;
    // Fields are counted as CTokens sees them, so empty fields between commas do not count; the
    // second field is kept as the stamp.
    while (const auto token = tokens.Next()) {
        if (++fields == 2)
            stamp = token;
    }
    // The stamp is cut to 40 characters in this message, since a wrong-length field may be very
    // long.
    if (needsTimeStamp && stamp && stamp->size() != 19)
        return "the time stamp \"" + std::string(stamp->substr(0, 40)) + "\" is not 19 characters";
    if (needsTimeStamp && stamp && !ParseTimeStamp(*stamp))
        return "the time stamp \"" + std::string(*stamp) + "\" is not a date and time";
    return "too few fields: " + std::to_string(fields) + " where the header announces " +
           std::to_string(AnnouncedFields(data));
}

Failure ReadLines(CLineSource& source, CDownloadData& data, long maxReadings, const CRefusal& refuse)
{
    std::string line;
    CLineSource::Result result = source.Next(line);
    if (result == CLineSource::Result::TooLong)
        return refuse.At(1, "longer than " + std::to_string(kMaxLineLength) + " bytes; not a download file");
    if (const Failure f = FailureOf(result); f != Failure::None)
        return f;
    if (!ReadHeader(line, data)) {
        if (result == CLineSource::Result::End)
            return refuse.At(1, "no header: the file is empty");
        if (Strip(line).empty())
            return refuse.At(1, "no header: the first line is blank");
        if (LooksBinary(line))
            return refuse.At(1, "binary data, not a header line");
        return refuse.At(1, "the header has fewer than two fields");
    }
    ReserveSets(data);

    result = source.Next(line);
    if (result == CLineSource::Result::TooLong)
        return refuse.At(2, "longer than " + std::to_string(kMaxLineLength) + " bytes; not a download file");
    if (const Failure f = FailureOf(result); f != Failure::None)
        return f;
    if (result == CLineSource::Result::End)
        return refuse.At(2, "no readings: the file ends after its header");
    // The first two data lines are stripped before their stamps are parsed.
    const std::string_view first = Strip(line);
    const std::optional<CalendarTime> start = TimeStampOf(first);
    if (!start)
        return refuse.At(2, DataLineReason(line, data, true));
    data.StartTime = *start;
    data.Interval = 1;
    data.ReadingCount = 0;
    // Interval is 1 while the first line is read; x is 0 at index 0 anyway.
    if (!ReadDataLine(first, 0, data))
        return refuse.At(2, DataLineReason(first, data, false));
    data.ReadingCount = 1;

    result = source.Next(line);
    if (result == CLineSource::Result::TooLong)
        return refuse.At(3, "longer than " + std::to_string(kMaxLineLength) + " bytes; not a download file");
    if (const Failure f = FailureOf(result); f != Failure::None)
        return f;
    const std::string_view second = Strip(line);
    // A missing second line also lands here, because Next clears line before returning End.
    if (second.empty()) {
        // Whatever follows a blank second line is not read.
        DoubleSingleReading(data);
        SetLastPoints(data);
        return Failure::None;
    }
    const std::optional<CalendarTime> next = TimeStampOf(second);
    if (!next)
        return refuse.At(3, DataLineReason(second, data, true));
    // Only the first two stamps fix the interval: 10:00:00 then 10:01:00 gives 60, and equal or
    // reversed stamps give 1. Later stamps are not checked.
    data.Interval = static_cast<int>(
        std::clamp<std::int64_t>(WallClockSeconds(*next) - WallClockSeconds(*start), 1, kMaxInterval));

    // Later lines are taken as they stand, only their line ending removed.
    line = std::string(second);
    do {
        // The check comes before each line from the second on, so no more than maxReadings
        // readings are ever stored.
        if (data.ReadingCount >= maxReadings)
            return Failure::TooManyReadings;
        if (!ReadDataLine(line, static_cast<std::size_t>(data.ReadingCount), data))
            return refuse.At(data.ReadingCount + 2, DataLineReason(line, data, false));
        ++data.ReadingCount;
        result = source.Next(line);
    } while (result == CLineSource::Result::Line);
    if (result == CLineSource::Result::TooLong)
        return refuse.At(data.ReadingCount + 2,
                         "longer than " + std::to_string(kMaxLineLength) + " bytes; not a download file");
    if (const Failure f = FailureOf(result); f != Failure::None)
        return f;
    SetLastPoints(data);
    return Failure::None;
}

// Refusals and cut-short files use the shared message texts; the other failures get a warning with
// a composed text.
void Report(Failure failure, long maxReadings, Prompter& prompter)
{
    switch (failure) {
    case Failure::InvalidData:
        prompter.Show(msg::InvalidData);
        break;
    case Failure::CutShort:
        prompter.Show(msg::FileTerminatedUnexpectedly);
        break;
    case Failure::ReadError:
        prompter.Ask("An error occurred while reading the file.", MessageIcon::Warning, MessageButtons::Ok);
        break;
    case Failure::OutOfMemory:
        prompter.Ask("There is not enough memory to read the file.", MessageIcon::Warning, MessageButtons::Ok);
        break;
    case Failure::TooManyReadings:
        prompter.Ask("The file holds more than " + std::to_string(maxReadings) +
                         " readings, more than any logger records; it is not opened.",
                     MessageIcon::Warning, MessageButtons::Ok);
        break;
    case Failure::None:
        break;
    }
}

} // namespace

bool ReadDownloadStream(std::istream& in, std::int64_t expectedBytes, CDownloadData& data, Prompter& prompter,
                        long maxReadings, std::string* detail)
{
    // Reset first so that an early failure leaves empty data, and the detail is cleared so that a
    // success leaves it empty.
    data.Reset();
    if (detail != nullptr)
        detail->clear();
    CLineSource source(in, expectedBytes);
    Failure failure = Failure::None;
    // A bad_alloc from growing a line or a point set becomes OutOfMemory; other exceptions pass to
    // the caller.
    try {
        failure = ReadLines(source, data, maxReadings, CRefusal(detail));
    } catch (const std::bad_alloc&) {
        failure = Failure::OutOfMemory;
    }
    if (failure == Failure::None)
        return true;
    // Any failure resets again, so the caller never sees a partly read file.
    data.Reset();
    Report(failure, maxReadings, prompter);
    return false;
}

bool OpenDownloadFile(const std::filesystem::path& path, std::ifstream& in, std::int64_t& expectedBytes,
                      CDownloadData& data, Prompter& prompter)
{
    std::error_code error;
    // A directory is never opened and so takes the unable-to-open path; if the check itself fails,
    // the open is still tried.
    if (!std::filesystem::is_directory(path, error))
        in.open(path, std::ios::binary);
    if (!in.is_open()) {
        data.Reset();
        prompter.Show(msg::UnableToOpenFile);
        return false;
    }
    // Only a file that can be sought has a length to hold the reading to.
    expectedBytes = -1;
    // Seeking to the end gives the length; a stream that cannot seek returns -1, which leaves
    // expectedBytes at -1 and turns off the CutShort check. The seek back to 0 restores the
    // position for reading.
    if (const std::streamoff end = in.rdbuf()->pubseekoff(0, std::ios::end, std::ios::in); end >= 0) {
        expectedBytes = static_cast<std::int64_t>(end);
        in.rdbuf()->pubseekpos(0, std::ios::in);
    }
    return true;
}

bool ReadDownloadFile(const std::filesystem::path& path, CDownloadData& data, Prompter& prompter,
                      std::string* detail)
{
    std::ifstream in;
    std::int64_t expected = -1;
    // The read only starts once the open has succeeded, and it is capped at kMaxFileReadings
    // readings.
    return OpenDownloadFile(path, in, expected, data, prompter) &&
           ReadDownloadStream(in, expected, data, prompter, kMaxFileReadings, detail);
}
