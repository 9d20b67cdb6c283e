/*
 * Sizes and places the outer frame, cut down to the screen, and takes the frame's margins off at
 * the very end.
 */
#include "pingtool/graph_placement.h"

#include <algorithm>

namespace pingtool {

QRect PlaceBeside(const QRect& owner, QSize wanted, const QMargins& frame, const QRect& screen) {
    const int width = std::min(wanted.width() + frame.left() + frame.right(), screen.width());
    const int height = std::min(wanted.height() + frame.top() + frame.bottom(), screen.height());
    // QRect's right() is the last pixel inside, hence the + 1: an owner 900 wide at 100 gives
    // 1000.
    int x = owner.right() + 1;
    if (x + width > screen.right() + 1)
        x = owner.left() - width >= screen.left() ? owner.left() - width
                                                  : screen.right() + 1 - width;
    // The height was limited to the screen above, so the upper bound cannot fall below the lower
    // one.
    const int y = std::clamp(owner.top(), screen.top(), screen.bottom() + 1 - height);
    return QRect(x, y, width, height) - frame;
}

} // namespace pingtool
