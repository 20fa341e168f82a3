#pragma once
// The one routine every write path calls after the logger accepted a command.
// It files the event in the archive; when the archive cannot be reached the
// event waits in a spool under the user's state folder
// ($XDG_STATE_HOME/vantrel/event-spool/, else ~/.local/state/vantrel/event-spool/,
// one file an event, written atomically) and is filed, in order, before the
// next event the next time that archive is reached. The logger work never
// waits on the archive, and no event is dropped in silence: a spool file that
// cannot be read is moved to the spool's "damaged" folder and named.

#include "archive/archive.h"
#include "archive/archive_event.h"
#include "archive/archive_filing.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Files event (after what waits in the spool for the same archive). Returns a
// warning for the user when the event was spooled, when spooled events were
// filed now, or when a spool file was damaged; nothing when all is filed or
// the archive is off.
std::optional<std::string> RecordArchiveEvent(const ArchiveChoice& choice, ArchiveEvent event);

// The same with the archive already opened (archive null when it could not
// be: problem says why). shown is the archive's address for messages, with
// any password masked; it is also what a spooled event is kept for.
std::optional<std::string> RecordArchiveEventIn(Archive* archive, const std::string& shown, const std::string& problem,
                                                const ArchiveEnvironment& environment, ArchiveEvent event);

// $XDG_STATE_HOME/vantrel/event-spool, else ~/.local/state/vantrel/event-spool;
// empty when neither is set.
std::filesystem::path EventSpoolFolder(const ArchiveEnvironment& environment);

// One event waiting in the spool.
struct SpooledEvent {
    std::filesystem::path File;
    std::string Archive; // the address it waits for (password masked)
    ArchiveEvent Event;
};
// The events waiting for the archive shown (all when shown is empty), in the
// order they were spooled. Files that cannot be read are listed in damaged
// (and left where they are).
std::vector<SpooledEvent> ReadEventSpool(const ArchiveEnvironment& environment, const std::string& shown,
                                         std::vector<std::filesystem::path>* damaged = nullptr);

// The spool file's text of an event, and back (false for a damaged text).
std::string SpoolText(const std::string& shown, const ArchiveEvent& event);
bool ParseSpoolText(const std::string& text, std::string& shown, ArchiveEvent& event);
