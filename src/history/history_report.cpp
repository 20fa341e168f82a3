#include "history/history_report.h"

#include "logger/code_page.h"
#include "logger/number_format.h"
#include "readings_stats/readings_report.h"

#include <algorithm>

namespace {

std::string KindWords(const std::string& kind)
{
    if (kind == "setup")
        return "set-up";
    return kind;
}

} // namespace

std::string HistoryEventLine(const HistoryEvent& e)
{
    std::string line = HistoryTimeText(e.At) + " " + KindWords(e.Kind);
    if (!e.User.empty() || !e.Computer.empty())
        line += " by " + e.User + (e.Computer.empty() ? "" : "@" + e.Computer);
    if (!e.Program.empty())
        line += " (" + e.Program + ")";
    std::string details;
    for (const std::string& change : e.Changes)
        details += (details.empty() ? "" : "; ") + change;
    if (!e.Reason.empty())
        details += (details.empty() ? "" : "; ") + std::string("reason: ") + e.Reason;
    if (e.EntryId != 0)
        details += (details.empty() ? "" : "; ") + std::string("entry ") + std::to_string(e.EntryId);
    if (!details.empty())
        line += ": " + details;
    return line;
}

HistoryReportTexts BuildHistoryReportTexts(const LoggerHistory& history, const std::vector<TraceFigures>& figures,
                                           const HistoryReportFacts& facts)
{
    HistoryReportTexts texts;
    auto& lines = texts.HeaderLines;
    lines.emplace_back("Logger name", history.LoggerName.empty() ? std::string("not in the files") : history.LoggerName);
    lines.emplace_back("Model", facts.Model);
    lines.emplace_back("Serial number", history.SerialNumber);
    std::vector<int> intervals;
    for (const HistoryStretch& s : history.Stretches)
        if (std::find(intervals.begin(), intervals.end(), s.Data.Interval) == intervals.end())
            intervals.push_back(s.Data.Interval);
    std::string intervalText;
    for (const int i : intervals)
        intervalText += (intervalText.empty() ? "" : ", ") + FormatSpokenDuration(i);
    lines.emplace_back("Sample interval", intervalText);
    lines.emplace_back("Period reported", HistoryTimeText(history.From) + " to " + HistoryTimeText(history.To));
    const auto primary = std::find_if(figures.begin(), figures.end(), [](const TraceFigures& t) {
        return t.Series == SeriesKind::Primary && t.Set == CSeriesData::ReadingsSet;
    });
    lines.emplace_back("Readings", std::to_string(primary != figures.end() ? primary->Readings : 0));
    lines.emplace_back("Missing readings", std::to_string(primary != figures.end() ? primary->Missing : 0));
    for (const TraceFigures& t : figures) {
        if (t.Set != CSeriesData::ReadingsSet)
            continue;
        std::string levels;
        for (const LevelFigures& l : t.Levels)
            levels += (levels.empty() ? "" : ", ") + Utf8FromCp1252(l.Label) + " " +
                      (l.Value ? FormatFixed(*l.Value, t.Decimals) + " " + Utf8FromCp1252(t.Units)
                               : std::string("(no value)"));
        lines.emplace_back("Alarm levels, " + Utf8FromCp1252(t.Name), levels.empty() ? "none" : levels);
    }
    const auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    long joins = 0;
    long gaps = 0;
    for (const HistoryBreak& b : history.Breaks)
        (b.Kind == HistoryBreakKind::Join ? joins : gaps) += 1;
    lines.emplace_back("Drawn from", count(history.Sources.size(), "download", "downloads") + " in " +
                                         count(history.Stretches.size(), "stretch", "stretches") + " (" +
                                         count(static_cast<std::size_t>(gaps), "gap", "gaps") + ", " +
                                         count(static_cast<std::size_t>(joins), "join", "joins") + ", " +
                                         count(history.Conflicts.size(), "conflict", "conflicts") + ")");
    if (!history.LeftOut.empty())
        lines.emplace_back("Left out", count(history.LeftOut.size(), "download", "downloads"));
    lines.emplace_back("Archive", facts.Archive);
    lines.emplace_back("Report made", FormatIsoTimeStamp(facts.MadeAt));
    lines.emplace_back("Program", facts.Program);

    HistoryReportSection downloads;
    downloads.Heading = "Downloads";
    downloads.Table.Header = {"Entry", "File name", "First reading", "Last reading", "Readings", "SHA-256"};
    for (const HistorySource& s : history.Sources)
        downloads.Table.Rows.push_back({std::to_string(s.EntryId), s.FileName, HistoryTimeText(s.First),
                                        HistoryTimeText(s.Last), std::to_string(s.Readings), s.Sha256});
    texts.Sections.push_back(std::move(downloads));

    HistoryReportSection breaks;
    breaks.Heading = "Gaps, joins and conflicts";
    struct Line {
        CalendarTime At;
        std::string Text;
    };
    std::vector<Line> ordered;
    for (const HistoryBreak& b : history.Breaks)
        ordered.push_back({b.Kind == HistoryBreakKind::Gap ? b.From : b.To, BreakSentence(history, b) + "."});
    for (const HistoryConflict& c : history.Conflicts)
        ordered.push_back({c.First, ConflictSentence(c) + "."});
    std::stable_sort(ordered.begin(), ordered.end(), [](const Line& a, const Line& b) { return a.At < b.At; });
    for (const Line& l : ordered)
        breaks.Lines.push_back(l.Text);
    if (breaks.Lines.empty())
        breaks.Lines.push_back("None: the readings run without a gap, a join or a conflict.");
    texts.Sections.push_back(std::move(breaks));

    if (!history.LeftOut.empty()) {
        HistoryReportSection left;
        left.Heading = "Downloads left out";
        for (const HistoryLeftOut& l : history.LeftOut)
            left.Lines.push_back(LeftOutSentence(l) + ".");
        texts.Sections.push_back(std::move(left));
    }

    HistoryReportSection events;
    events.Heading = "Events";
    for (const HistoryEvent& e : history.Events)
        events.Lines.push_back(HistoryEventLine(e));
    if (events.Lines.empty())
        events.Lines.push_back("The archive holds no event of the logger in the period.");
    texts.Sections.push_back(std::move(events));
    return texts;
}
