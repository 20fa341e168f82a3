#pragma once
// What a report lists above its signature lines: the reviews recorded in the
// archive of what it reports (found by its SHA-256), with who made them and
// when. The report is made whether or not an archive can be read; a report
// never makes an archive where there is none.

#include "archive/archive_event.h"
#include "archive/archive_filing.h"

#include "archive/archive.h"

#include <optional>
#include <string>
#include <vector>

// What a report prints of the archive: the reviews of what it reports and
// the archive's head, so that a report kept on paper can later show the
// archive still continues from it ("vantrel archive verify --since").
struct ReportArchiveFacts {
    std::vector<ArchiveEvent> Reviews; // oldest first
    std::string Note;                  // why the reviews could not be looked up; empty when they were
    std::optional<ArchiveHead> Head;   // none when no archive could be read, or it holds no record yet
};

// From the archive of choice; nothing when it is off or not there (a report
// never makes one).
ReportArchiveFacts ArchivedReportFacts(const ArchiveChoice& choice, const std::string& sha256);
// From an archive already open.
ReportArchiveFacts ArchivedReportFacts(Archive& archive, const std::string& sha256);

// The reviews the archive of choice holds of what has this SHA-256, oldest
// first; none when the archive is off or not there. note receives why they
// could not be looked up, for a warning.
std::vector<ArchiveEvent> ArchivedReviews(const ArchiveChoice& choice, const std::string& sha256, std::string& note);

// "Archive: N:HASH (vantrel archive verify --since N:HASH checks that the
// archive still continues from here)".
std::string ArchiveHeadLine(const ArchiveHead& head);

// One review as the report lists it: "Approved by jdoe on host at 2026-06-15T14:30:00+02:00",
// and the comment on a line of its own (empty when none); the reviewer's words
// with their control characters written out (\n, \xNN).
std::string ReviewLine(const ArchiveEvent& review);
std::string ReviewComment(const ArchiveEvent& review);
