#include "platform/forms/progress_bar.h"

#include "platform/forms/connect.h"

#include <QScreen>
#include <cmath>

namespace plat {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    pendingDraw_.setSingleShot(true);
    Connect(&pendingDraw_, &QTimer::timeout, this, [this] { Draw(); });
}

void ProgressBar::SetPosition(int position) {
    const bool frameOver = !sinceDrawn_.isValid() || sinceDrawn_.elapsed() >= FrameMs();
    if (frameOver && !pendingDraw_.isActive()) {
        setValue(position);
        sinceDrawn_.restart();
        return;
    }
    // Too soon to draw again: the value changes now, the picture with the frame's end.
    setUpdatesEnabled(false);
    setValue(position);
    if (!pendingDraw_.isActive())
        pendingDraw_.start(std::max<int>(0, FrameMs() - static_cast<int>(sinceDrawn_.elapsed())));
}

// The picture is drawn here and now, not merely asked for. An asked-for picture would come
// with a later pass of the pump, often after the next step has turned drawing off again; Qt
// then drops it but keeps the bar listed as waiting for one, and every later request joins
// that list without asking again, so the bar would never be drawn again.
void ProgressBar::Draw() {
    setUpdatesEnabled(true);
    repaint();
    sinceDrawn_.restart();
}

int ProgressBar::FrameMs() const {
    const QScreen* shownOn = screen();
    const double rate = shownOn && shownOn->refreshRate() > 0 ? shownOn->refreshRate() : 60.0;
    return static_cast<int>(std::ceil(1000.0 / rate));
}

} // namespace plat
