#pragma once
// "Open Logger History...": the loggers the archive knows (serial number with
// the name of its latest download, downloads, last download) and the period to
// draw, From and To as "YYYY-MM-DD HH:MM[:SS]"; an empty field is the history's
// own start or end.

#include "archive/archive.h"
#include "history/logger_history.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CHistoryOpenDialog final : public QDialog {
    Q_OBJECT
public:
    // archiveName: the archive as messages name it (a password masked).
    CHistoryOpenDialog(const QString& archiveName, std::vector<ArchiveLogger> loggers, QWidget* parent = nullptr);

    QTreeWidget* LoggerList() const { return loggerList_; }
    QLineEdit* FromField() const { return from_; }
    QLineEdit* ToField() const { return to_; }
    QPushButton* OpenButton() const { return open_; }
    // Why Open refused the period ("From must be a date and time ..."); empty when it did not.
    QString Problem() const;

    // The logger and period chosen; none while no logger is selected or a
    // field holds no time, or From is after To (Problem says which).
    std::optional<HistoryRequest> Request() const;
    // The latest name of the logger chosen; empty when none is selected.
    QString LoggerName() const;

    void accept() override;

private:
    std::optional<HistoryRequest> Check(QString& problem) const;

    std::vector<ArchiveLogger> loggers_;
    QTreeWidget* loggerList_;
    QLineEdit* from_;
    QLineEdit* to_;
    QLabel* problem_;
    QPushButton* open_;
};
