#pragma once
// A picture drawn from SVG at the size and pixel density of the screen, so it
// stays sharp on high-DPI displays.

#include <QSvgRenderer>
#include <QWidget>

class CSvgPicture : public QWidget {
    Q_OBJECT
public:
    explicit CSvgPicture(const QString& resource, QWidget* parent = nullptr);
    bool IsValid() const { return renderer_.isValid(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer renderer_;
};
