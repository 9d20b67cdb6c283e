/*
 * Paints the program's pictures at run time with QPainter, so no image files are loaded. Two
 * helpers, one for echo rings and one for a host's screen, share a palette of three colours. The
 * icon scales its measures with the requested size, while the product picture uses fixed pixel
 * positions.
 */
#include "pingtool/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

namespace pingtool {
namespace {

const QColor deepBlue(12, 36, 84);
const QColor skyBlue(64, 140, 214);
const QColor signalGreen(96, 230, 140);

// Rings spreading to the right from `origin`, as an echo request leaving its host.
void DrawRings(QPainter& painter, QPointF origin, qreal firstRadius, qreal step, int count,
               qreal penWidth) {
    for (int ring = 0; ring < count; ++ring) {
        QColor colour = signalGreen;
        // Each ring is 0.18 fainter than the one inside it: five rings run 1.0, 0.82, 0.64, 0.46,
        // 0.28. A seventh would fall below zero, so `count` must stay at six or less.
        colour.setAlphaF(1.0 - 0.18 * ring);
        painter.setPen(QPen(colour, penWidth, Qt::SolidLine, Qt::RoundCap));
        qreal radius = firstRadius + step * ring;
        QRectF bounds(origin.x() - radius, origin.y() - radius, 2 * radius, 2 * radius);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this
        // arc runs from 50 degrees below the horizontal to 50 above it.
        painter.drawArc(bounds, -50 * 16, 100 * 16);
    }
}

void DrawHost(QPainter& painter, QRectF screen) {
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(deepBlue);
    painter.drawRoundedRect(screen, 3, 3);
    QPointF stand = screen.center() + QPointF(0, screen.height() / 2);
    painter.drawLine(stand, stand + QPointF(0, screen.height() / 4));
}

} // namespace

QPixmap ProgramIconAt(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient face(size / 2.0, size / 2.0, size / 2.0);
    face.setColorAt(0, skyBlue);
    face.setColorAt(1, deepBlue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawEllipse(QRectF(0, 0, size, size));
    QPointF origin(size * 0.22, size * 0.5);
    painter.setBrush(signalGreen);
    painter.drawEllipse(origin, size * 0.08, size * 0.08);
    painter.setBrush(Qt::NoBrush);
    // The outermost radius is 0.22 + 2 * 0.18 = 0.58 of the size, which ends at 0.80 of the width,
    // inside the disc. The pen is 4 pixels wide at size 64 and never thinner than 1.
    DrawRings(painter, origin, size * 0.22, size * 0.18, 3, qMax(1.0, size / 16.0));
    return pixmap;
}

QImage ProductPicture() {
    QImage picture(203, 157, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, picture.height());
    sky.setColorAt(0, deepBlue);
    sky.setColorAt(1, skyBlue);
    painter.fillRect(picture.rect(), sky);

    DrawHost(painter, QRectF(14, 30, 34, 26));
    DrawHost(painter, QRectF(155, 30, 34, 26));
    // The radii run from 14 to 78, so the last ring ends near x = 128, short of the second host at
    // 155.
    DrawRings(painter, QPointF(50, 43), 14, 16, 5, 2.5);

    // Text is drawn with the pen, which the rings left green and faint.
    painter.setPen(Qt::white);
    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(26);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(0, 68, picture.width(), 34), Qt::AlignCenter, QStringLiteral("Velto"));
    return picture;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(ProgramIconAt(size));
    return icon;
}

} // namespace pingtool
