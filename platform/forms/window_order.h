#pragma once

class QWidget;

namespace plat {

// Starts, once per application, noting which of its windows were active in turn, and which
// the program showed or raised in turn, so that
// the window the user works in is known even while the window system is still handing the
// keyboard from one window to another.
void TrackActiveWindows();

// The window the user works in, other than `except`: the modal box in front, else the
// active window, else the window that was active last and is still on screen, else (where
// the window system never said which window is active) the one in front of those the
// program showed or raised that are still on screen: the latest that stays on top, else the
// latest. Nothing when no window of the application is.
QWidget* WorkingWindow(const QWidget* except = nullptr);

// Whether `window` was the last of the application's windows to be active, which it stays
// while it is hidden until another one becomes active.
bool WasLastActive(const QWidget* window);

// Whether `window`, about to leave the screen, gives the keyboard back to `owner`, the
// window it stood in front of: when it was the window the user works in, and also when
// `owner` still is, so that a window hidden behind the user's back leaves the keyboard where
// it is. The window system may already have handed the keyboard to a window
// that appeared and went within one handler before Qt heard of it; once such a window is
// gone, the window manager would give the keyboard to a window of its own choice.
bool HandsKeyboardBack(const QWidget* window, const QWidget* owner);

// Whether some window of the application on screen stays on top of other windows; a box
// or window that must stand in front of the user's window then has to stay on top as well.
bool AnyWindowStaysOnTop(const QWidget* except = nullptr);

// Gives the keyboard back to `owner`, the window a box or a secondary window belonged to,
// if it is still on screen.
void ReturnTo(QWidget* owner);

} // namespace plat
