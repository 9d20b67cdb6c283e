#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The pictures of the ping tool, drawn by the program itself.
namespace pingtool {

// The product picture of the splash window: 203 by 157 pixels, true colour.
QImage ProductPicture();

// The program's icon, a sonar dish sending rings, drawn at `size` by `size` pixels.
QPixmap ProgramIconAt(int size);

// The main window's icon: the program's icon at the usual window icon sizes.
QIcon ProgramIcon();

} // namespace pingtool
