#pragma once
// Asks which of several attached loggers a command works on. The program
// passes the dialog; tests pass an answer they script, as with the file
// dialogs.

#include "usb/attached_loggers.h"

#include <cstddef>
#include <optional>
#include <vector>

class QWidget;

class LoggerChooserDialog {
public:
    virtual ~LoggerChooserDialog() = default;
    // The place in loggers of the one chosen, or nothing when the user
    // cancelled. A logger that is not usable is shown but cannot be chosen.
    virtual std::optional<std::size_t> Choose(const std::vector<AttachedLogger>& loggers) = 0;
};

// A modal dialog over the main window listing each logger's serial number,
// name, model and state.
class CQtLoggerChooserDialog final : public LoggerChooserDialog {
public:
    explicit CQtLoggerChooserDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    std::optional<std::size_t> Choose(const std::vector<AttachedLogger>& loggers) override;

private:
    QWidget* parent_;
};
