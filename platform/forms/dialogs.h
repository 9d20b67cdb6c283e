#pragma once

#include <string>

namespace plat {

// The kinds of modal box the programs show. `Error` is the application's standard error
// box for an exception that leaves a handler; `Information` (title "Information") tells
// how something ended that went well.
enum class MsgDlgType { Warning, Confirmation, Error, Information };
enum class MsgDlgButtons { Ok, YesNo, AbortIgnore };
// `None` is the answer of a box closed from its title bar.
enum class ModalResult { None, Ok, Yes, No, Abort, Ignore };

struct MessageBoxRequest {
    MsgDlgType type;
    std::string text;
    MsgDlgButtons buttons;
};

// Where message boxes are shown. The default shows real Qt boxes; tests put a recorder
// in its place.
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    virtual ModalResult Show(const MessageBoxRequest& request) = 0;
};

// Installs `backend` (not owned) in place of the current one and returns the previous
// one; nullptr restores the Qt boxes.
DialogBackend* SetDialogBackend(DialogBackend* backend);

// Shows a modal box and returns the button pressed. Enter presses the first button
// (OK, Yes, Abort) and Esc the last (OK, No, Ignore).
ModalResult MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons);

const char* ToString(MsgDlgType type);
const char* ToString(ModalResult result);

} // namespace plat
