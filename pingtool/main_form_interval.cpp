// The interval between a run's rounds: its field at the right of the menu bar, where the
// window has room, and the user's setting behind it.
#include "pingtool/main_form.h"
#include "platform/forms/connect.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSignalBlocker>
#include <cmath>

namespace pingtool {
namespace {

RoundPace::Interval FromSeconds(double seconds) {
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

double ToSeconds(RoundPace::Interval interval) {
    return std::chrono::duration<double>(interval).count();
}

} // namespace

// The field takes a value when Enter is pressed, the focus leaves or an arrow steps it,
// not at each key typed.
void TPingTstForm::CreateIntervalField() {
    auto* corner = new QWidget(Menu());
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 4, 0);
    LabelInterval = new QLabel(QStringLiteral("&Interval (Seconds)"), corner);
    SpinInterval = new QDoubleSpinBox(corner);
    SpinInterval->setDecimals(3);
    SpinInterval->setRange(0, ToSeconds(kLongestInterval));
    SpinInterval->setKeyboardTracking(false);
    SpinInterval->setToolTip(QStringLiteral(
        "Seconds From The Start Of One Ping To The Next (0-3600, 0 = Back To Back)"));
    row->addWidget(LabelInterval);
    row->addWidget(SpinInterval);
    Menu()->setCornerWidget(corner, Qt::TopRightCorner);
    plat::Connect(SpinInterval, &QDoubleSpinBox::valueChanged, this,
                  [this] { SpinIntervalChange(); });
}

void TPingTstForm::LoadInterval() {
    const RoundPace::Interval interval = intervalSetting_.Load();
    run_->SetInterval(interval);
    const QSignalBlocker quiet(SpinInterval);
    SpinInterval->setValue(ToSeconds(interval));
}

// A run in progress takes the new interval up from its next round.
void TPingTstForm::SpinIntervalChange() {
    const RoundPace::Interval interval = FromSeconds(SpinInterval->value());
    run_->SetInterval(interval);
    intervalSetting_.Save(interval);
}

} // namespace pingtool
