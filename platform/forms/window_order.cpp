#include "platform/forms/window_order.h"

#include "platform/forms/connect.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace plat {
namespace {

using WindowOrder = std::vector<QPointer<QWidget>>;

// The application's windows in the order they were last active, the latest last.
WindowOrder& ActivationOrder() {
    static WindowOrder order;
    return order;
}

// The application's windows in the order the program last showed or raised them, the latest
// last. A Wayland compositor may tell the application of no active window at all (one
// without a keyboard, or one that gives the keyboard only to the windows it chooses), and
// then the window the program brought in front last is the one the user works in.
WindowOrder& BroughtForwardOrder() {
    static WindowOrder order;
    return order;
}

bool OnScreen(const QWidget* window) {
    return window->isVisible() && !window->isMinimized();
}

// Pop-up lists and tips take the keyboard for a moment but are no window to go back to.
bool IsWorkWindow(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

void MoveToEnd(WindowOrder& order, QWidget* window) {
    std::erase_if(order, [&](const QPointer<QWidget>& w) { return !w || w == window; });
    order.emplace_back(window);
}

void NoteActive(QWindow* window) {
    const auto widgets = QApplication::topLevelWidgets();
    const auto found = std::find_if(widgets.begin(), widgets.end(),
                                    [window](QWidget* w) { return w->windowHandle() == window; });
    if (found == widgets.end() || !IsWorkWindow(*found))
        return;
    MoveToEnd(ActivationOrder(), *found);
}

// Notes each window of the application as the program shows or raises it.
class BroughtForwardWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::ZOrderChange) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow() && IsWorkWindow(widget))
                MoveToEnd(BroughtForwardOrder(), widget);
        }
        return false;
    }
};

QWidget* LatestOnScreen(const WindowOrder& order, const QWidget* except) {
    for (auto at = order.rbegin(); at != order.rend(); ++at)
        if (QWidget* window = at->data(); window && window != except && OnScreen(window))
            return window;
    return nullptr;
}

// Of the windows the program showed or raised that are still on screen, the one in front:
// a window that stays on top stands in front of every other, whatever came later (a
// backdrop shown after the wizard stays behind it), else the latest.
QWidget* FrontOfBroughtForward(const QWidget* except) {
    const WindowOrder& order = BroughtForwardOrder();
    QWidget* latest = nullptr;
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        QWidget* window = at->data();
        if (!window || window == except || !OnScreen(window))
            continue;
        if (window->windowFlags() & Qt::WindowStaysOnTopHint)
            return window;
        if (!latest)
            latest = window;
    }
    return latest;
}

} // namespace

void TrackActiveWindows() {
    static QPointer<QCoreApplication> tracked;
    if (!qApp || tracked == qApp)
        return;
    tracked = qApp;
    qApp->installEventFilter(new BroughtForwardWatch(qApp));
    Connect(qApp, &QGuiApplication::focusWindowChanged, [](QWindow* window) {
        if (window)
            NoteActive(window);
    });
}

QWidget* WorkingWindow(const QWidget* except) {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != except)
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active != except)
        return active;
    if (QWidget* lastActive = LatestOnScreen(ActivationOrder(), except))
        return lastActive;
    return FrontOfBroughtForward(except);
}

bool WasLastActive(const QWidget* window) {
    const auto& order = ActivationOrder();
    return QApplication::activeWindow() == window || (!order.empty() && order.back() == window);
}

bool HandsKeyboardBack(const QWidget* window, const QWidget* owner) {
    return owner && (WasLastActive(window) || WasLastActive(owner));
}

bool AnyWindowStaysOnTop(const QWidget* except) {
    const auto widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [except](const QWidget* w) {
        return w != except && OnScreen(w) && (w->windowFlags() & Qt::WindowStaysOnTopHint);
    });
}

void ReturnTo(QWidget* owner) {
    if (!owner || !OnScreen(owner))
        return;
    owner->raise();
    owner->activateWindow();
}

} // namespace plat
