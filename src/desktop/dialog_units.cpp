#include "desktop/dialog_units.h"

#include <QFontMetricsF>

#include <cmath>

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetricsF metrics(font);
    // The average over the letters, not the font's own average, which some
    // fonts report far wider than their text runs.
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    baseWidth_ = metrics.horizontalAdvance(letters) / static_cast<double>(letters.size());
    baseHeight_ = metrics.height();
}

int CDialogUnits::X(int units) const { return static_cast<int>(std::lround(units * baseWidth_ / 4.0)); }

int CDialogUnits::Y(int units) const { return static_cast<int>(std::lround(units * baseHeight_ / 8.0)); }

QRect CDialogUnits::Rect(int x, int y, int width, int height) const
{
    const int left = X(x);
    const int top = Y(y);
    return QRect(left, top, X(x + width) - left, Y(y + height) - top);
}
