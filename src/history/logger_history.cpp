/*
 * Builds one logger's history from the downloads an archive holds. LoadLoggerHistory lists and
 * fetches the entries. BuildLoggerHistory reads them in parallel, leaves out unreadable ones and
 * those of another logger, and groups the rest into logs that share columns, alarm levels,
 * interval and reading grid. Each log is cut to the requested period; time an earlier log already
 * covers is recorded as an overlap conflict and dropped, and readings the downloads disagree on
 * become gaps recorded as value conflicts. Stretches are then linked by gap or join breaks,
 * sources are renumbered into time order, and the archive's events within the period are attached.
 */
#include "history/logger_history.h"

#include "archive/archive_event.h"
#include "download_file/download_reader.h"
#include "logger/code_page.h"
#include "logger/every_processor.h"
#include "logger/number_format.h"
#include "logger/prompter.h"
#include "readings_stats/file_digest.h"
#include "readings_stats/readings_report.h"

#include <algorithm>
#include <bit>
#include <ctime>
#include <map>
#include <numeric>
#include <sstream>

namespace {

// The downloads of a history are read on up to this many processors at once.
constexpr std::size_t kReadingThreads = 8;

// Keeps the reader's message instead of showing it: a download that cannot be
// read is named with it, and the history goes on without it.
class CKeptMessagePrompter final : public Prompter {
public:
    // Only the first text asked is kept, and every call answers Ok.
    MessageAnswer Ask(std::string_view text, MessageIcon, MessageButtons) override
    {
        if (Text.empty())
            Text = std::string(text);
        return MessageAnswer::Ok;
    }
    std::string Text;
};

// A download read, with its lines for writing its readings again (views into
// the download's bytes, which outlive it: a stretch copies only the lines it takes).
struct Decoded {
    std::size_t Source = 0; // index into the history's sources
    CDownloadData Data;
    long Readings = 0;
    std::int64_t First = 0; // wall-clock seconds of its first and last reading
    std::int64_t Last = 0;
    // Header is the download's first line, copied. FirstLineTail holds the first data line's
    // fields from the serial number on.
    std::string Header;
    std::string FirstLineTail;
    // There is one entry per reading; readings beyond the download's data lines get empty views.
    std::vector<std::string_view> Lines;
};

// Where the logger's columns and levels make one log: the same columns, the
// same units and the same alarm levels.
struct LogKey {
    std::string Title;
    std::vector<std::string> Texts;
    // Levels are bit patterns, so == compares doubles exactly.
    std::vector<std::uint64_t> Levels;
    bool operator==(const LogKey&) const = default;
};

// Every gap value maps to kGapValue's bits, so any two gaps count as equal. Distinct non-gap
// values keep their own bits, so 0.0 and -0.0 differ.
std::uint64_t Bits(double v) { return IsGapValue(v) ? std::bit_cast<std::uint64_t>(kGapValue) : std::bit_cast<std::uint64_t>(v); }

LogKey KeyOf(const CDownloadData& d)
{
    LogKey key;
    key.Title = d.Title;
    for (const CSeriesData* s : {&d.Primary, &d.Secondary}) {
        // The four flags become a text such as "1101" (present, high present, low absent, extra
        // present).
        key.Texts.push_back(std::string(s->Present ? "1" : "0") + (s->HighPresent ? "1" : "0") +
                            (s->LowPresent ? "1" : "0") + (s->ExtraPresent ? "1" : "0"));
        key.Texts.push_back(s->Name);
        key.Texts.push_back(s->Units);
        key.Texts.push_back(s->HighLabel);
        key.Texts.push_back(s->LowLabel);
        key.Texts.push_back(s->ExtraLabel);
        // Levels are taken only for a present series: the first point of its high and low sets, or
        // gap bits when a set is empty.
        if (!s->Present)
            continue;
        for (std::size_t set : {CSeriesData::HighSet, CSeriesData::LowSet}) {
            const CChartDataSet& levels = s->Data.Set(set);
            key.Levels.push_back(levels.PointCount() > 0 ? Bits(levels.Y(0)) : Bits(kGapValue));
        }
    }
    return key;
}

// The reading sets a conflict is judged on: readings, dew point, humidity.
struct ValueSet {
    const CSeriesData* Series;
    std::size_t Set;
};

// The order is fixed: primary readings, then secondary readings if present, then the primary's
// extra set. Downloads of one log share a LogKey and so give the same list, which lets the
// comparison pair the sets by index.
std::vector<ValueSet> ValueSets(const CDownloadData& d)
{
    std::vector<ValueSet> sets{{&d.Primary, CSeriesData::ReadingsSet}};
    if (d.Secondary.Present)
        sets.push_back({&d.Secondary, CSeriesData::ReadingsSet});
    if (d.Primary.ExtraPresent)
        sets.push_back({&d.Primary, CSeriesData::ExtraSet});
    return sets;
}

bool SameValue(double a, double b) { return Bits(a) == Bits(b); }

// CRLF endings lose their '\r', and a final newline adds no empty line: "a\nb\n" gives a, b, while
// "a\n\nb" gives a, "", b.
std::vector<std::string_view> SplitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The serial number and what follows it on the first data line: the fields
// beyond those a data line of the header's columns has.
std::string FirstLineTail(const std::string& header, const std::string& firstLine)
{
    // If the header has no "Serial Number" field, serialAt stays at the header's field count, so
    // the tail is whatever fields the data line has beyond the header's.
    const std::vector<std::string> headerFields = DownloadLineFields(header);
    std::size_t serialAt = headerFields.size();
    for (std::size_t i = 0; i < headerFields.size(); ++i)
        if (headerFields[i] == "Serial Number") {
            serialAt = i;
            break;
        }
    const std::vector<std::string> fields = DownloadLineFields(firstLine);
    std::string tail;
    for (std::size_t i = serialAt; i < fields.size(); ++i)
        tail += "," + fields[i];
    return tail;
}

// The sets are joined with " / ", giving for example "21.5 °C / 45.0 %". The primary readings use
// the logger's decimal places and the other sets one decimal; units are converted from CP1252 to
// UTF-8.
std::string ValuesText(const CDownloadData& d, std::size_t index)
{
    std::string text;
    for (const ValueSet& v : ValueSets(d)) {
        const double y = v.Series->Data.Set(v.Set).Y(index);
        if (!text.empty())
            text += " / ";
        const int decimals = v.Series == &d.Primary && v.Set == CSeriesData::ReadingsSet ? d.Primary.DecimalPlaces : 1;
        text += IsGapValue(y) ? std::string("no value") : FormatFixed(y, decimals);
        if (!v.Series->Units.empty())
            text += " " + Utf8FromCp1252(v.Series->Units);
    }
    return text;
}

struct Group {
    LogKey Key;
    int Interval = 0;
    // First and Last span all members' readings in wall-clock seconds; Interval stays 0 while
    // Single.
    bool Single = true; // every member holds one reading: its interval is not known yet
    std::int64_t First = 0;
    std::int64_t Last = 0;
    std::vector<std::size_t> Members; // indexes into the decoded downloads
};

// With a 300-second interval and a at 0, 1800 is on the grid and 1900 is not. A negative
// difference works too, since only a zero remainder counts.
bool OnGrid(std::int64_t a, std::int64_t b, int interval) { return interval > 0 && (b - a) % interval == 0; }

// These round toward positive and negative infinity even for negative numerators, where / alone
// truncates. For example CeilDiv(-7, 3) = -2 and FloorDiv(-7, 3) = -3. b must be positive.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Copies names, units, labels, flags, decimals and each set's shown state, but no points; the
// stretch fills its points afterwards.
void CopyLayout(const CDownloadData& from, CDownloadData& to)
{
    to.Reset();
    to.Title = from.Title;
    for (auto [src, dst] : {std::pair{&from.Primary, &to.Primary}, std::pair{&from.Secondary, &to.Secondary}}) {
        dst->Name = src->Name;
        dst->Units = src->Units;
        dst->HighLabel = src->HighLabel;
        dst->LowLabel = src->LowLabel;
        dst->ExtraLabel = src->ExtraLabel;
        dst->Present = src->Present;
        dst->HighPresent = src->HighPresent;
        dst->LowPresent = src->LowPresent;
        dst->ExtraPresent = src->ExtraPresent;
        dst->DecimalPlaces = src->DecimalPlaces;
        for (std::size_t set = 0; set < src->Data.SetCount(); ++set)
            dst->Data.Set(set).SetShown(src->Data.Set(set).Shown());
    }
}

bool SetUsed(const CDownloadData& d, const CSeriesData& s, std::size_t set)
{
    // For the primary series only the extra set depends on a flag; the secondary series
    // contributes no set unless it is present.
    if (&s == &d.Secondary && !s.Present)
        return false;
    return set != CSeriesData::ExtraSet || s.ExtraPresent;
}

void SetLastPoints(CDownloadData& d)
{
    for (CSeriesData* s : {&d.Primary, &d.Secondary})
        for (std::size_t set = 0; set < s->Data.SetCount(); ++set)
            if (SetUsed(d, *s, set))
                s->Data.Set(set).SetLastPoint(d.ReadingCount - 1);
}

// One download read: the download, or why it is left out.
struct DownloadRead {
    Decoded Download;
    std::string SerialNumber; // as its first data line names it
    std::string Why;          // empty when read
};

// Reads a download as the graph program reads it, with its lines as views into
// its bytes. Touches nothing but its own result, so downloads are read at once.
DownloadRead ReadHistoryDownload(const HistoryDownload& download)
{
    DownloadRead read;
    Decoded& d = read.Download;
    CKeptMessagePrompter prompter;
    std::string detail;
    std::istringstream in(download.Bytes);
    if (!ReadDownloadStream(in, static_cast<std::int64_t>(download.Bytes.size()), d.Data, prompter, kMaxFileReadings,
                            &detail)) {
        // Why begins with "cannot be read: ", followed by the reader's first message and any
        // detail in parentheses.
        read.Why = "cannot be read: " + prompter.Text + (detail.empty() ? "" : " (" + detail + ")");
        return read;
    }
    // The serial number stands on the first data line.
    const std::size_t header = download.Bytes.find('\n');
    // The stream spans the header and the first data line. Where either newline is missing, npos
    // makes substr take all the bytes.
    const std::size_t firstLine = header == std::string::npos ? header : download.Bytes.find('\n', header + 1);
    std::istringstream serialIn(download.Bytes.substr(0, firstLine));
    read.SerialNumber = NormalisedSerialNumber(ReadSerialNumber(serialIn));
    // A single-reading file counts one reading here, whatever ReadingCount the reader set for it.
    d.Readings = d.Data.SingleReading ? 1 : d.Data.ReadingCount;
    d.First = d.Data.StartSeconds();
    // With 10 readings 300 seconds apart, Last is First + 2700; a single reading gives Last ==
    // First.
    d.Last = d.First + static_cast<std::int64_t>(d.Readings - 1) * d.Data.Interval;
    std::vector<std::string_view> lines = SplitLines(download.Bytes);
    d.Header = lines.empty() ? std::string() : std::string(lines.front());
    if (lines.size() > 1)
        d.FirstLineTail = FirstLineTail(d.Header, std::string(lines[1]));
    // Data lines are clipped to the reading count and then padded with empty views, so Lines
    // always has exactly Readings entries and the index taken.Lines[ti] stays in range.
    const std::size_t dataLines =
        std::min<std::size_t>(lines.size() > 0 ? lines.size() - 1 : 0, static_cast<std::size_t>(d.Readings));
    d.Lines.assign(lines.begin() + 1, lines.begin() + 1 + static_cast<std::ptrdiff_t>(dataLines));
    d.Lines.resize(static_cast<std::size_t>(d.Readings));
    return read;
}

} // namespace

