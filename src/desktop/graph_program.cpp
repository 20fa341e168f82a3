#include "desktop/graph_program.h"

#include "desktop/process_launcher.h"
#include "logger/messages.h"

bool StartGraphProgram(const QString& path, ProcessLauncher& launcher, Prompter& prompter)
{
    if (launcher.StartBeside(QString::fromLatin1(kGraphProgramName), {path}))
        return true;
    prompter.Show(msg::GraphProgramMissing);
    return false;
}
