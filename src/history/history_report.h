#pragma once
// The texts a report of a logger's history states beyond a file's report: the
// header block for the whole period, the downloads it was drawn from, the gaps,
// joins and conflicts in plain words, the downloads left out, and the events
// the archive holds of the period. UTF-8.

#include "history/logger_history.h"
#include "readings_stats/readings_stats.h"

#include <string>
#include <utility>
#include <vector>

struct HistoryReportSection {
    std::string Heading;
    TextTable Table;                // empty header: no table
    std::vector<std::string> Lines; // below the heading (or the table)
};

struct HistoryReportTexts {
    std::vector<std::pair<std::string, std::string>> HeaderLines;
    std::vector<HistoryReportSection> Sections;
};

struct HistoryReportFacts {
    std::string Model;   // the kind of logger its columns show
    CalendarTime MadeAt;
    std::string Program; // name and version
    std::string Archive; // the archive's address as Describe gives it
};

// figures: the period's (CombineStretchFigures), texts as the statistics give them.
HistoryReportTexts BuildHistoryReportTexts(const LoggerHistory& history, const std::vector<TraceFigures>& figures,
                                           const HistoryReportFacts& facts);

// The event as a line: "2026-06-08 09:05 set-up by anna@lab-pc (Vantrel USB 5.01): High alarm: 8.0 °C -> 6.0 °C".
std::string HistoryEventLine(const HistoryEvent& e);
