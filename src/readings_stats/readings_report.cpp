/*
 * Turns the statistics' figures into the report's sentences, excursion table rows and header
 * lines. The figures carry code page 1252 texts, and WithUtf8Texts converts them; the verdicts,
 * the excursion table and the header lines expect that converted copy. IdentifyLogger reads the
 * raw download data itself and converts only the title. FormatSpokenDuration and WithUnits word
 * every duration and value the same way across these texts. ReportHeaderLines takes the readings
 * counts from the primary readings trace.
 */
#include "readings_stats/readings_report.h"

#include "download_file/column_titles.h"
#include "logger/code_page.h"
#include "logger/number_format.h"

#include <algorithm>
#include <array>

namespace {

// Lowers ASCII letters only; every other byte, UTF-8 sequences included, passes unchanged.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Compares the title's raw bytes, so it must be given the download data's own title, not the UTF-8
// copy.
bool IsPressureModeText(const std::string& title)
{
    using namespace download_file;
    return title == kPressurePa300 || title == kPressurePa62 || title == kPressureWc1 || title == kPressureWc250;
}

// The readings trace that a level belongs to.
const TraceFigures* PrimaryReadings(const std::vector<TraceFigures>& traces)
{
    for (const TraceFigures& t : traces)
        if (t.Series == SeriesKind::Primary && t.Set == CSeriesData::ReadingsSet)
            return &t;
    // With no primary readings trace, the first trace stands in; null only for an empty list.
    return traces.empty() ? nullptr : &traces.front();
}

} // namespace

std::vector<TraceFigures> WithUtf8Texts(std::vector<TraceFigures> traces)
{
    // Each trace is converted on the copy taken by value, so the caller's figures keep their code
    // page 1252 texts.
    for (TraceFigures& t : traces) {
        t.Name = Utf8FromCp1252(t.Name);
        t.Units = Utf8FromCp1252(t.Units);
        for (LevelFigures& l : t.Levels)
            l.Label = Utf8FromCp1252(l.Label);
    }
    return traces;
}

// Units that come to zero are left out: 7800 s gives 2 h, remainder 600, then 10 min, remainder 0,
// so "2 h 10 min" and no "0 s".
std::string FormatSpokenDuration(std::int64_t seconds)
{
    if (seconds <= 0)
        return "0 s";
    const std::array<std::pair<std::int64_t, const char*>, 4> units{
        {{86400, "d"}, {3600, "h"}, {60, "min"}, {1, "s"}}};
    std::string text;
    for (const auto& [size, name] : units) {
        // Dividing and then keeping the remainder hands what is left to the next smaller unit, so
        // each second lands in exactly one unit.
        const std::int64_t n = seconds / size;
        seconds %= size;
        if (n == 0)
            continue;
        text += (text.empty() ? "" : " ") + std::to_string(n) + " " + name;
    }
    return text;
}

std::string LevelName(const LevelFigures& level)
{
    // "High Alarm rh": the trace's units already say which quantity it bounds.
    std::string name = Lower(level.Label);
    // The check runs after lowering, so "High Alarm RH" and "High Alarm rh" both become "high
    // alarm".
    if (name.ends_with(" rh"))
        name.resize(name.size() - 3);
    return name;
}

std::string VerdictLine(const TraceFigures& trace, const LevelFigures& level)
{
    const std::string side = level.Above ? "above" : "below";
    std::string of = "the " + LevelName(level);
    if (level.Value)
        of += " of " + WithUnits(*level.Value, trace.Decimals, trace.Units);
    // Checked before the empty list, so a range with no values is not reported as a clean result.
    if (trace.Readings == 0)
        return "No reading in the range to hold against " + of + ".";
    if (level.List.empty())
        return "No reading " + side + " " + of + ".";
    // The list is non-empty here. A strict comparison keeps the earliest of equal peaks, matching
    // how each excursion's own peak is chosen.
    const Excursion* peak = &level.List.front();
    for (const Excursion& e : level.List)
        if (level.Above ? e.Peak.Value > peak->Peak.Value : e.Peak.Value < peak->Peak.Value)
            peak = &e;
    const std::size_t n = level.List.size();
    return std::to_string(n) + (n == 1 ? " excursion " : " excursions ") + side + " " + of + ", " +
           FormatSpokenDuration(level.Seconds) + " in all; " + (level.Above ? "highest " : "lowest ") +
           WithUnits(peak->Peak.Value, trace.Decimals, trace.Units) + " at " + FormatIsoTimeStamp(peak->Peak.Time) +
           ".";
}

std::string BeganText(ExcursionStart began)
{
    // Crossed breaks out to the shared return, which also covers any value outside the listed
    // cases.
    switch (began) {
    case ExcursionStart::AfterGap:
        return "after a gap";
    case ExcursionStart::FirstReading:
        return "at the first reading";
    case ExcursionStart::BeforeRange:
        return "before the range";
    case ExcursionStart::Crossed:
        break;
    }
    return "crossed";
}

std::string EndedText(ExcursionEnd ended)
{
    switch (ended) {
    case ExcursionEnd::Gap:
        return "gap in the readings";
    case ExcursionEnd::EndOfLog:
        return "end of the log";
    case ExcursionEnd::AfterRange:
        return "after the range";
    case ExcursionEnd::BackWithin:
        break;
    }
    // BackWithin and any unlisted value both end up here.
    return "back within";
}

