#include "graph_app/workbook_opener.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace {

constexpr int kQueryTimeoutMs = 5000;

// The desktop's opener starts its launcher program and reports success whether or not an
// application takes the file; asking the association first tells the two apart.
// True when the desktop cannot be asked: the opener then decides alone.
bool DesktopHasApplicationFor(const QString& path)
{
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start("xdg-mime", {"query", "default", type});
    if (!query.waitForStarted(kQueryTimeoutMs))
        return true;
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return true;
    }
    return query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0 ||
           !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool CDesktopWorkbookOpener::Open(const QString& path)
{
    return DesktopHasApplicationFor(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
