#pragma once

#include "pingtool/main_form.h"
#include "pingtool/open_dialog.h"
#include "pingtool/run_state.h"
#include "pingtool/splash_form.h"
#include "platform/net/testing/scripted_icmp.h"
#include "platform/net/testing/scripted_resolver.h"

#include <QTimer>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QComboBox;

namespace pingtool_test {

// Stands in for the open-file chooser while it lives: answers each request with the next
// scripted path (nothing is a cancel) and keeps what it was asked. A chooser nobody
// scripted fails the test.
class ChooserRecorder : public pingtool::OpenDialogBackend {
public:
    ChooserRecorder();
    ~ChooserRecorder() override;

    ChooserRecorder& Answer(std::optional<std::string> path);
    std::optional<std::string> Execute(const pingtool::OpenFileRequest& request) override;

    const std::vector<pingtool::OpenFileRequest>& Requests() const { return requests_; }

private:
    std::deque<std::optional<std::string>> answers_;
    std::vector<pingtool::OpenFileRequest> requests_;
    pingtool::OpenDialogBackend* previous_;
};

// Answers the next lookup of `name` as soon as it is pending, from whatever event loop
// runs meanwhile (a ping run waits for its lookup in one): with `address`, or when that
// is empty with error 11001, host not found.
class LookupAnswer {
public:
    LookupAnswer(plat::net::testing::ScriptedResolver& resolver, std::string name,
                 std::string address = {});
    bool Answered() const { return answered_; }

private:
    QTimer poll_;
    bool answered_ = false;
};

// hostprobe as its program entry puts it together, with the program folder of the test's
// choosing. Its echoes go to the scripted ICMP module `icmp`, so it needs no ICMP socket
// and may ping any address.
class HostprobeWindow {
public:
    explicit HostprobeWindow(const std::filesystem::path& programFolder);

    // Shows the main window, which shows the splash and loads the history.
    void Show();
    // Types `text` into `field`, gives it the focus and moves the focus on, so that the
    // field's exit check runs.
    void Leave(QComboBox* field, const std::string& text);
    // Types `host` into the host box and presses Ping.
    void Ping(const std::string& host);

    std::vector<std::string> HostEntries() const;
    std::string HostText() const;

    plat::net::testing::ScriptedIcmp icmp;
    pingtool::RunState state;
    pingtool::TPingTstForm form;
    pingtool::TForm5 splash;
};

} // namespace pingtool_test
