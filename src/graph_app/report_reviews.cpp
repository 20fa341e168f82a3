/*
 * Gathers what a report prints from an archive: the reviews recorded under a SHA-256 and the
 * archive's head. The overload taking an ArchiveChoice resolves the address, returns empty facts
 * when the archive is off or its SQLite file does not exist, and opens only an existing archive
 * before handing it to the overload that takes an open archive. Failures become a Note instead of
 * an error, so a report can still be made. The line builders escape the reviewer's words.
 */
#include "graph_app/report_reviews.h"

#include "archive/archive.h"
#include "archive/archive_address.h"
#include "archive/reviews.h"
#include "logger/escaped_text.h"

#include <filesystem>
#include <memory>

ReportArchiveFacts ArchivedReportFacts(Archive& archive, const std::string& sha256)
{
    ReportArchiveFacts facts;
    std::string error;
    // An empty sha256 skips the lookup, leaving no reviews and no note. A failed lookup clears any
    // partly filled reviews, so the note stands with none.
    if (!sha256.empty() && !ReviewsOf(archive, sha256, facts.Reviews, error)) {
        facts.Reviews.clear();
        facts.Note = "the reviews could not be looked up in the archive: " + error;
    }
    ArchiveHead head;
    // A failed Head call is dropped without a note; Head stays unset then, as it does for an
    // archive with zero records.
    if (archive.Head(head, error) && head.Records > 0)
        facts.Head = head;
    return facts;
}

ReportArchiveFacts ArchivedReportFacts(const ArchiveChoice& choice, const std::string& sha256)
{
    ArchiveAddress address;
    std::string error;
    // A choice that cannot be resolved is treated like an archive that is off: empty facts, no
    // note.
    if (!ResolveArchiveAddress(choice.Option, choice.Setting, choice.Environment, address, error) || address.Off)
        return {};
    ArchiveStore store = ArchiveStore::Sqlite;
    std::string target;
    // The existence check applies only to a SQLite address that parses; any other store, or an
    // unparsed address, goes straight to OpenArchive.
    if (ParseArchiveAddress(address.Address, store, target, error) && store == ArchiveStore::Sqlite) {
        std::error_code ec;
        if (!std::filesystem::exists(target, ec))
            return {}; // no archive yet: nothing was reviewed
    }
    const std::unique_ptr<Archive> archive = OpenArchive(address.Address, error, ArchiveOpenMode::Existing);
    if (!archive) {
        ReportArchiveFacts facts;
        // Without a digest no reviews were asked for, so a failure to open is not worth a note.
        if (!sha256.empty())
            facts.Note = "the reviews could not be looked up in the archive: " + error;
        return facts;
    }
    return ArchivedReportFacts(*archive, sha256);
}

std::vector<ArchiveEvent> ArchivedReviews(const ArchiveChoice& choice, const std::string& sha256, std::string& note)
{
    note.clear();
    if (sha256.empty())
        return {};
    ReportArchiveFacts facts = ArchivedReportFacts(choice, sha256);
    note = std::move(facts.Note);
    return std::move(facts.Reviews);
}

std::string ArchiveHeadLine(const ArchiveHead& head)
{
    const std::string text = FormatArchiveHead(head);
    return "Archive: " + text + " (vantrel archive verify --since " + text +
           " checks that the archive still continues from here)";
}

std::string ReviewLine(const ArchiveEvent& review)
{
    std::string line = EscapedText(review.Meaning) + " by " + EscapedText(review.User);
    if (!review.Computer.empty())
        line += " on " + EscapedText(review.Computer);
    // Without a local time the raw At value is printed as a number.
    line += " at " + (review.LocalTime.empty() ? std::to_string(review.At) : review.LocalTime);
    return line;
}

std::string ReviewComment(const ArchiveEvent& review) { return EscapedText(review.Comment); }
