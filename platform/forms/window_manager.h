#pragma once

class QWidget;

namespace plat {

// Whether a window manager looks after the application's windows (maximising them, for
// one). On X that is a manager that has announced itself on the root window; every other
// platform (Wayland, offscreen) places the windows itself.
bool WindowManagerRunning();

// Tells the window manager that the shown top-level `window` belongs to `owner`, so that it
// keeps it in front of `owner`. Qt tells an X window manager so only for dialogs and tool
// windows; an ordinary window gets the same hint here, once it is shown.
void TellOwner(QWidget& window, const QWidget& owner);

} // namespace plat
