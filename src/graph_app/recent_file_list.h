#pragma once
// The most recently opened files, newest first, kept in the program's settings
// under "Recent File List" as File1 to File4.

#include <QString>
#include <QStringList>

class CRecentFileList {
public:
    static constexpr int kSize = 4;

    // Reads the list from the settings of the application's organisation and name.
    void ReadList();
    void WriteList() const;

    // Puts the file first; a file already listed moves up.
    void Add(const QString& path);
    void Remove(int index);

    const QStringList& Files() const { return files_; }
    // The menu text of entry index: "&1 " and the path, shortened in the middle.
    QString MenuText(int index) const;

private:
    QStringList files_;
};
