#pragma once
// What a report lists above its signature lines: the reviews recorded in the
// archive of what it reports (found by its SHA-256), with who made them and
// when. The report is made whether or not an archive can be read; a report
// never makes an archive where there is none.

#include "archive/archive_event.h"
#include "archive/archive_filing.h"

#include <string>
#include <vector>

// The reviews the archive of choice holds of what has this SHA-256, oldest
// first; none when the archive is off or not there. note receives why they
// could not be looked up, for a warning.
std::vector<ArchiveEvent> ArchivedReviews(const ArchiveChoice& choice, const std::string& sha256, std::string& note);

// One review as the report lists it: "Approved by jdoe on host at 2026-06-15T14:30:00+02:00",
// and the comment on a line of its own (empty when none); the reviewer's words
// with their control characters written out (\n, \xNN).
std::string ReviewLine(const ArchiveEvent& review);
std::string ReviewComment(const ArchiveEvent& review);
