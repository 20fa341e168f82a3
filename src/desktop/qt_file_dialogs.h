#pragma once
// The file dialogs of the desktop programs: modal QFileDialogs over the main window.

#include "desktop/file_dialogs.h"

class QWidget;

class CQtFileDialogs final : public FileDialogs {
public:
    explicit CQtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    std::optional<QString> OpenFile(const FileDialogRequest& request) override;
    std::optional<QString> SaveFile(const FileDialogRequest& request) override;

private:
    std::optional<QString> Run(const FileDialogRequest& request, bool save);

    QWidget* parent_;
};
