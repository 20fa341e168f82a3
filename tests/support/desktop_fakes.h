#pragma once
// Test stand-ins for the desktop programs' file dialogs, process launcher and
// workbook opener: dialogs answered from a script, launches and workbooks
// handed on recorded instead of run.

#include "desktop/file_dialogs.h"
#include "desktop/process_launcher.h"
#include "graph_app/workbook_opener.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class CScriptedFileDialogs final : public FileDialogs {
public:
    struct Asked {
        bool Save;
        FileDialogRequest Request;
    };

    std::optional<QString> OpenFile(const FileDialogRequest& request) override { return Answer(false, request); }
    std::optional<QString> SaveFile(const FileDialogRequest& request) override { return Answer(true, request); }

    // Each dialog takes the next answer (a path, possibly empty); Cancel when they run out.
    std::deque<QString> answers;
    std::vector<Asked> asked;
    // Runs while a dialog is open, before it answers: what the user does meanwhile.
    std::function<void()> whileOpen;

private:
    std::optional<QString> Answer(bool save, const FileDialogRequest& request)
    {
        asked.push_back({save, request});
        if (whileOpen)
            whileOpen();
        if (answers.empty())
            return std::nullopt;
        const QString path = answers.front();
        answers.pop_front();
        return path;
    }
};

class CRecordingLauncher final : public ProcessLauncher {
public:
    struct Launch {
        QString Program;
        QStringList Arguments;
    };

    bool StartBeside(const QString& programName, const QStringList& arguments) override
    {
        launches.push_back({programName, arguments});
        return programPresent;
    }

    bool programPresent = true;
    std::vector<Launch> launches;
};

// Records the workbooks handed on; applicationPresent false answers as a
// desktop without a spreadsheet program.
class CRecordingOpener final : public WorkbookOpener {
public:
    bool Open(const QString& path) override
    {
        opened.push_back(path);
        return applicationPresent;
    }
    bool applicationPresent = true;
    std::vector<QString> opened;
};
