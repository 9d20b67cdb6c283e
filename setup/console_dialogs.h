#pragma once

#include "platform/forms/dialogs.h"

#include <iosfwd>

namespace setup {

// Message boxes for an install without a display, in place of the real ones while it
// lives. A box that tells something (OK only, or Abort and Ignore) is written to
// `errors` as one line, "setup: " and its text with line breaks as blanks, and is
// answered OK or Abort, so nothing is skipped in silence. A Yes/No question is answered
// Yes without a word: the only one an unattended install meets asks whether to create
// the destination folder, which the command line has already asked for.
class ConsoleDialogs : public plat::DialogBackend {
public:
    explicit ConsoleDialogs(std::ostream& errors);
    ~ConsoleDialogs() override;
    ConsoleDialogs(const ConsoleDialogs&) = delete;
    ConsoleDialogs& operator=(const ConsoleDialogs&) = delete;

    plat::ModalResult Show(const plat::MessageBoxRequest& request) override;

private:
    std::ostream& errors_;
    plat::DialogBackend* previous_;
};

// The line that stands for a box: "setup: " and `text` with each line break a blank.
std::string ConsoleLine(const std::string& text);

} // namespace setup
