#pragma once
// "vantrel inspect FILE [--json]": the document the graph program makes of a
// download file, printed for people and scripts. With --stats [--from T]
// [--to T] [--activation-energy KJ]: the figures of the graph program's
// statistics dialog for the readings in that time range. With --excursions
// [--from T] [--to T]: every stretch of readings beyond an alarm level in it,
// from the same figures.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// args: the words after "inspect". Returns the exit code: 0 for a file the graph
// program opens, 1 for a rejected file (the reader's message on err); a wrong
// command line throws CUsageError. FILE "-" is read from in (none: refused).
int RunInspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream* in = nullptr);

class CDownloadData;

// Reads FILE ("-": in) as the graph program does; false after saying on err,
// "vantrel: FILE: ...", why it cannot be opened or read (with the line and the
// reason of a refused file).
bool ReadDownloadForTool(const std::string& file, std::istream* in, CDownloadData& data, std::ostream& err);
