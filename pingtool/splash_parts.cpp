/*
 * Supplies a label that turns a left press and release into a callback, and a widget that paints
 * an outline and lets the mouse through.
 */
#include "pingtool/splash_parts.h"

#include "platform/forms/application.h"

#include <QMouseEvent>
#include <QPainter>

namespace pingtool {

void ClickablePicture::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes Qt send the matching release here; other buttons pass on to the
    // parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    bool clicked =
        event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (clicked && OnClick)
        plat::RunHandler(OnClick);
}

HollowRectangle::HollowRectangle(QWidget* parent, int penWidth)
    : QWidget(parent), penWidth_(penWidth) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HollowRectangle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so a width of 3 needs an inset of 1.5 to stay inside the widget.
    qreal inset = penWidth_ / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

} // namespace pingtool
