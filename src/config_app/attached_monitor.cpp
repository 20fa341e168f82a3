/*
 * Formats attached loggers for the window and drives the watcher that tracks them. A QTimer, plus
 * one immediate single-shot call, runs Step. When mayStep allows it, Step creates the watcher on
 * first use, steps it, and passes the attached list to show when the list changed or the watcher
 * is new.
 */
#include "config_app/attached_monitor.h"

#include "desktop/cp1252.h"

#include <QStringList>
#include <QTimer>

QString AttachedLoggersText(const std::vector<AttachedLogger>& loggers)
{
    if (loggers.empty())
        return "No logger attached";
    QStringList lines;
    for (const AttachedLogger& logger : loggers) {
        if (!logger.Usable) {
            lines << "Unusable logger: " + FromMessageText(logger.Problem);
            continue;
        }
        // The model's bytes are read as Latin-1 and the name as CP1252.
        lines << QString::fromLatin1(logger.Model().data(), static_cast<qsizetype>(logger.Model().size())) + "  " +
                     QString::fromStdString(SerialText(logger.SerialNumber())) + "  " + FromCp1252(logger.Name());
    }
    return lines.join('\n');
}

QString TaskLoggerText(const AttachedLogger& logger)
{
    const QString serial = QString::fromStdString(SerialText(logger.SerialNumber()));
    const QString name = FromCp1252(logger.Name()).trimmed();
    return name.isEmpty() ? serial : name + " (" + serial + ")";
}

CAttachedMonitor::CAttachedMonitor(LoggerBus& bus, std::function<void(const std::vector<AttachedLogger>&)> show,
                                   std::function<bool()> mayStep, QObject* parent)
    : QObject(parent), bus_(bus), show_(std::move(show)), mayStep_(std::move(mayStep)), timer_(new QTimer(this))
{
    timer_->setInterval(bus.Notice() == BusNotice::Callbacks ? kBusPollInterval / 4 : kBusPollInterval);
    connect(timer_, &QTimer::timeout, this, &CAttachedMonitor::Step);
}

void CAttachedMonitor::Start()
{
    timer_->start();
    QTimer::singleShot(0, this, &CAttachedMonitor::Step);
}

void CAttachedMonitor::Step()
{
    // An empty mayStep function never blocks a step.
    if (mayStep_ && !mayStep_())
        return;
    // A new watcher, on the first step or after Forget, always shows its list once, even when Step
    // reports no change.
    const bool first = !watcher_.has_value();
    if (first)
        watcher_.emplace(bus_);
    if (!watcher_->Step().empty() || first)
        show_(watcher_->Attached());
}
