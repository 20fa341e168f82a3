#include "graph_app/archive_texts.h"

#include <QDateTime>
#include <QLocale>

QString LocalTimeText(std::int64_t seconds)
{
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(seconds).toLocalTime(), QLocale::ShortFormat);
}

QString SerialText(const std::string& serial)
{
    return serial.empty() ? QString("(none)") : QString::fromStdString(serial);
}

QString ModelText(const ArchiveLogger& logger)
{
    return QString::fromStdString(logger.Model.empty() ? logger.LoggerType : logger.Model);
}
