#pragma once
// CSetupCOTableDlg: the table of what carbon monoxide does at rising levels
// and exposure times, with its footnotes, shown modally from the warning level
// page as advice for choosing the level.

#include <QDialog>

class CSetupCOTableDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CSetupCOTableDlg(QWidget* parent = nullptr);
};
