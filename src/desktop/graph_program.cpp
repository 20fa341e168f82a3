#include "desktop/graph_program.h"

#include "desktop/process_launcher.h"
#include "logger/messages.h"

#include <QFileInfo>

bool StartGraphProgram(const QString& path, ProcessLauncher& launcher, Prompter& prompter)
{
    // The graph program runs in its own folder, where a relative path would
    // name another file.
    if (launcher.StartBeside(QString::fromLatin1(kGraphProgramName), {QFileInfo(path).absoluteFilePath()}))
        return true;
    prompter.Show(msg::GraphProgramMissing);
    return false;
}
