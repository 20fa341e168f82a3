/*
 * Paints an SVG resource over the widget's whole rectangle on every paint event, antialiased and
 * kept at its aspect ratio.
 */
#include "desktop/svg_picture.h"

#include <QPainter>

CSvgPicture::CSvgPicture(const QString& resource, QWidget* parent) : QWidget(parent), renderer_(resource)
{
    renderer_.setAspectRatioMode(Qt::KeepAspectRatio);
}

void CSvgPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer_.render(&painter, QRectF(rect()));
}
