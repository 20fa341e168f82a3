#pragma once
// Starting another program of the suite, behind an interface so that tests can
// see what would have been started.

#include <QString>
#include <QStringList>

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program of that name that lies beside this one, with these
    // arguments (each passed whole: no shell, no quoting), in this program's
    // folder, without waiting for it. False when it could not be started.
    virtual bool StartBeside(const QString& programName, const QStringList& arguments) = 0;
};
