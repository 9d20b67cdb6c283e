#include "platform/forms/progress_bar.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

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

// Only bounds a wait for a picture that never comes; a working bar draws within a frame.
constexpr int kNeverDrawnMs = 30000;

// A range far longer than a working bar needs here: a million steps, each with its pass of
// the pump, last seconds on any machine, while a frame lasts some milliseconds.
constexpr int kMaximum = 1'000'000;

// Where the bar stands: a window of its own, or inside a window as the progress window
// holds it. Between frames the bar turns off drawing for itself, which for a bar of its own
// is the whole window's.
enum class Placement { OwnWindow, InsideWindow };

class ProgressBarShown : public testing::TestWithParam<Placement> {
protected:
    void SetUp() override {
        if (GetParam() == Placement::InsideWindow) {
            window_ = std::make_unique<QWidget>();
            window_->resize(300, 60);
            bar_ = new plat::ProgressBar(window_.get());
        } else {
            window_.reset(bar_ = new plat::ProgressBar);
        }
        bar_->setRange(0, kMaximum);
        bar_->resize(253, 25);
        counter_ = std::make_unique<PaintCounter>(*bar_);
        window_->show();
        // The picture of the bar as shown comes first, whenever the platform asks for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return counter_->Paints() > 0; }, kNeverDrawnMs));
    }

    bool LastPositionDrawn(int position) {
        return QTest::qWaitFor([&] { return counter_->LastPaintedValue() == position; },
                               kNeverDrawnMs);
    }

    std::unique_ptr<QWidget> window_;
    plat::ProgressBar* bar_ = nullptr;
    std::unique_ptr<PaintCounter> counter_;
};

// Steps taken with no pass of the pump in between are one frame's worth, however long they
// take: every value is exact at once, and one picture, of the last, follows them.
TEST_P(ProgressBarShown, StepsBetweenTwoPassesOfThePumpDrawOnePicture) {
    const int steps = 2000;
    const int paintsBefore = counter_->Paints();
    for (int position = 1; position <= steps; ++position) {
        bar_->SetPosition(position);
        ASSERT_EQ(bar_->value(), position);
    }
    EXPECT_LE(counter_->Paints() - paintsBefore, 1) << "steps drawn before their frame was over";

    EXPECT_TRUE(LastPositionDrawn(steps)) << "the last position never reached the screen";
}

// The install run steps the bar once per block with one pass of the pump in between, for as
// many frames as the copy lasts: the bar draws again each time a frame is over, and the end
// reaches the screen after the steps stop.
TEST_P(ProgressBarShown, KeepsDrawingWhileSteppedAndEndsOnTheLastPosition) {
    const int framesToSee = 5;
    const int paintsBefore = counter_->Paints();
    int position = 0;
    while (counter_->Paints() - paintsBefore < framesToSee && position < kMaximum - 1) {
        bar_->SetPosition(++position);
        ASSERT_EQ(bar_->value(), position);
        QCoreApplication::processEvents();
    }
    ASSERT_GE(counter_->Paints() - paintsBefore, framesToSee)
        << "the bar stopped drawing while it was stepped, at " << counter_->LastPaintedValue();

    bar_->SetPosition(kMaximum);
    EXPECT_TRUE(LastPositionDrawn(kMaximum)) << "the last position never reached the screen";
}

INSTANTIATE_TEST_SUITE_P(Placements, ProgressBarShown,
                         testing::Values(Placement::OwnWindow, Placement::InsideWindow),
                         [](const testing::TestParamInfo<Placement>& row) {
                             return row.param == Placement::OwnWindow ? "OwnWindow"
                                                                      : "InsideWindow";
                         });

} // namespace