TextTable BuildExcursionTable(const std::vector<TraceFigures>& traces)
{
    TextTable table;
    table.Header = {"Trace", "Level", "Start", "End", "Duration", "Peak", "Peak at", "Began", "Ended"};
    // Rows follow trace order, then level order, then the excursions' time order. Each row gives
    // the nine cells in the header's order.
    for (const TraceFigures& t : traces)
        for (const LevelFigures& l : t.Levels)
            for (const Excursion& e : l.List)
                table.Rows.push_back({t.Name, std::string(l.Above ? "above " : "below ") + LevelName(l),
                                      FormatIsoTimeStamp(e.Start), FormatIsoTimeStamp(e.End),
                                      FormatSpokenDuration(e.Seconds), WithUnits(e.Peak.Value, t.Decimals, t.Units),
                                      FormatIsoTimeStamp(e.Peak.Time), BeganText(e.Began), EndedText(e.Ended)});
    return table;
}

LoggerIdentity IdentifyLogger(const CDownloadData& data, const std::string& serialNumber)
{
    LoggerIdentity id;
    id.SerialNumber = serialNumber;
    // The columns are told apart by their code page 1252 bytes; only the
    // title is shown.
    const std::string& name = data.Primary.Name;
    const std::string& units = data.Primary.Units;
    // The title is converted once for display; the comparisons below still use the raw bytes.
    const std::string title = Utf8FromCp1252(data.Title);
    // Pressure and current files put the logger's range where others put its name.
    if (IsPressureModeText(data.Title)) {
        // The model names the range, and Name stays empty, so the header shows "not in the file"
        // for the name.
        id.Model = (name.starts_with("Current") ? "Current logger (" : "Pressure logger (") + title + ")";
        return id;
    }
    id.Name = title;
    // Order decides the model: ppm first, then a present secondary series, then degree units. The
    // degree byte is a separate literal because a hex escape would otherwise swallow the following
    // C or F.
    if (units == "ppm")
        id.Model = "Carbon monoxide logger";
    else if (data.Secondary.Present)
        id.Model = "Temperature and humidity logger";
    else if (units == "\xB0" "C" || units == "\xB0" "F")
        id.Model = "Temperature logger";
    else if (name.starts_with("Current"))
        id.Model = "Current logger";
    else
        id.Model = "Data logger";
    return id;
}

std::vector<std::pair<std::string, std::string>> ReportHeaderLines(const ReportFacts& facts,
                                                                   const CDownloadData& data, ReadingRange range,
                                                                   const std::vector<TraceFigures>& traces)
{
    constexpr char kNotInFile[] = "not in the file";
    std::vector<std::pair<std::string, std::string>> lines;
    lines.emplace_back("Logger name", facts.Logger.Name.empty() ? kNotInFile : facts.Logger.Name);
    lines.emplace_back("Model", facts.Logger.Model);
    lines.emplace_back("Serial number", facts.Logger.SerialNumber.empty() ? kNotInFile : facts.Logger.SerialNumber);
    lines.emplace_back("Sample interval", FormatSpokenDuration(data.Interval));
    // Default ranges (First 0, Last -1) fail this test and print "no readings".
    const bool any = range.Last >= range.First;
    // Times come from reading index times interval, the same as in the statistics, so header and
    // figures agree.
    const auto timeOf = [&](long i) { return FormatIsoTimeStamp(data.TimeAt(static_cast<double>(i) * data.Interval)); };
    lines.emplace_back("Range reported", any ? timeOf(range.First) + " to " + timeOf(range.Last) : "no readings");
    const TraceFigures* primary = PrimaryReadings(traces);
    lines.emplace_back("Readings", std::to_string(primary ? primary->Readings : 0));
    lines.emplace_back("Missing readings", std::to_string(primary ? primary->Missing : 0));
    bool anyLevel = false;
    for (const TraceFigures& t : traces) {
        // Only readings traces carry levels; each such trace gets its own line, "none" when it has
        // no levels.
        if (t.Set != CSeriesData::ReadingsSet)
            continue;
        std::string levels;
        for (const LevelFigures& l : t.Levels) {
            // Labels are written as the figures hold them, so the figures passed in should have
            // been through WithUtf8Texts.
            levels += (levels.empty() ? "" : ", ") + l.Label + " " +
                      (l.Value ? WithUnits(*l.Value, t.Decimals, t.Units) : "(no value in the range)");
            anyLevel = true;
        }
        lines.emplace_back("Alarm levels, " + t.Name, levels.empty() ? "none" : levels);
    }
    // The single catch-all line appears only when there are no traces at all.
    if (!anyLevel && traces.empty())
        lines.emplace_back("Alarm levels", "none");
    lines.emplace_back("Download file", facts.FileName);
    lines.emplace_back("SHA-256", facts.Sha256);
    lines.emplace_back("Report made", FormatIsoTimeStamp(facts.MadeAt));
    lines.emplace_back("Program", facts.Program);
    return lines;
}

std::string ReportPageHeading(const LoggerIdentity& logger)
{
    // Without a name, as for pressure and current files, the model heads the page instead.
    const std::string name = logger.Name.empty() ? logger.Model : logger.Name;
    return logger.SerialNumber.empty() ? name : name + ", serial number " + logger.SerialNumber;
}
