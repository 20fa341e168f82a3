#pragma once
// The graph program's document: the readings of the download file that is open.
// It is never modified and never saved; opening a file fills it in place and a
// failed load leaves it empty.

#include "download_file/series_data.h"
#include "readings_stats/file_digest.h"

#include <QString>

class Prompter;

class CVantrelGraphDoc {
public:
    // currentDataFilePath: the application's path of the open data file, which
    // the document clears whenever it is emptied.
    CVantrelGraphDoc(QString& currentDataFilePath, Prompter& prompter);

    // An empty document.
    void OnNewDocument();
    // Empties the document, records the path as the open data file and reads the
    // file. Succeeds whatever the reader makes of the file: a rejected file has
    // had its message shown and leaves the document empty.
    bool OnOpenDocument(const QString& path);
    // The same for a download taken from the archive into a copy at dataFile:
    // the title names the download, and there is no path of the user's.
    bool OnOpenArchived(const QString& dataFile, const QString& title);
    void Reset();

    // The file's name for the window title; "Untitled" for a new document.
    QString Title() const { return title_; }
    const QString& PathName() const { return pathName_; }

    CDownloadData& Data() { return data_; }
    const CDownloadData& Data() const { return data_; }
    // The digest and serial number of the bytes the readings were read from;
    // empty when nothing is open.
    const DownloadFileFacts& FileFacts() const { return facts_; }

private:
    QString& currentDataFilePath_;
    Prompter& prompter_;
    CDownloadData data_;
    DownloadFileFacts facts_;
    QString title_;
    QString pathName_;
};
