#include "platform/forms/form.h"

#include "platform/forms/application.h"
#include "platform/forms/connect.h"
#include "platform/forms/key_roles.h"
#include "platform/forms/qtext.h"
#include "platform/forms/window_manager.h"
#include "platform/forms/window_order.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace plat {

namespace {

// The windows are laid out in pixels for a narrow 8-point face; where that face is missing,
// a metric-compatible one keeps the captions inside their controls.
void InstallFontSubstitutes() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
}

} // namespace

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window), client_(new QWidget(this)) {
    InstallFontSubstitutes();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(client_);
    InstallKeyRoles();
    TrackActiveWindows();
    focusWatch_ = Connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
}

// ~QWidget hides the window, and the application reports the focus change that causes;
// by then this is no longer a Form, so it must stop listening first.
Form::~Form() {
    disconnect(focusWatch_);
}

QMenuBar* Form::Menu() {
    if (!menu_) {
        menu_ = new QMenuBar(this);
        layout()->setMenuBar(menu_);
    }
    return menu_;
}

void Form::SetCaption(const std::string& caption) {
    setWindowTitle(ToQ(caption));
}

void Form::SetClientSize(int width, int height) {
    client_->setFixedSize(width, height);
    layout()->activate();
    adjustSize();
}

void Form::SetBorderStyle(BorderStyle style) {
    Qt::WindowFlags flags = Qt::Window;
    switch (style) {
    case BorderStyle::Single:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::Dialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::None:
        flags |= Qt::FramelessWindowHint;
        break;
    case BorderStyle::ToolWindow:
        flags =
            Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    }
    flags |= windowFlags() & Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void Form::SetStayOnTop(bool onTop) {
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void Form::SetFormFont(const char* family, int points) {
    QFont font(QString::fromLatin1(family));
    font.setPointSize(points);
    setFont(font);
}

void Form::CenterOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    QSize size = frameGeometry().size();
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void Form::ShowMaximized() {
    showMaximized();
    if (WindowManagerRunning())
        return;
    // Through the native window: a widget whose geometry is set stops being maximised and
    // forgets the geometry it would be restored to.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        windowHandle()->setGeometry(screen->geometry());
}

void Form::SetExitHandler(QWidget* control, std::function<void()> handler) {
    exitHandlers_[control] = std::move(handler);
}

// The show event comes before the window system is asked to map the window, so the owner
// set here is known to the window manager when the window appears.
void Form::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        TakeOwner();
    QWidget::showEvent(event);
    if (OnShow && !event->spontaneous())
        RunHandler(OnShow);
}

// A window made with an owner keeps it, whatever else came forward since: the window that
// was in front may be one that goes by itself (the splash), and a window system closes the
// windows that belong to a window as it goes.
void Form::TakeOwner() {
    if (Application::MainForm() == this)
        owner_ = nullptr;
    else if (QWidget* parent = parentWidget())
        owner_ = parent->window();
    else
        owner_ = WorkingWindow(this);
    if (QWindow* window = windowHandle())
        window->setTransientParent(owner_ ? owner_->windowHandle() : nullptr);
}

void Form::setVisible(bool visible) {
    const bool appearing = visible && !isVisible();
    // The keyboard goes back before the window goes: once a window with the keyboard has
    // gone, the window manager gives it to a window of its own choice, and may do so after
    // the owner has asked for it.
    if (!visible && isVisible() && HandsKeyboardBack(this, owner_))
        ReturnTo(owner_);
    QWidget::setVisible(visible);
    if (appearing && owner_ && isVisible())
        TellOwner(*this, *owner_->window());
}

void Form::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    owner_ = nullptr;
}

void Form::closeEvent(QCloseEvent* event) {
    bool allowed = true;
    if (OnCloseQuery)
        RunHandler([&] { allowed = OnCloseQuery(); });
    if (!allowed) {
        event->ignore();
        return;
    }
    event->accept();
    // As on the platform, closing the main window ends the program.
    if (Application::MainForm() == this)
        Application::Terminate();
}

void Form::FocusChanged(QWidget* old, QWidget* now) {
    if (!old || !now || now->window() != this || old->window() != this)
        return;
    for (auto& [control, handler] : exitHandlers_) {
        bool wasInside = control == old || control->isAncestorOf(old);
        bool stillInside = control == now || control->isAncestorOf(now);
        if (wasInside && !stillInside) {
            auto run = handler;
            run();
            return;
        }
    }
}

void Place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
}

} // namespace plat
