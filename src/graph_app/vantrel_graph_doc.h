#pragma once
// The graph program's document: the readings of the download file that is open.
// It is never modified and never saved; opening a file fills it in place and a
// failed load leaves it empty.

#include "download_file/series_data.h"
#include "history/history_chart.h"
#include "history/logger_history.h"
#include "readings_stats/file_digest.h"

#include <QString>

#include <memory>

class Prompter;

// A logger's history from the archive, as the window shows it: the time line
// and the chart document drawn from it.
struct OpenedHistory {
    LoggerHistory History;
    HistoryChart Chart;
};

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
    // A logger's history: the chart document is history's, the title names
    // the logger and period; there is no data file.
    bool OnOpenHistory(std::shared_ptr<const OpenedHistory> history, const QString& title);
    void Reset();

    // The file's name for the window title; "Untitled" for a new document.
    QString Title() const { return title_; }
    const QString& PathName() const { return pathName_; }

    CDownloadData& Data() { return data_; }
    const CDownloadData& Data() const { return data_; }
    // The digest and serial number of the bytes the readings were read from;
    // empty when nothing is open.
    const DownloadFileFacts& FileFacts() const { return facts_; }
    // The history shown; null when the document is a file's (or empty).
    const OpenedHistory* History() const { return history_.get(); }

private:
    QString& currentDataFilePath_;
    Prompter& prompter_;
    CDownloadData data_;
    DownloadFileFacts facts_;
    std::shared_ptr<const OpenedHistory> history_;
    QString title_;
    QString pathName_;
};
