#pragma once
// A logger's history written out: the period's readings as one CSV file, and,
// where the period is one log at one interval, one download file in the suite's
// own format that the graph program and the tool open like any other.

#include "history/logger_history.h"

#include <string>

// "2026-06-13T18:00:00+02:00": a wall-clock time with the offset this
// computer's time zone has at that time.
std::string IsoTimeWithOffset(const CalendarTime& t);

// The CSV: a header line, then one line per reading in time order: time stamp
// (IsoTimeWithOffset), one column per trace, the alarm levels in force, the
// archive entry the reading came from. A reading without a value, or one the
// downloads disagree on, leaves its cells empty; a reading the downloads
// disagree on names no entry. UTF-8, lines ending in CR LF, fields quoted where
// they hold a comma or a quote.
std::string HistoryCsv(const LoggerHistory& history);

// The download file of a history of one stretch. False, with a message naming
// the stretches or the conflicts, when the period holds more than one
// stretch or a reading the downloads disagree on.
bool HistoryDownloadFile(const LoggerHistory& history, std::string& bytes, std::string& error);