// The sum uses each stretch's Readings, so the extra point of a single-reading stretch is not
// counted.
long LoggerHistory::Readings() const
{
    long n = 0;
    for (const HistoryStretch& s : Stretches)
        n += s.Readings;
    return n;
}

// Empty fields are dropped: "a,,b," gives a and b.
std::vector<std::string> DownloadLineFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at <= line.size()) {
        std::size_t end = line.find(',', at);
        if (end == std::string::npos)
            end = line.size();
        if (end > at)
            fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

std::string HistoryTimeText(const CalendarTime& t)
{
    std::string text = FormatIsoTimeStamp(t);
    // With zero seconds the text is cut to 16 characters, which ends an ISO time stamp at the
    // minutes.
    if (t.Second == 0)
        text.resize(16);
    return text;
}

bool BuildLoggerHistory(std::vector<HistoryDownload> downloads, const HistoryRequest& request,
                        LoggerHistory& history, std::string& error)
{
    // Resetting first means that nothing from an earlier history survives, even on failure.
    history = LoggerHistory{};
    // An empty serial number accepts any logger: the first readable download's logger becomes the
    // history's, and later downloads must match it.
    const std::string serial = request.SerialNumber.empty() ? std::string() : NormalisedSerialNumber(request.SerialNumber);
    history.SerialNumber = serial;
    // Sorting by entry id fixes the order of the left-out list and of the sources, and with an
    // empty serial it decides which logger is taken.
    std::sort(downloads.begin(), downloads.end(),
              [](const HistoryDownload& a, const HistoryDownload& b) { return a.Entry.Id < b.Entry.Id; });

    // Each download read as the graph program reads it, on every processor.
    std::vector<DownloadRead> reads(downloads.size());
    // Each call writes only its own slot of reads, so the reads run at once; the results are then
    // taken in entry-id order.
    ForEachOnEveryProcessor(downloads.size(), kReadingThreads, [&](std::size_t i) { reads[i] = ReadHistoryDownload(downloads[i]); });
    std::vector<Decoded> decoded;
    decoded.reserve(downloads.size());
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        const ArchiveEntry& e = downloads[i].Entry;
        DownloadRead& read = reads[i];
        if (!read.Why.empty()) {
            history.LeftOut.push_back({e.Id, e.FileName, read.Why});
            continue;
        }
        if (!serial.empty() && read.SerialNumber != serial) {
            history.LeftOut.push_back(
                {e.Id, e.FileName,
                 "its readings are of logger " +
                     (read.SerialNumber.empty() ? std::string("(none named)") : read.SerialNumber) + ", not " + serial});
            continue;
        }
        if (history.SerialNumber.empty())
            history.SerialNumber = read.SerialNumber;
        Decoded& d = read.Download;
        HistorySource source;
        source.EntryId = e.Id;
        source.FileName = e.FileName;
        // The hash is computed from the bytes only when the archive entry has none.
        source.Sha256 = e.Sha256.empty() ? Sha256Hex(downloads[i].Bytes) : e.Sha256;
        source.First = d.Data.StartTime;
        source.Last = WallClockTime(d.Last);
        source.Readings = d.Readings;
        source.Interval = d.Data.SingleReading ? 0 : d.Data.Interval;
        source.Origin = e.Origin;
        // Source indexes history.Sources in its current order; the sources are renumbered at the
        // end.
        d.Source = history.Sources.size();
        history.Sources.push_back(std::move(source));
        decoded.push_back(std::move(d));
    }

    // The downloads of one log: same columns and levels, same interval, readings
    // on one grid, sharing at least one reading with the log's others.
    std::vector<std::size_t> order(decoded.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps entry-id order for downloads that start at the same moment.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return decoded[a].First < decoded[b].First; });
    std::vector<Group> groups;
    for (const std::size_t i : order) {
        const Decoded& d = decoded[i];
        const bool single = d.Readings == 1;
        const LogKey key = KeyOf(d.Data);
        Group* found = nullptr;
        for (Group& g : groups) {
            // A download starting after the group's last reading cannot share a reading with it.
            // One starting exactly at Last shares that reading and may join.
            if (!(g.Key == key) || d.First > g.Last)
                continue;
            // Two single readings match only at the same moment. A single group joining a longer
            // download takes that download's interval. Otherwise the intervals must be equal and
            // the starts on one grid: a group from 1000 at 300 seconds takes a download starting
            // at 2200 but not one at 2250.
            const int interval = g.Single ? (single ? 0 : d.Data.Interval) : g.Interval;
            if (!single && !g.Single && d.Data.Interval != g.Interval)
                continue;
            if (interval == 0 ? d.First != g.First : !OnGrid(g.First, d.First, interval))
                continue;
            found = &g;
            break;
        }
        if (found == nullptr) {
            // A new group starts with the download's own span as its First and Last.
            groups.push_back(Group{key, single ? 0 : d.Data.Interval, single, d.First, d.Last, {}});
            found = &groups.back();
        } else if (found->Single && !single) {
            found->Single = false;
            found->Interval = d.Data.Interval;
        }
        found->Members.push_back(i);
        found->Last = std::max(found->Last, d.Last);
    }

    const std::optional<std::int64_t> from =
        request.From ? std::optional<std::int64_t>(WallClockSeconds(*request.From)) : std::nullopt;
    const std::optional<std::int64_t> to =
        request.To ? std::optional<std::int64_t>(WallClockSeconds(*request.To)) : std::nullopt;

    // Each log's readings within the period, each reading once; where two
    // downloads of it disagree the reading is left without a value.
    std::int64_t coveredUntil = INT64_MIN;
    int logNumber = 0;
    for (Group& g : groups) {
        // A group of single readings has Last == First, so an interval of 1 gives a count of 1.
        const int interval = g.Interval > 0 ? g.Interval : 1;
        // From 0 to 2700 every 300 seconds gives 10 readings.
        const std::int64_t count = (g.Last - g.First) / interval + 1;
        std::int64_t lo = 0;
        std::int64_t hi = count - 1;
        // With from at First + 700 and an interval of 300, lo is CeilDiv(700, 300) = 3, the
        // reading at 900. With to at First + 2000, hi is FloorDiv = 6, the reading at 1800.
        if (from)
            lo = std::max<std::int64_t>(lo, CeilDiv(*from - g.First, interval));
        if (to)
            hi = std::min<std::int64_t>(hi, FloorDiv(*to - g.First, interval));
        // A group wholly outside the period takes no log number.
        if (lo > hi)
            continue;
        ++logNumber;
        // A log that claims time an earlier one holds: its readings there are kept aside.
        if (g.First + lo * interval <= coveredUntil) {
            const std::int64_t keep = std::max<std::int64_t>(lo, FloorDiv(coveredUntil - g.First, interval) + 1);
            HistoryConflict c;
            c.Kind = HistoryConflictKind::Overlap;
            c.First = WallClockTime(g.First + lo * interval);
            c.Last = WallClockTime(g.First + (std::min(keep, hi + 1) - 1) * interval);
            c.Readings = static_cast<long>(std::min(keep, hi + 1) - lo);
            const HistoryStretch* before = history.Stretches.empty() ? nullptr : &history.Stretches.back();
            if (before != nullptr)
                for (const std::size_t s : before->Sources)
                    c.Claims.push_back({history.Sources[s].EntryId, history.Sources[s].FileName, {}});
            for (const std::size_t m : g.Members)
                c.Claims.push_back({history.Sources[decoded[m].Source].EntryId, history.Sources[decoded[m].Source].FileName, {}});
            history.Conflicts.push_back(std::move(c));
            lo = keep;
            if (lo > hi)
                continue;
        }
        // Time left out as an overlap has already returned above, so only a group that keeps
        // readings extends the covered time.
        coveredUntil = std::max(coveredUntil, g.First + hi * interval);

        HistoryStretch stretch;
        stretch.Log = logNumber;
        stretch.SerialNumber = history.SerialNumber;
        // Members are in first-reading order, so the earliest download supplies the layout, header
        // line and first-line tail.
        const Decoded& base = decoded[g.Members.front()];
        CopyLayout(base.Data, stretch.Data);
        stretch.Data.Interval = g.Interval > 0 ? g.Interval : base.Data.Interval;
        stretch.Data.StartTime = WallClockTime(g.First + lo * interval);
        stretch.HeaderLine = base.Header;
        stretch.FirstLineTail = base.FirstLineTail;
        const std::size_t n = static_cast<std::size_t>(hi - lo + 1);
        stretch.Readings = static_cast<long>(n);
        // -1 marks a reading that no single download supplies, one left without a value by a
        // disagreement.
        stretch.ReadingSource.assign(n, -1);
        if (request.KeepLines)
            stretch.Lines.assign(n, std::string());
        // Only members that hold a reading within the kept range are named as the stretch's
        // sources.
        std::vector<char> used(g.Members.size(), 0);
        const std::vector<ValueSet> baseSets = ValueSets(base.Data);
        // open is the value conflict the previous reading opened or extended. An agreeing reading
        // clears it, so one run of disagreement among the same holders becomes one conflict.
        HistoryConflict* open = nullptr;
        std::vector<std::size_t> openClaimants;
        for (CSeriesData* s : {&stretch.Data.Primary, &stretch.Data.Secondary})
            for (std::size_t set = 0; set < s->Data.SetCount(); ++set)
                if (SetUsed(stretch.Data, *s, set))
                    s->Data.Set(set).Reserve(n);
        std::vector<std::size_t> holders;
        for (std::size_t k = 0; k < n; ++k) {
            const std::int64_t at = g.First + (lo + static_cast<std::int64_t>(k)) * interval;
            // x is seconds from the stretch's start: the fourth reading at 300 seconds has x =
            // 900.
            const double x = static_cast<double>(k) * stretch.Data.Interval;
            // The downloads holding this reading, and whether they agree.
            holders.clear();
            // Each member starts no later than the group's Last at the time it joined, so the
            // members' spans leave no hole and every reading has at least one holder.
            for (std::size_t m = 0; m < g.Members.size(); ++m) {
                const Decoded& d = decoded[g.Members[m]];
                if (at >= d.First && at <= d.Last)
                    holders.push_back(m);
            }
            bool agree = true;
            // Each holder is compared with the first one only, set by set. For a reading at 2100
            // in a download starting at 1200 every 300 seconds, the index is 3.
            for (std::size_t h = 1; h < holders.size(); ++h) {
                const Decoded& a = decoded[g.Members[holders.front()]];
                const Decoded& b = decoded[g.Members[holders[h]]];
                const auto ia = static_cast<std::size_t>((at - a.First) / interval);
                const auto ib = static_cast<std::size_t>((at - b.First) / interval);
                const std::vector<ValueSet> setsA = ValueSets(a.Data);
                const std::vector<ValueSet> setsB = ValueSets(b.Data);
                for (std::size_t v = 0; v < baseSets.size(); ++v)
                    if (!SameValue(setsA[v].Series->Data.Set(setsA[v].Set).Y(ia),
                                   setsB[v].Series->Data.Set(setsB[v].Set).Y(ib))) {
                        agree = false;
                        break;
                    }
            }
            // The earliest holder supplies the point. On a disagreement the reading and extra sets
            // get a gap, while the high and low levels are still copied from that holder.
            const Decoded& taken = decoded[g.Members[holders.front()]];
            const auto ti = static_cast<std::size_t>((at - taken.First) / interval);
            for (CSeriesData* s : {&stretch.Data.Primary, &stretch.Data.Secondary}) {
                const CSeriesData& src = s == &stretch.Data.Primary ? taken.Data.Primary : taken.Data.Secondary;
                for (std::size_t set = 0; set < s->Data.SetCount(); ++set) {
                    if (!SetUsed(stretch.Data, *s, set))
                        continue;
                    const bool reading = set == CSeriesData::ReadingsSet || set == CSeriesData::ExtraSet;
                    s->Data.Set(set).SetPoint(k, x, agree || !reading ? src.Data.Set(set).Y(ti) : kGapValue);
                }
            }
            if (agree) {
                for (const std::size_t h : holders)
                    used[h] = 1;
                stretch.ReadingSource[k] = static_cast<int>(taken.Source);
                // The line kept for re-writing is the supplying download's own line for this
                // reading.
                if (request.KeepLines)
                    stretch.Lines[k] = std::string(taken.Lines[ti]);
                open = nullptr;
                continue;
            }
            // Holders of a disagreeing reading still count as used, so their downloads are named
            // among the stretch's sources.
            for (const std::size_t h : holders)
                used[h] = 1;
            if (open != nullptr && openClaimants == holders && open->Readings > 0) {
                open->Last = WallClockTime(at);
                ++open->Readings;
                continue;
            }
            HistoryConflict c;
            c.Kind = HistoryConflictKind::Values;
            c.First = c.Last = WallClockTime(at);
            c.Readings = 1;
            // Each claim carries its download's values at this reading, for the conflict's
            // sentence.
            for (const std::size_t h : holders) {
                const Decoded& d = decoded[g.Members[h]];
                c.Claims.push_back({history.Sources[d.Source].EntryId, history.Sources[d.Source].FileName,
                                    ValuesText(d.Data, static_cast<std::size_t>((at - d.First) / interval))});
            }
            history.Conflicts.push_back(std::move(c));
            open = &history.Conflicts.back();
            openClaimants = holders;
        }
        // Sources are listed in member order here; renumbering later sorts them.
        for (std::size_t m = 0; m < g.Members.size(); ++m)
            if (used[m])
                stretch.Sources.push_back(decoded[g.Members[m]].Source);
        stretch.Data.ReadingCount = static_cast<long>(n);
        if (n == 1) {
            // As the reader shows a file of one reading: two equal points a second apart.
            for (CSeriesData* s : {&stretch.Data.Primary, &stretch.Data.Secondary})
                for (std::size_t set = 0; set < s->Data.SetCount(); ++set)
                    if (SetUsed(stretch.Data, *s, set))
                        s->Data.Set(set).SetPoint(1, 1.0, s->Data.Set(set).Y(0));
            stretch.Data.ReadingCount = 2;
            stretch.Data.SingleReading = true;
        }
        SetLastPoints(stretch.Data);
        history.Stretches.push_back(std::move(stretch));
    }
    // Sources in time order; those whose readings all fell outside the period stay named.
    std::sort(history.Conflicts.begin(), history.Conflicts.end(),
              [](const HistoryConflict& a, const HistoryConflict& b) { return a.First < b.First; });

    if (history.Stretches.empty()) {
        // For example: "no readings of logger X from <from> to the last in the downloads that
        // could be read".
        error = "no readings of logger " + (history.SerialNumber.empty() ? request.SerialNumber : history.SerialNumber);
        if (request.From || request.To)
            error += std::string(" from ") + (request.From ? HistoryTimeText(*request.From) : "the first") + " to " +
                     (request.To ? HistoryTimeText(*request.To) : "the last");
        error += " in the downloads" + std::string(history.LeftOut.empty() ? "" : " that could be read");
        return false;
    }
    // The name comes from the last stretch's title, converted from CP1252 to UTF-8.
    history.LoggerName = Utf8FromCp1252(history.Stretches.back().Data.Title);
    // The requested bounds win; without one, the period ends at the readings' first or last
    // moment.
    history.From = request.From ? *request.From : history.Stretches.front().First();
    history.To = request.To ? *request.To : history.Stretches.back().Last();

    // What lies between the stretches, and between the period's ends and the readings.
    if (request.From && *request.From < history.Stretches.front().First())
        history.Breaks.push_back({HistoryBreakKind::Gap, 0, *request.From, history.Stretches.front().First(), false});
    for (std::size_t i = 1; i < history.Stretches.size(); ++i) {
        const HistoryStretch& a = history.Stretches[i - 1];
        const HistoryStretch& b = history.Stretches[i];
        // end is one interval after a's last reading, the moment its next reading was due.
        const std::int64_t end = a.LastSeconds() + a.Data.Interval;
        const bool newLog = a.Log != b.Log;
        const std::int64_t uncovered = b.FirstSeconds() - end;
        const HistoryBreakKind kind =
            newLog && uncovered <= std::max(a.Data.Interval, b.Data.Interval) ? HistoryBreakKind::Join : HistoryBreakKind::Gap;
        history.Breaks.push_back({kind, i, WallClockTime(kind == HistoryBreakKind::Join ? std::min(end, b.FirstSeconds()) : end),
                                  b.First(), newLog});
    }
    if (request.To) {
        const HistoryStretch& last = history.Stretches.back();
        const std::int64_t end = last.LastSeconds() + last.Data.Interval;
        // A trailing gap is added only when the requested end lies beyond the slot after the last
        // reading; its Before equals the stretch count.
        if (end < WallClockSeconds(*request.To))
            history.Breaks.push_back(
                {HistoryBreakKind::Gap, history.Stretches.size(), WallClockTime(end), *request.To, false});
    }

    // The sources in the order of their readings.
    std::vector<std::size_t> sourceOrder(history.Sources.size());
    std::iota(sourceOrder.begin(), sourceOrder.end(), 0);
    // Sources are ordered by first reading, with entry id breaking ties.
    std::stable_sort(sourceOrder.begin(), sourceOrder.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(history.Sources[a].First, history.Sources[a].EntryId) <
               std::pair(history.Sources[b].First, history.Sources[b].EntryId);
    });
    std::vector<std::size_t> newIndex(history.Sources.size());
    std::vector<HistorySource> sorted;
    for (std::size_t i = 0; i < sourceOrder.size(); ++i) {
        // newIndex maps each old index to its place in time order. It rewrites the stretches'
        // source lists and their per-reading sources, and leaves -1 alone.
        newIndex[sourceOrder[i]] = i;
        sorted.push_back(std::move(history.Sources[sourceOrder[i]]));
    }
    history.Sources = std::move(sorted);
    for (HistoryStretch& s : history.Stretches) {
        for (std::size_t& src : s.Sources)
            src = newIndex[src];
        std::sort(s.Sources.begin(), s.Sources.end());
        for (int& src : s.ReadingSource)
            if (src >= 0)
                src = static_cast<int>(newIndex[static_cast<std::size_t>(src)]);
    }
    return true;
}

