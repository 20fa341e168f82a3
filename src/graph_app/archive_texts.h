#pragma once
// How the graph program's archive dialogs show a logger of the archive, so that
// Open from Archive and Open Logger History name it alike.

#include "archive/archive.h"

#include <QString>

#include <cstdint>
#include <string>

// When something was added, in the user's local time and locale.
QString LocalTimeText(std::int64_t seconds);
// A serial number, or "(none)" for a download that names none.
QString SerialText(const std::string& serial);
// The logger's model, else the kind its columns show.
QString ModelText(const ArchiveLogger& logger);
