#pragma once
// Page layouts are given in dialog units: a quarter of the font's average
// character width across, an eighth of its height down. Laying pages out in
// them keeps the proportions whatever font and screen scaling the user has.

#include <QFont>
#include <QRect>
#include <QSize>

class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const { return {X(width), Y(height)}; }

private:
    double baseWidth_;
    double baseHeight_;
};
