// The uninstall's boxes on a real window manager: each stands in front and has the
// keyboard, so that Enter answers it, as a keyboard presses it through the X server.
#include "setup/record/record_store.h"
#include "tests/setup/desktop/x_session.h"
#include "tests/setup/uninstall/installed_product.h"
#include "tests/support/built_paths.h"

#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>

namespace desktop_test {
namespace {

namespace fs = std::filesystem;

// Relative to the test's temporary folder, both for building the product and for checking that it
// is gone.
constexpr const char* kDir = "c/Program Files/Dravo/Tool";

// Puts an installed product on disk, starts its uninstaller on the X session and answers the boxes
// with key presses.
class UninstallInFront : public testing::Test {
protected:
    void SetUp() override {
        // A machine without the needed tools skips the test, while a session that has them but did
        // not come up fails it.
        if (!x.Missing().empty())
            GTEST_SKIP() << x.Missing();
        ASSERT_EQ(x.Problem(), "");
        tool.Folder(kDir);
        tool.File(std::string(kDir) + "/tool.exe", "program");
        tool.UninstallItems();
        // Saved last, because setup runs as another process and knows only what is on disk.
        tool.Save();
    }

    void TearDown() override {
        // A failed ASSERT leaves the test with setup still waiting at a box, so it is ended here
        // before its folders and the X session go.
        if (setup.state() != QProcess::NotRunning) {
            setup.kill();
            setup.waitForFinished(30000);
        }
    }

    void StartUninstall() {
        QProcessEnvironment environment = x.Environment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           QString::fromStdString((root / "data").string()));
        setup.setProcessEnvironment(environment);
        // The uninstaller copy, as the uninstall menu entry starts it.
        fs::copy_file(testing_support::built::kSetupProgram, tool.record.uninstaller,
                      fs::copy_options::overwrite_existing);
        setup.start(QString::fromStdString(tool.record.uninstaller),
                    {QStringLiteral("--uninstall"), QStringLiteral("Tool")});
        // ASSERT only leaves this function, so callers need ASSERT_NO_FATAL_FAILURE to stop as
        // well.
        ASSERT_TRUE(setup.waitForStarted(60000)) << setup.errorString().toStdString();
    }

    bool InFront(const std::string& title) const { return x.WindowInFront(title) != 0; }

    // Reading empties the buffer: a second call returns only what setup has written since.
    std::string Said() { return setup.readAllStandardError().toStdString(); }

    // Declaration order matters: `tool` is built from `root`, and `setup` is destroyed first, `x`
    // last.
    XSession x;
    testing_support::TempDir root;
    uninstall_test::InstalledProduct tool{root};
    QProcess setup;
};

TEST_F(UninstallInFront, TheQuestionAndTheLastBoxHaveTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(StartUninstall());

    // The key goes to whichever window has the keyboard, so it must not be pressed before the box
    // is in front.
    ASSERT_TRUE(WaitFor([&] { return InFront("Confirm"); })) << Said();
    // Enter presses Yes.
    x.PressKey("Return");
    ASSERT_TRUE(WaitFor([&] { return InFront("Information"); })) << Said();
    x.PressKey("Return");

    ASSERT_TRUE(setup.waitForFinished(120000)) << "OK did not end setup";
    EXPECT_EQ(setup.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(setup.exitCode(), 0) << Said();
    EXPECT_FALSE(fs::exists(root / kDir));
    EXPECT_FALSE(fs::exists(setup::record::ProductFolder("Tool")));
}

} // namespace
} // namespace desktop_test
