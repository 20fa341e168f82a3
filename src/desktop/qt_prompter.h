#pragma once
// The Prompter of the desktop programs: a modal QMessageBox captioned with the
// program's title, with the icon and buttons the message asks for.

#include "logger/prompter.h"

#include <QString>

#include <memory>
#include <utility>

class QMessageBox;
class QWidget;

class CQtPrompter final : public Prompter {
public:
    // parent may be null (no window yet); it can be set once the main window exists.
    CQtPrompter(QString title, QWidget* parent = nullptr);

    void SetParent(QWidget* parent) { parent_ = parent; }
    // The caption of the boxes from now on.
    void SetTitle(QString title) { title_ = std::move(title); }
    MessageAnswer Ask(std::string_view text, MessageIcon icon, MessageButtons buttons) override;

    // The box Ask shows, built but not shown (tests look at it).
    std::unique_ptr<QMessageBox> BuildBox(std::string_view text, MessageIcon icon, MessageButtons buttons) const;

private:
    QString title_;
    QWidget* parent_;
};
