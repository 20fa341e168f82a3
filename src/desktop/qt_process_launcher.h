#pragma once
// Starts programs with QProcess::startDetached from an argument list.

#include "desktop/process_launcher.h"

class CQtProcessLauncher final : public ProcessLauncher {
public:
    // folder: where the suite's programs lie; by default the folder of this program.
    explicit CQtProcessLauncher(QString folder = {});

    bool StartBeside(const QString& programName, const QStringList& arguments) override;

private:
    QString folder_;
};
