#pragma once
// The About box: program, version, notice and where to get help. The
// communication and sensor messages send the user here for the contact details.

#include <QDialog>

class CAboutDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};
