#pragma once
// "Open from Archive...": the loggers the archive knows (serial number, name,
// model, number of downloads, last download) and, for the one selected, its
// downloads (range, readings, excursions, when and by whom), the latest
// readings first. A filter field narrows both; a row found through something
// it does not show (an older download's name, a file name) says what in a
// column of its own. Open (or a double click on a download) chooses one.

#include "archive/archive.h"
#include "archive/archive_event.h"

#include <QDialog>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CArchiveOpenDialog final : public QDialog {
    Q_OBJECT
public:
    // archiveName: the archive as messages name it (a password masked).
    // entries: every download of the archive, without their traces.
    CArchiveOpenDialog(const QString& archiveName, std::vector<ArchiveLogger> loggers,
                       std::vector<ArchiveEntry> entries, QWidget* parent = nullptr);

    QLineEdit* FilterField() const { return filter_; }
    QTreeWidget* LoggerList() const { return loggerList_; }
    QTreeWidget* DownloadList() const { return downloadList_; }
    QPushButton* OpenButton() const { return open_; }
    // The events of the selected logger (set-ups, stops, downloads, reviews,
    // calibrations), the latest first; shown once events are given.
    void SetEvents(std::vector<ArchiveEvent> events);
    QTreeWidget* EventList() const { return eventList_; }

    // The download selected in the list; none when no download is selected.
    std::optional<ArchiveEntry> SelectedDownload() const;

    // Marks a download that could not be opened (its bytes refused as
    // damaged): it stays listed, says why, and Open no longer takes it.
    void MarkUnopenable(std::int64_t entryId, const QString& reason);

    // The window title's name of a download: the logger and the readings' range.
    static QString DownloadTitle(const ArchiveEntry& entry);

private:
    void ShowLoggers();
    void ShowDownloads();
    void ShowEvents();
    // Where the filter's text is found in a logger's row or a download's:
    // none when nowhere, an empty text when in what the row shows, else what
    // it was found in ("file name: fridge.txt").
    std::optional<QString> LoggerFoundIn(const ArchiveLogger& logger, const QString& text) const;
    std::optional<QString> DownloadFoundIn(const ArchiveEntry& entry, const QString& text) const;
    QString FilterText() const;
    bool Openable() const;
    void MarkRow(QTreeWidgetItem* item, const QString& reason) const;

    std::vector<ArchiveLogger> loggers_;
    std::vector<ArchiveEntry> entries_;
    std::map<std::int64_t, QString> unopenable_;
    QLabel* place_;
    QLineEdit* filter_;
    QTreeWidget* loggerList_;
    QTreeWidget* downloadList_;
    QDialogButtonBox* buttons_;
    QPushButton* open_;
    std::vector<ArchiveEvent> events_;
    QTreeWidget* eventList_ = nullptr;
};
