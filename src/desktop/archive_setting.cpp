/*
 * Gathers the archive choice (environment lookup, trimmed "Archive" setting and program name) and
 * resolves it into an address, turning the core's failure reason into a QString.
 */
#include "desktop/archive_setting.h"

#include <QSettings>

#include <cstdlib>

ArchiveChoice DesktopArchiveChoice(std::string program, ArchiveEnvironment environment)
{
    ArchiveChoice choice;
    // When no lookup is given, the process environment is read with getenv each time the choice
    // looks a name up.
    if (!environment)
        environment = [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        };
    choice.Environment = std::move(environment);
    const QString setting = QSettings().value(kArchiveSettingKey).toString().trimmed();
    // A blank or whitespace-only setting leaves Setting unset.
    if (!setting.isEmpty())
        choice.Setting = setting.toStdString();
    choice.Program = std::move(program);
    return choice;
}

bool DesktopArchiveAddress(const ArchiveChoice& choice, ArchiveAddress& address, QString& error)
{
    std::string reason;
    if (!ResolveArchiveAddress(choice.Option, choice.Setting, choice.Environment, address, reason)) {
        error = QString::fromStdString(reason);
        return false;
    }
    return true;
}
