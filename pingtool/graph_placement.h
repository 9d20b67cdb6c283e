#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace pingtool {

// Where a window whose inside wants `wanted` goes, with `frame` the window manager's frame
// around it: whole on `screen` (its available area), and beside `owner` (a frame) where there
// is room, to its right, else to its left, else as far right as the screen allows. Answers
// the inside's rectangle.
QRect PlaceBeside(const QRect& owner, QSize wanted, const QMargins& frame, const QRect& screen);

} // namespace pingtool