namespace {

// The wall-clock time of an event: as the computer that recorded it showed it,
// else its moment on this computer's clock.
std::optional<CalendarTime> EventWallClock(const ArchiveEvent& e)
{
    // The first 19 characters are parsed as an ISO date and time, as the recording computer showed
    // it. If that fails, At is taken as seconds and converted with this computer's time zone; a
    // failed conversion gives no time, and the event is skipped.
    if (e.LocalTime.size() >= 19)
        if (const std::optional<CalendarTime> t = ParseIsoDateTime(e.LocalTime.substr(0, 19)))
            return t;
    const std::time_t at = static_cast<std::time_t>(e.At);
    std::tm local{};
    if (::localtime_r(&at, &local) == nullptr)
        return std::nullopt;
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    return CalendarTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// The events the archive holds of the logger within the period. An archive
// that keeps none (or cannot list them) leaves the time line without them.
void PlaceEvents(Archive& archive, const std::string& serial, LoggerHistory& history)
{
    ArchiveEventFilter filter;
    filter.SerialNumber = serial;
    std::vector<ArchiveEvent> events;
    std::string error;
    // A failed listing is ignored, leaving the history without events.
    if (!archive.ListEvents(filter, events, error))
        return;
    for (const ArchiveEvent& e : events) {
        const std::optional<CalendarTime> at = EventWallClock(e);
        // The bounds are inclusive: an event exactly at From or To is kept.
        if (!at || *at < history.From || *at > history.To)
            continue;
        HistoryEvent h;
        h.Id = e.Id;
        h.Kind = e.Kind;
        h.At = *at;
        h.User = e.User;
        h.Computer = e.Computer;
        h.Program = e.Program;
        h.Changes = e.Changes;
        h.Reason = e.Reason;
        // An event tied to no entry gets EntryId 0.
        h.EntryId = e.EntryId.value_or(0);
        history.Events.push_back(std::move(h));
    }
    // The stable sort keeps the archive's order for events at the same moment.
    std::stable_sort(history.Events.begin(), history.Events.end(),
                     [](const HistoryEvent& a, const HistoryEvent& b) { return a.At < b.At; });
}

} // namespace

HistoryFailure LoadLoggerHistory(Archive& archive, const HistoryRequest& request, LoggerHistory& history,
                                 std::string& error,
                                 const std::function<void(std::size_t done, std::size_t total)>& progress)
{
    history = LoggerHistory{};
    // The archive is asked by serial number and period, the period's bounds as ISO time stamps.
    const std::string serial = NormalisedSerialNumber(request.SerialNumber);
    ArchiveFilter filter;
    filter.SerialNumber = serial;
    if (request.From)
        filter.From = FormatIsoTimeStamp(*request.From);
    if (request.To)
        filter.To = FormatIsoTimeStamp(*request.To);
    std::vector<ArchiveEntry> entries;
    if (!archive.List(filter, entries, error)) {
        error = archive.Describe() + ": " + error;
        return HistoryFailure::Archive;
    }
    // When nothing matches the period, a second listing without it tells a logger with no
    // downloads at all (NoDownloads) from one whose downloads lie elsewhere (NoReadingsInPeriod).
    // In the second case the error states the downloads' range.
    if (entries.empty()) {
        std::vector<ArchiveEntry> any;
        ArchiveFilter all;
        all.SerialNumber = serial;
        if (!archive.List(all, any, error)) {
            error = archive.Describe() + ": " + error;
            return HistoryFailure::Archive;
        }
        if (any.empty()) {
            error = "the archive " + archive.Describe() + " holds no download of logger " + serial;
            return HistoryFailure::NoDownloads;
        }
        std::string first = any.front().FirstReading;
        std::string last = any.front().LastReading;
        // First and last are compared as stored texts, by string order.
        for (const ArchiveEntry& e : any) {
            first = std::min(first, e.FirstReading);
            last = std::max(last, e.LastReading);
        }
        error = "no download of logger " + serial + " has readings from " +
                (request.From ? HistoryTimeText(*request.From) : std::string("the first")) + " to " +
                (request.To ? HistoryTimeText(*request.To) : std::string("the last")) + "; its " +
                std::to_string(any.size()) + " download" + (any.size() == 1 ? "" : "s") + " run from " + first +
                " to " + last;
        return HistoryFailure::NoReadingsInPeriod;
    }
    std::vector<HistoryDownload> downloads;
    std::vector<HistoryLeftOut> damaged;
    std::size_t done = 0;
    for (ArchiveEntry& e : entries) {
        std::string bytes;
        std::string why;
        // A failed fetch becomes a left-out entry with the archive's reason. Progress counts every
        // entry, fetched or not.
        if (archive.Get(e.Id, bytes, why))
            downloads.push_back({std::move(e), std::move(bytes)});
        else
            damaged.push_back({e.Id, e.FileName, why});
        if (progress)
            progress(++done, entries.size());
    }
    std::string buildError;
    const bool ok = BuildLoggerHistory(std::move(downloads), request, history, buildError);
    // Fetch failures and the build's left-out downloads are merged into one list ordered by entry
    // id, on failure as well as on success.
    history.LeftOut.insert(history.LeftOut.begin(), damaged.begin(), damaged.end());
    std::sort(history.LeftOut.begin(), history.LeftOut.end(),
              [](const HistoryLeftOut& a, const HistoryLeftOut& b) { return a.EntryId < b.EntryId; });
    // If no download named the logger, the history keeps the requested serial number.
    if (history.SerialNumber.empty())
        history.SerialNumber = serial;
    if (!ok) {
        error = buildError;
        return HistoryFailure::NoReadingsInPeriod;
    }
    // Events are attached only when the history has readings, since they need its From and To.
    PlaceEvents(archive, serial, history);
    return HistoryFailure::None;
}

std::string BreakSentence(const LoggerHistory& history, const HistoryBreak& b)
{
    // A gap reads "No readings from <from> to <to>".
    if (b.Kind == HistoryBreakKind::Gap)
        return "No readings from " + HistoryTimeText(b.From) + " to " + HistoryTimeText(b.To);
    // Only a join reaches here, whose Before is at least 1, so both stretches exist. The text is
    // "A new log begins at <to>", followed in parentheses by any changes joined with "; ".
    const HistoryStretch& next = history.Stretches.at(b.Before);
    const HistoryStretch& before = history.Stretches.at(b.Before - 1);
    std::string text = "A new log begins at " + HistoryTimeText(b.To);
    std::vector<std::string> changes;
    if (next.Data.Interval != before.Data.Interval)
        changes.push_back("interval " + FormatSpokenDuration(before.Data.Interval) + " to " +
                          FormatSpokenDuration(next.Data.Interval));
    // KeyOf includes the title, so a changed logger name is also reported as changed alarm levels
    // or columns.
    if (!(KeyOf(next.Data) == KeyOf(before.Data)))
        changes.push_back("alarm levels or columns changed");
    if (!changes.empty()) {
        text += " (";
        for (std::size_t i = 0; i < changes.size(); ++i)
            text += (i > 0 ? "; " : "") + changes[i];
        text += ")";
    }
    return text;
}

// A value conflict reads "Downloads disagree on 2 readings from A to B:", followed by each claim's
// entry, file and values, separated by semicolons. An overlap lists its entries separated by
// commas, without values.
std::string ConflictSentence(const HistoryConflict& c)
{
    const std::string when = c.Readings == 1 ? "at " + HistoryTimeText(c.First)
                                             : "from " + HistoryTimeText(c.First) + " to " + HistoryTimeText(c.Last);
    const std::string count = std::to_string(c.Readings) + (c.Readings == 1 ? " reading " : " readings ");
    std::string text;
    if (c.Kind == HistoryConflictKind::Values) {
        text = "Downloads disagree on " + count + when + ":";
        for (std::size_t i = 0; i < c.Claims.size(); ++i)
            text += std::string(i > 0 ? ";" : "") + " entry " + std::to_string(c.Claims[i].EntryId) + " (" +
                    c.Claims[i].FileName + ") holds " + c.Claims[i].Values;
        text += "; neither value is taken";
        return text;
    }
    text = "Two logs claim " + count + when + ":";
    for (std::size_t i = 0; i < c.Claims.size(); ++i)
        text += std::string(i > 0 ? "," : "") + " entry " + std::to_string(c.Claims[i].EntryId) + " (" +
                c.Claims[i].FileName + ")";
    text += "; the later log's readings there are left out";
    return text;
}

std::string LeftOutSentence(const HistoryLeftOut& l)
{
    return "Entry " + std::to_string(l.EntryId) + " (" + l.FileName + ") left out: " + l.Reason;
}
