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

// Turning drawing back on asks for one picture of the value as it now stands.
void ProgressBar::Draw() {
    setUpdatesEnabled(true);
    sinceDrawn_.restart();
}

int ProgressBar::FrameMs() const {
    const QScreen* shownOn = screen();
    const double rate = shownOn && shownOn->refreshRate() > 0 ? shownOn->refreshRate() : 60.0;
    return static_cast<int>(std::ceil(1000.0 / rate));
}

} // namespace plat
