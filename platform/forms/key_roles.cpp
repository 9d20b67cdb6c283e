/*
 * Gives Enter and Esc their dialog meaning through one event filter on the application, so that
 * controls need no code of their own. A key press is traced from the focused widget to its Form,
 * whose buttons are looked up at that moment, so a form may change them at any time. KeepEnter
 * only marks a control with a property, which the filter reads on each Enter.
 */
#include "platform/forms/key_roles.h"

#include "platform/forms/form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace plat {
namespace {

const char* const kKeepsEnter = "platKeepsEnter";

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool Usable(QPushButton* button) {
    return button && button->isEnabled() && button->isVisible();
}

// Looks at key presses before the focused control does. Enter on a push button or in a
// multi-line box stays with that control; elsewhere it presses the window's default
// button. Esc presses the cancel button.
class KeyRoleFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Qt offers a key press that a widget ignores to its parents in turn, and the filter sees
        // each offer; only the first, to the focused widget, counts.
        if (widget != QApplication::focusWidget())
            return false;
        auto* form = qobject_cast<Form*>(widget->window());
        if (!form)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the keypad carries KeypadModifier and must pass; Shift+Enter or Ctrl+Enter is
        // left to the control.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (IsEnter(key->key()))
            return PressDefault(form, widget);
        if (key->key() == Qt::Key_Escape && Usable(form->CancelButton())) {
            form->CancelButton()->click();
            return true;
        }
        return false;
    }

private:
    static bool PressDefault(Form* form, QWidget* focused) {
        if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused) ||
            focused->property(kKeepsEnter).toBool())
            return false;
        if (auto* button = qobject_cast<QPushButton*>(focused)) {
            // Returning true after the click keeps the key from the button, which could otherwise
            // act on it again.
            button->click();
            return true;
        }
        if (!Usable(form->DefaultButton()))
            return false;
        form->DefaultButton()->click();
        return true;
    }
};

} // namespace

void InstallKeyRoles() {
    static KeyRoleFilter* filter = nullptr;
    // Each Form calls this from its constructor, so later calls must not add another filter.
    if (filter)
        return;
    filter = new KeyRoleFilter(qApp);
    qApp->installEventFilter(filter);
}

void KeepEnter(QWidget* control) {
    control->setProperty(kKeepsEnter, true);
}

} // namespace plat
