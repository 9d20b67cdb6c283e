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

// Tells the window manager that the shown modal `window` holds its owner no longer, as it is
// about to go. An X window manager hands the keyboard of a window that holds a modal one to
// that modal window: told only once the modal window had gone, openbox passed its owner over
// for that reason and gave the keyboard to the window behind it for a moment.
void EndModalState(QWidget& window);

} // namespace plat
