#include "platform/forms/progress_bar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <gtest/gtest.h>

namespace {

// Counts the pictures a widget paints and the value each one showed.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(plat::ProgressBar& bar) : bar_(bar) { bar.installEventFilter(this); }
    int Paints() const { return paints_; }
    int LastPaintedValue() const { return lastValue_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints_;
            lastValue_ = bar_.value();
        }
        return false;
    }

private:
    plat::ProgressBar& bar_;
    int paints_ = 0;
    int lastValue_ = -1;
};

// A run steps the bar once per block with one pass of the pump in between, as the install
// run does: every value is exact at once, far fewer pictures are drawn than steps, and the
// last value is on screen once its frame is over.
TEST(ProgressBar, StepsAtOnceAndDrawsAtMostOncePerFrame) {
    plat::ProgressBar bar;
    const int steps = 2000;
    bar.setRange(0, steps);
    bar.resize(253, 25);
    PaintCounter counter(bar);
    bar.show();
    // The picture of the bar as shown comes first, whenever the platform asks for it.
    QElapsedTimer shown;
    shown.start();
    while (counter.Paints() == 0 && shown.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const int paintsBefore = counter.Paints();

    QElapsedTimer took;
    took.start();
    for (int position = 1; position <= steps; ++position) {
        bar.SetPosition(position);
        EXPECT_EQ(bar.value(), position);
        QCoreApplication::processEvents();
    }
    const qint64 frames = took.elapsed() / 16 + 2;
    EXPECT_LE(counter.Paints() - paintsBefore, frames) << "steps drawn beyond the screen's rate";
    EXPECT_LT(counter.Paints() - paintsBefore, steps / 4);

    QElapsedTimer waited;
    waited.start();
    while (counter.LastPaintedValue() != steps && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(counter.LastPaintedValue(), steps) << "the last position never reached the screen";
}

} // namespace
