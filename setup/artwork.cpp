/*
 * Paints the two pictures in memory, pixel by pixel for the ramp and with a QPainter for the
 * wizard's side, so no image file is loaded.
 */
#include "setup/artwork.h"

#include <QLinearGradient>
#include <QPainter>

namespace setup {
namespace {

constexpr int kRampWidth = 10;
constexpr int kRampHeight = 400;
constexpr int kTopBlue = 254;

} // namespace

QImage BackdropRamp() {
    QImage ramp(kRampWidth, kRampHeight, QImage::Format_RGB32);
    for (int row = 0; row < kRampHeight; ++row) {
        // Adding half the divisor rounds to the nearest step: row 0 gives 254, row 200 gives 50745
        // / 399 = 127 and row 399 gives 0.
        const int blue =
            (kTopBlue * (kRampHeight - 1 - row) + (kRampHeight - 1) / 2) / (kRampHeight - 1);
        const QRgb colour = qRgb(0, 0, blue);
        for (int column = 0; column < kRampWidth; ++column)
            ramp.setPixel(column, row, colour);
    }
    return ramp;
}

QImage WizardArtwork() {
    QImage art(122, 263, QImage::Format_RGB32);
    QPainter painter(&art);
    QLinearGradient sky(0, 0, 0, art.height());
    sky.setColorAt(0, QColor(0, 0, 128));
    sky.setColorAt(1, QColor(0, 128, 128));
    painter.fillRect(art.rect(), sky);
    // A closed carton, the usual sign of software being unpacked.
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(222, 184, 135));
    painter.drawRect(26, 150, 70, 60);
    painter.setBrush(QColor(205, 133, 63));
    // The lid and the side reuse the front's corners, such as (96, 150), so the three faces must
    // be moved together.
    painter.drawPolygon(QPolygon({{26, 150}, {46, 130}, {116, 130}, {96, 150}}));
    painter.drawPolygon(QPolygon({{96, 150}, {116, 130}, {116, 190}, {96, 210}}));
    return art;
}

} // namespace setup
