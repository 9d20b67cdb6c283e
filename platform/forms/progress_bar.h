#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

namespace plat {

// A progress bar whose position can be stepped thousands of times a second: the value is
// always exact, while the bar on screen follows at most once per frame of its screen, and
// the last position is drawn at the end of the frame it fell in. A step nobody could see
// costs no drawing.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    void SetPosition(int position);

private:
    int FrameMs() const;
    void Draw();

    QElapsedTimer sinceDrawn_;
    QTimer pendingDraw_;
};

} // namespace plat
