#pragma once

#include <QIcon>
#include <QImage>

// The pictures of the ping tool, drawn by the program itself.
namespace pingtool {

// The product picture of the splash window: 203 by 157 pixels, true colour.
QImage ProductPicture();

// The main window's icon: a sonar dish sending rings, at the usual icon sizes.
QIcon ProgramIcon();

} // namespace pingtool
