#include "platform/forms/paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace plat {

// A changed widget asks its window for a repaint with one posted update request, which
// paints every region waiting in the window; delivering it now paints them now.
void PaintPending(QWidget* widget) {
    QCoreApplication::sendPostedEvents(widget->window(), QEvent::UpdateRequest);
}

} // namespace plat
