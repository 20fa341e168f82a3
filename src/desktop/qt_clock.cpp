/*
 * Formats logger calendar times with the user's locale and converts the results to code page 1252.
 */
#include "desktop/qt_clock.h"

#include "desktop/cp1252.h"

#include <QDateTime>

namespace {

// Drops the time-zone field ('t', outside quoted text) and the blanks around it.
QString WithoutTimeZone(const QString& format)
{
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        // A doubled quote toggles twice and leaves the state unchanged.
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && c == 't')
            continue;
        result.append(c);
    }
    // For example, "h:mm:ss AP t" becomes "h:mm:ss AP"; simplified also collapses the blanks the
    // zone leaves.
    return result.simplified();
}

} // namespace

CQtDateFormatter::CQtDateFormatter(QLocale locale)
    : locale_(std::move(locale)), timeFormat_(WithoutTimeZone(locale_.timeFormat(QLocale::LongFormat)))
{
}

std::string CQtDateFormatter::ShortDate(const CalendarTime& t) const
{
    return ToCp1252(locale_.toString(QDate(t.Year, t.Month, t.Day), QLocale::ShortFormat));
}

std::string CQtDateFormatter::TimeOfDay(const CalendarTime& t) const
{
    return ToCp1252(locale_.toString(QTime(t.Hour, t.Minute, t.Second), timeFormat_));
}
