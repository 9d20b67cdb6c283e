#pragma once

class QWidget;

namespace plat {

// Paints now what waits to be painted in `widget`'s window: for a handler that is about to
// block the thread, so that the window shows what the handler has done so far.
void PaintPending(QWidget* widget);

} // namespace plat
