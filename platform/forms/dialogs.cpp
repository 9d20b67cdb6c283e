#include "platform/forms/dialogs.h"

#include "platform/base/backend_slot.h"
#include "platform/forms/application.h"
#include "platform/forms/qtext.h"
#include "platform/forms/window_manager.h"
#include "platform/forms/window_order.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <utility>
#include <vector>

namespace plat {
namespace {

// A QMessageBox that tells a close from the title bar apart from a button press, since
// only a pressed button is an answer. Buttons and Esc finish the box without a close
// event, so a close event that arrives before any button was clicked is the title bar.
class PlatformMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool ClosedFromTitleBar() const { return closedFromTitleBar_; }

    // However the box is answered, its owner has the keyboard back before the box goes: the
    // window manager hears first that the box is modal no longer, which it would otherwise
    // hand the owner's keyboard to. Asked only once the box had gone, openbox gave the
    // keyboard to the window behind for a moment.
    void setVisible(bool visible) override {
        if (!visible && isVisible() && parentWidget()) {
            EndModalState(*this);
            ReturnTo(parentWidget()->window());
        }
        QMessageBox::setVisible(visible);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (!clickedButton())
            closedFromTitleBar_ = true;
        QMessageBox::closeEvent(event);
    }

private:
    bool closedFromTitleBar_ = false;
};

std::vector<std::pair<QMessageBox::StandardButton, ModalResult>> ButtonsOf(MsgDlgButtons buttons) {
    switch (buttons) {
    case MsgDlgButtons::Ok:
        return {{QMessageBox::Ok, ModalResult::Ok}};
    case MsgDlgButtons::YesNo:
        return {{QMessageBox::Yes, ModalResult::Yes}, {QMessageBox::No, ModalResult::No}};
    case MsgDlgButtons::AbortIgnore:
        return {{QMessageBox::Abort, ModalResult::Abort},
                {QMessageBox::Ignore, ModalResult::Ignore}};
    }
    return {};
}

QString TitleOf(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Warning:
        return QStringLiteral("Warning");
    case MsgDlgType::Confirmation:
        return QStringLiteral("Confirm");
    case MsgDlgType::Information:
        return QStringLiteral("Information");
    case MsgDlgType::Error:
        return ToQ(Application::Title());
    }
    return {};
}

QMessageBox::Icon IconOf(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Warning:
        return QMessageBox::Warning;
    case MsgDlgType::Confirmation:
        return QMessageBox::Question;
    case MsgDlgType::Information:
        return QMessageBox::Information;
    case MsgDlgType::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The window manager draws the title between the frame's icon and its buttons, and a box
// sized to a short text leaves the title no room: "Disk full" under "hostprobe" showed
// "...". A strut across the box's grid keeps it as wide as the title in a bold title-bar
// font, plus an icon and three buttons at either end, each about a title bar high.
void MakeRoomForTitle(QMessageBox& box) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 8 * metrics.height();
    auto* grid = static_cast<QGridLayout*>(box.layout());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

class QtDialogBackend : public DialogBackend {
public:
    ModalResult Show(const MessageBoxRequest& request) override {
        // The box belongs to the window the user works in, stands in front of it, and hands
        // the keyboard back to it when answered, so that a keyboard-only user goes on where
        // they were. In front of a window that stays on top, only a box that stays on top
        // too can be seen.
        QPointer<QWidget> owner = WorkingWindow();
        PlatformMessageBox box(IconOf(request.type), TitleOf(request.type), ToQ(request.text),
                               QMessageBox::NoButton, owner);
        if (AnyWindowStaysOnTop(&box))
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
        // Box texts quote names and paths, which must never be read as markup.
        box.setTextFormat(Qt::PlainText);
        auto buttons = ButtonsOf(request.buttons);
        std::vector<std::pair<QAbstractButton*, ModalResult>> added;
        for (auto [standard, result] : buttons)
            added.emplace_back(box.addButton(standard), result);
        box.setDefaultButton(static_cast<QPushButton*>(added.front().first));
        box.setEscapeButton(added.back().first);
        MakeRoomForTitle(box);
        // Its owner has the keyboard back as the box goes (see PlatformMessageBox).
        box.exec();
        if (box.ClosedFromTitleBar())
            return ModalResult::None;
        for (auto [button, result] : added)
            if (box.clickedButton() == button)
                return result;
        return ModalResult::None;
    }
};

QtDialogBackend qtBackend;
BackendSlot<DialogBackend> backends(qtBackend);

} // namespace

DialogBackend* SetDialogBackend(DialogBackend* backend) {
    return backends.Set(backend);
}

ModalResult MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) {
    return backends.Current().Show({type, text, buttons});
}

const char* ToString(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Warning:
        return "Warning";
    case MsgDlgType::Confirmation:
        return "Confirmation";
    case MsgDlgType::Information:
        return "Information";
    case MsgDlgType::Error:
        return "Error";
    }
    return "?";
}

const char* ToString(ModalResult result) {
    switch (result) {
    case ModalResult::None:
        return "None";
    case ModalResult::Ok:
        return "Ok";
    case ModalResult::Yes:
        return "Yes";
    case ModalResult::No:
        return "No";
    case ModalResult::Abort:
        return "Abort";
    case ModalResult::Ignore:
        return "Ignore";
    }
    return "?";
}

} // namespace plat
