#include "platform/net/testing/scripted_resolver.h"
#include "tests/pingtool/ui/hostprobe_window.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

using pingtool_test::ChooserRecorder;
using pingtool_test::HostprobeWindow;
using plat::ModalResult;
using plat::MsgDlgType;
using testing_support::BeepRecorder;
using testing_support::DialogRecorder;
using testing_support::TempDir;
namespace scripted = plat::net::testing;

// Runs `action` from the event loop once a lookup of `name` is pending.
class WhenLookupPending {
public:
    WhenLookupPending(scripted::ScriptedResolver& resolver, std::string name,
                      std::function<void()> action) {
        poll_.setInterval(0);
        QObject::connect(&poll_, &QTimer::timeout, [this, &resolver, name, action] {
            const auto pending = resolver.PendingNames();
            if (std::find(pending.begin(), pending.end(), name) == pending.end())
                return;
            poll_.stop();
            action();
        });
        poll_.start();
    }

private:
    QTimer poll_;
};

struct OpenBox {
    const char* what;
    MsgDlgType type;
    const char* text;
    ModalResult answer;
    // Opens the box from inside the run's wait for its lookup.
    std::function<void(HostprobeWindow&)> open;
};

// A name's lookup completes while a box of the window has its own loop open; saving the new
// host fails there. The error is shown once, from inside that box, the run ends, and the
// window goes on answering the keyboard.
TEST(NestedLoopErrors, AFailingHistorySaveInsideAnOpenBoxEndsTheRunOnce) {
    const OpenBox boxes[] = {
        {"field warning", MsgDlgType::Warning, "Invalid ByteSize\n(Must Be 1-255 bytes)",
         ModalResult::Ok,
         [](HostprobeWindow& window) {
             window.Leave(window.form.ComboByteSize, "0");
         }},
        {"previous log file", MsgDlgType::Confirmation, "Use Previous File\n(", ModalResult::No,
         [](HostprobeWindow& window) {
             window.form.CheckOutputFile->setChecked(true);
         }},
    };
    for (const OpenBox& box : boxes) {
        SCOPED_TRACE(box.what);
        TempDir folder;
        scripted::ScriptedResolver resolver;
        BeepRecorder beeps;
        ChooserRecorder chooser;
        HostprobeWindow window(folder.Path());
        window.Show();
        window.state.LogFileName = (folder / "log.txt").string();
        window.Leave(window.form.ComboPingLoops, "3");
        // Saving the history now fails: its name is taken by a folder.
        std::filesystem::create_directory(folder / "Velto.ini");

        // Every lookup is answered as soon as it is pending, the first from inside the open
        // box, so that a run that failed to end runs out instead of waiting.
        QTimer answerer;
        answerer.setInterval(0);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (!resolver.PendingNames().empty())
                resolver.Complete("a.example", "192.0.2.5");
        });
        DialogRecorder dialogs;
        dialogs.ExpectContaining(box.type, box.text, box.answer).OpenUntil([&] {
            answerer.start();
            return dialogs.Shown().size() == 2;
        });
        dialogs.Expect(MsgDlgType::Error, "File access denied", ModalResult::Ok);
        if (box.type == MsgDlgType::Confirmation)
            chooser.Answer(std::nullopt);
        WhenLookupPending opener(resolver, "a.example", [&] { box.open(window); });

        window.Ping("a.example");

        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_FALSE(window.form.RunInProgress());
        EXPECT_EQ(resolver.Lookups().size(), 1u) << "no round after the failing one";
        EXPECT_TRUE(window.form.PingButton->isEnabled());
        EXPECT_FALSE(window.form.CancelButton->isEnabled());
        EXPECT_EQ(window.HostEntries(), std::vector<std::string>{"a.example"});

        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        window.Leave(window.form.ComboByteSize, "56");
        window.form.HostCombo->setFocus();
        window.form.HostCombo->lineEdit()->selectAll();
        QTest::keyClicks(window.form.HostCombo, "b.example");
        EXPECT_EQ(window.HostText(), "b.example");
    }
}

} // namespace
