#include "archive/event_recording.h"

std::optional<std::string> RecordArchiveEvent(const ArchiveChoice&, ArchiveEvent)
{
    return std::nullopt;
}
