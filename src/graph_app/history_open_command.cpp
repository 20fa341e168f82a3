#include "graph_app/history_open_command.h"

#include "archive/archive.h"
#include "desktop/archive_setting.h"
#include "desktop/busy_cursor.h"
#include "graph_app/history_open_dialog.h"
#include "graph_app/history_report.h"
#include "graph_app/main_frame.h"
#include "graph_app/user_messages.h"
#include "graph_app/vantrel_graph_app.h"
#include "history/history_chart.h"
#include "logger/prompter.h"

#include <QAction>
#include <QMenu>
#include <QProgressDialog>

#include <memory>

namespace {

constexpr char kProgram[] = "VantrelGraph 5.01";
constexpr int kProgressDelayMs = 500;

QString TimeText(const CalendarTime& t) { return QString::fromStdString(FormatIsoTimeStamp(t)).left(16); }

} // namespace

CHistoryOpenCommand::CHistoryOpenCommand(CVantrelGraphApp& app, Prompter& prompter, ChoiceSource choice)
    : app_(app), prompter_(prompter), choice_(std::move(choice)),
      runDialog_([](CHistoryOpenDialog& dialog) { return dialog.exec() == QDialog::Accepted; })
{
    if (!choice_)
        choice_ = [] { return DesktopArchiveChoice(kProgram); };
    CMainFrame& frame = app.MainFrame();
    action_ = new QAction("Open Logger &History...", &frame);
    action_->setStatusTip("Show a logger's downloads from the archive over a period as one chart");
    action_->setToolTip("Open Logger History");
    // Beside the other ways to a document: after "Open from Archive...", which
    // is the item after "&Open..." when it is there.
    QMenu* menu = frame.FileMenu();
    const QList<QAction*> actions = menu->actions();
    qsizetype at = actions.indexOf(frame.OpenAction());
    if (at >= 0 && at + 1 < actions.size() && actions[at + 1]->text() == "Open from &Archive...")
        ++at;
    menu->insertAction(at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr, action_);
    connect(action_, &QAction::triggered, this, [this] { OnOpenLoggerHistory(); });
}

QString CHistoryOpenCommand::HistoryTitle(const LoggerHistory& history)
{
    QStringList parts;
    if (!history.LoggerName.empty())
        parts.append(QString::fromStdString(history.LoggerName));
    parts.append('(' + QString::fromStdString(history.SerialNumber) + ')');
    parts.append(TimeText(history.From) + " to " + TimeText(history.To));
    return parts.join(' ');
}

void CHistoryOpenCommand::OnOpenLoggerHistory()
{
    std::string error;
    std::unique_ptr<Archive> archive;
    std::vector<ArchiveLogger> loggers;
    {
        const CBusyCursor busy;
        archive = OpenDesktopArchive(choice_(), error);
        if (archive && !archive->ListLoggers(loggers, error)) {
            Tell(prompter_, "The archive " + QString::fromStdString(archive->Describe()) +
                                " cannot be read: " + QString::fromStdString(error) + '.');
            return;
        }
    }
    if (!archive) {
        Tell(prompter_, Sentence(error));
        return;
    }
    CHistoryOpenDialog dialog(QString::fromStdString(archive->Describe()), std::move(loggers), &app_.MainFrame());
    if (!runDialog_(dialog))
        return;
    if (const std::optional<HistoryRequest> request = dialog.Request())
        OpenHistory(*archive, *request);
}

bool CHistoryOpenCommand::OpenHistory(const HistoryRequest& request)
{
    std::string error;
    std::unique_ptr<Archive> archive;
    {
        const CBusyCursor busy;
        archive = OpenDesktopArchive(choice_(), error);
    }
    if (!archive) {
        Tell(prompter_, Sentence(error));
        return false;
    }
    return OpenHistory(*archive, request);
}

bool CHistoryOpenCommand::OpenHistory(Archive& archive, const HistoryRequest& request)
{
    std::string error;
    auto opened = std::make_shared<OpenedHistory>();
    HistoryFailure failure = HistoryFailure::None;
    {
        // A year of weekly downloads takes a while to read and check: the
        // progress shows after half a second.
        QProgressDialog progress("Reading the logger's downloads from the archive...", QString(), 0, 1,
                                 &app_.MainFrame());
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(kProgressDelayMs);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        const CBusyCursor busy;
        // The window draws and reports the history; it never writes its lines.
        HistoryRequest drawn = request;
        drawn.KeepLines = false;
        failure = LoadLoggerHistory(archive, drawn, opened->History, error,
                                    [&progress](std::size_t done, std::size_t total) {
                                        progress.setMaximum(static_cast<int>(total));
                                        progress.setValue(static_cast<int>(done));
                                    });
    }
    // What was left out is said whether or not the rest makes a history.
    if (!opened->History.LeftOut.empty()) {
        QStringList lines{"Some downloads of the logger were left out:"};
        for (const HistoryLeftOut& l : opened->History.LeftOut)
            lines.append(QString::fromStdString(LeftOutSentence(l)));
        if (failure == HistoryFailure::None)
            lines.append("The history is drawn from the other downloads.");
        Tell(prompter_, lines.join('\n'));
    }
    if (failure != HistoryFailure::None) {
        Tell(prompter_, Sentence(error));
        return false;
    }
    BuildHistoryChart(opened->History, opened->Chart);
    const QString title = HistoryTitle(opened->History);
    app_.OpenHistoryDocument(std::move(opened), title);
    return true;
}
