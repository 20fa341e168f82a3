#pragma once
// Keeps the main menu's line of attached loggers up to date. A timer steps the
// core watcher: about once a second on a polled bus; four times a second where
// hot-plug callbacks announce changes, since a step then only handles the
// pending callbacks and lists the bus only when one fired (or a second has
// passed). Tests call Step themselves instead.

#include "usb/logger_watcher.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTimer;

// "No logger attached", or each logger's model, serial number and name, one to
// a line (an unusable one with the reason).
QString AttachedLoggersText(const std::vector<AttachedLogger>& loggers);
// "Fridge One (000011101)": how the window names the logger a task works on;
// the serial number alone for a logger without a name.
QString TaskLoggerText(const AttachedLogger& logger);

class CAttachedMonitor final : public QObject {
    Q_OBJECT
public:
    // show receives the list whenever it changed. mayStep says whether the bus
    // may be read now: never while a command is under way or a dialog is open.
    CAttachedMonitor(LoggerBus& bus, std::function<void(const std::vector<AttachedLogger>&)> show,
                     std::function<bool()> mayStep, QObject* parent = nullptr);

    // Starts the timer; the first step comes as soon as the event loop runs.
    void Start();
    // Lists the bus when it may have changed and shows what changed.
    void Step();
    // Reads every logger's identity again at the next step (a command may have
    // renamed one).
    void Forget() { watcher_.reset(); }

private:
    LoggerBus& bus_;
    std::optional<CLoggerWatcher> watcher_;
    std::function<void(const std::vector<AttachedLogger>&)> show_;
    std::function<bool()> mayStep_;
    QTimer* timer_;
};
