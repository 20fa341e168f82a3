#pragma once
// File > "Open Logger History...": choose a logger the archive knows and a
// period, and show the logger's history over it as one chart: every download
// of the period put together, with a break at every gap and join. Downloads
// the archive refuses (their bytes no longer match their SHA-256) or that
// cannot be read are named and left out; the rest is still drawn. A history
// never enters the recent-file list.

#include "archive/archive_filing.h"

#include <QObject>
#include <QString>

#include <functional>

class Archive;
class CHistoryOpenDialog;
class CVantrelGraphApp;
class Prompter;
class QAction;
struct HistoryRequest;
struct LoggerHistory;

class CHistoryOpenCommand : public QObject {
public:
    // The archive in use when the command runs (the environment, then the setting).
    using ChoiceSource = std::function<ArchiveChoice()>;
    // Shows the dialog; true when the user chose. Tests drive it here.
    using DialogRunner = std::function<bool(CHistoryOpenDialog&)>;

    // Adds "Open Logger History..." to the File menu after "Open from Archive..."
    // (after "&Open..." when that is not there).
    CHistoryOpenCommand(CVantrelGraphApp& app, Prompter& prompter, ChoiceSource choice = {});

    QAction* Action() const { return action_; }
    void SetDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }

    void OnOpenLoggerHistory();
    // Reads the history asked for from the archive in use and shows it; false
    // (after a message, the document as it was) when there is none to show.
    bool OpenHistory(const HistoryRequest& request);

    // The window title's name of a history: "Fridge One (000011101) 2026-06-01
    // 00:00 to 2026-06-30 23:50", the period as asked for, else the readings'.
    static QString HistoryTitle(const LoggerHistory& history);

private:
    bool OpenHistory(Archive& archive, const HistoryRequest& request);

    CVantrelGraphApp& app_;
    Prompter& prompter_;
    ChoiceSource choice_;
    DialogRunner runDialog_;
    QAction* action_;
};
