#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

class QMenuBar;
class QPushButton;

namespace plat {

enum class BorderStyle {
    Single,     // fixed size, caption, system menu and minimise box
    Dialog,     // fixed size, caption and close box only
    None,       // no frame at all
    ToolWindow, // small caption, fixed size
};

// The base of every window: a top-level widget whose client area has an exact size,
// with controls placed at pixel positions, default and cancel buttons, exit handlers
// that run when the focus moves to another control of the same window, and the show
// and close-query events. A window made with an owner (`parent`) belongs to that owner's
// window; any other but the main one belongs, while it is shown, to the window the user
// worked in when it appeared. It stands in front of the window it belongs to, and when it
// goes away, that window has the keyboard again.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // The area below the menu bar that controls are placed on.
    QWidget* Client() const { return client_; }
    QMenuBar* Menu();

    void setVisible(bool visible) override;

    void SetCaption(const std::string& caption);
    void SetClientSize(int width, int height);
    void SetBorderStyle(BorderStyle style);
    void SetStayOnTop(bool onTop);
    void SetFormFont(const char* family, int points);
    void CenterOnScreen();
    // Shows the window maximised, keeping its own size and place as the ones it is
    // restored to. Where no window manager carries that out (a bare X server), the window
    // also asks for the whole screen itself.
    void ShowMaximized();

    // Enter presses `button` wherever the focus is, except on another button (which
    // Enter presses itself) and in a multi-line text box.
    void SetDefaultButton(QPushButton* button) { defaultButton_ = button; }
    QPushButton* DefaultButton() const { return defaultButton_; }
    // Esc presses `button`.
    void SetCancelButton(QPushButton* button) { cancelButton_ = button; }
    QPushButton* CancelButton() const { return cancelButton_; }

    // `handler` runs when the focus leaves `control` (or a widget inside it) for another
    // control of this window; leaving the window itself does not count.
    void SetExitHandler(QWidget* control, std::function<void()> handler);

    std::function<void()> OnShow;
    // Asked before the window closes; returning false keeps it open.
    std::function<bool()> OnCloseQuery;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FocusChanged(QWidget* old, QWidget* now);
    void TakeOwner();

    QWidget* client_;
    QMenuBar* menu_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::map<QWidget*, std::function<void()>> exitHandlers_;
    QMetaObject::Connection focusWatch_;
    QPointer<QWidget> owner_;
};

// Places `widget` at the given position and size within its parent.
void Place(QWidget* widget, int left, int top, int width, int height);

} // namespace plat
