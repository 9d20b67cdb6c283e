#include "platform/forms/window_order.h"

#include "platform/forms/connect.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace plat {
namespace {

// The application's windows in the order they were last active, the latest last.
std::vector<QPointer<QWidget>>& ActivationOrder() {
    static std::vector<QPointer<QWidget>> order;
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

void NoteActive(QWindow* window) {
    const auto widgets = QApplication::topLevelWidgets();
    const auto found = std::find_if(widgets.begin(), widgets.end(),
                                    [window](QWidget* w) { return w->windowHandle() == window; });
    if (found == widgets.end() || !IsWorkWindow(*found))
        return;
    auto& order = ActivationOrder();
    std::erase_if(order, [&](const QPointer<QWidget>& w) { return !w || w == *found; });
    order.emplace_back(*found);
}

} // namespace

void TrackActiveWindows() {
    static QPointer<QCoreApplication> tracked;
    if (!qApp || tracked == qApp)
        return;
    tracked = qApp;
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
    const auto& order = ActivationOrder();
    for (auto at = order.rbegin(); at != order.rend(); ++at)
        if (QWidget* window = at->data(); window && window != except && OnScreen(window))
            return window;
    return nullptr;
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
