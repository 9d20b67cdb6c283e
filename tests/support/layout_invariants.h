#pragma once

#include <QWidget>
#include <string>

namespace testing_support {

// Checks what makes a window's layout usable, whatever the pixel places: every control
// lies inside its parent's area, and every caption fits its control in the control's own
// font. Controls are the widgets placed on the window's client area and on the panels and
// group boxes there; a widget hidden on purpose is left out.
void ExpectEveryControlFits(const QWidget& client);

// Why captions cannot be measured at the face the windows are laid out for (Liberation
// Sans, standing in for MS Sans Serif), or an empty text when they can.
std::string WhyNoPinnedFont();

} // namespace testing_support
