#pragma once
// The one routine every write path calls after the logger accepted a command.
// It files the event in the archive; when the archive cannot be reached the
// event waits in a spool under the user's state folder
// ($XDG_STATE_HOME/vantrel/event-spool/, else ~/.local/state/vantrel/event-spool/,
// one file an event, written atomically) and is filed, in order, before the
// next event the next time the archive is reached. The logger work never
// waits on the archive.

#include "archive/archive_event.h"
#include "archive/archive_filing.h"

#include <filesystem>
#include <optional>
#include <string>

// Files event (after what waits in the spool). Returns a warning for the user
// when the event was spooled or something in the spool could not be read, or
// nothing when all is filed or the archive is off.
std::optional<std::string> RecordArchiveEvent(const ArchiveChoice& choice, ArchiveEvent event);
