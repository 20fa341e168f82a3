#pragma once
// Which archive the desktop programs use. There is no command line for it: the
// VANTREL_ARCHIVE environment variable, else the "Archive" value of the
// settings, else the SQLite file in the user's data folder; "off" in either
// turns it off. The value is looked up in the program's own settings and then,
// as QSettings does, in the company's settings file that both programs read
// ("Quillon Devices.conf", also system-wide under /etc/xdg), so one line
// there points both programs, or every user, at a site's server.

#include "archive/archive_filing.h"

#include <QString>

#include <functional>
#include <string>

inline constexpr char kArchiveSettingKey[] = "Archive";

// Gives the choice when it is needed, so that a change of the setting counts
// from the next download on.
using ArchiveChoiceSource = std::function<ArchiveChoice()>;

// The choice as it stands now; program goes into the origin of what is added.
// environment: where VANTREL_ARCHIVE is looked up (the process's by default).
ArchiveChoice DesktopArchiveChoice(std::string program, ArchiveEnvironment environment = {});

// The archive's address for a program that reads it, or off. False, with the
// reason in error, when there is no address (no home folder).
bool DesktopArchiveAddress(const ArchiveChoice& choice, ArchiveAddress& address, QString& error);
