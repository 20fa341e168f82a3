#include "graph_app/recent_file_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

constexpr char kSection[] = "Recent File List";
constexpr int kMenuTextLength = 60;

QString Normalised(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

void CRecentFileList::ReadList()
{
    files_.clear();
    QSettings settings;
    settings.beginGroup(kSection);
    for (int i = 1; i <= kSize; ++i) {
        const QString path = settings.value(QString("File%1").arg(i)).toString();
        if (!path.isEmpty() && !files_.contains(path))
            files_.append(path);
    }
}

void CRecentFileList::WriteList() const
{
    QSettings settings;
    settings.remove(kSection);
    settings.beginGroup(kSection);
    for (int i = 0; i < files_.size(); ++i)
        settings.setValue(QString("File%1").arg(i + 1), files_[i]);
}

void CRecentFileList::Add(const QString& path)
{
    const QString file = Normalised(path);
    files_.removeAll(file);
    files_.prepend(file);
    while (files_.size() > kSize)
        files_.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < files_.size())
        files_.removeAt(index);
}

QString CRecentFileList::MenuText(int index) const
{
    QString path = QDir::toNativeSeparators(files_.value(index));
    if (path.size() > kMenuTextLength) {
        const qsizetype keep = (kMenuTextLength - 3) / 2;
        path = path.left(keep) + "..." + path.right(keep);
    }
    // A '&' in a file name is a character, not a mnemonic.
    path.replace('&', "&&");
    return QString("&%1 %2").arg(index + 1).arg(path);
}
