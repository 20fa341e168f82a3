#include "desktop/qt_process_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

CQtProcessLauncher::CQtProcessLauncher(QString folder)
    : folder_(folder.isEmpty() ? QCoreApplication::applicationDirPath() : std::move(folder))
{
}

bool CQtProcessLauncher::StartBeside(const QString& programName, const QStringList& arguments)
{
    // The full path keeps the search away from PATH and the current directory:
    // only the program installed beside this one is started.
    const QString program = QDir(folder_).absoluteFilePath(programName);
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return false;
    return QProcess::startDetached(program, arguments, folder_);
}
