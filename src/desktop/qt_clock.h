#pragma once
// The user's locale formats for dates and times.

#include "logger/clock.h"

#include <QLocale>

// Texts come back as code page 1252 bytes, like every text the core builds;
// characters of the locale's format that the code page cannot hold become '?'.
class CQtDateFormatter final : public DateFormatter {
public:
    explicit CQtDateFormatter(QLocale locale = QLocale::system());

    std::string ShortDate(const CalendarTime& t) const override;
    // The locale's long time format (with seconds) without its time zone: a
    // logger's clock has none.
    std::string TimeOfDay(const CalendarTime& t) const override;

    const QString& TimeFormat() const { return timeFormat_; }

private:
    QLocale locale_;
    QString timeFormat_;
};
