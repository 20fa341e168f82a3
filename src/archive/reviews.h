#pragma once
// Reviews: a person's record that they looked at a download of the archive, or
// at everything the archive holds of one logger over a period, and what that
// means ("Reviewed", "Approved", or their own words). A review names what was
// reviewed by its SHA-256: a download's is its file's; a period's is the
// SHA-256 of the SHA-256s of the downloads it covers (lower-case hexadecimal,
// in the order of their ids, each followed by a line feed), so that a download
// added to the period, or one taken away, makes the review name another digest.

#include "archive/archive.h"
#include "archive/archive_event.h"
#include "readings_stats/file_digest.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The meanings offered first; any other words of the reviewer do too.
inline constexpr const char* kReviewMeanings[] = {"Reviewed", "Approved"};

// The digest a review of a period names (see above).
inline std::string PeriodReviewSha256(std::vector<ArchiveEntry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.Id < b.Id; });
    std::string list;
    for (const ArchiveEntry& entry : entries)
        list += entry.Sha256 + '\n';
    return Sha256Hex(list);
}

// A review done now of one download.
inline ArchiveEvent EntryReviewEvent(std::string program, const ArchiveEntry& entry, std::string meaning,
                                     std::string comment)
{
    ArchiveEvent event = NewArchiveEvent("review", std::move(program));
    event.SerialNumber = entry.SerialNumber;
    event.TypeCode = entry.TypeCode;
    event.EntryId = entry.Id;
    event.Sha256 = entry.Sha256;
    event.Meaning = std::move(meaning);
    event.Comment = std::move(comment);
    return event;
}

// A review done now of a logger's downloads from..to ("YYYY-MM-DD HH:MM:SS").
inline ArchiveEvent PeriodReviewEvent(std::string program, std::string serialNumber, std::string from, std::string to,
                                      const std::vector<ArchiveEntry>& covered, std::string meaning,
                                      std::string comment)
{
    ArchiveEvent event = NewArchiveEvent("review", std::move(program));
    event.SerialNumber = std::move(serialNumber);
    for (const ArchiveEntry& entry : covered)
        if (entry.TypeCode != 0) {
            event.TypeCode = entry.TypeCode;
            break;
        }
    event.From = std::move(from);
    event.To = std::move(to);
    event.Sha256 = PeriodReviewSha256(covered);
    event.Meaning = std::move(meaning);
    event.Comment = std::move(comment);
    return event;
}

// The reviews recorded of what has this SHA-256 (a download's, or a period's as
// above), oldest first. A review names its subject by digest, so a report of
// the same bytes, or of the same downloads, finds them wherever it is made.
inline bool ReviewsOf(Archive& archive, const std::string& sha256, std::vector<ArchiveEvent>& reviews,
                      std::string& error)
{
    ArchiveEventFilter filter;
    filter.Kind = "review";
    std::vector<ArchiveEvent> all;
    if (!archive.ListEvents(filter, all, error))
        return false;
    reviews.clear();
    for (ArchiveEvent& event : all)
        if (event.Sha256 == sha256)
            reviews.push_back(std::move(event));
    return true;
}
