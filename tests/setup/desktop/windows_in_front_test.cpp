// setup's windows on a real window manager: every box stands in front of the window the
// user works in and has the keyboard, and when the progress window goes, the wizard has
// it again. The keys are pressed as a keyboard would, through the X server.
#include "tests/setup/desktop/x_session.h"
#include "tests/support/temp_dir.h"

#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace desktop_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWizard = "Olvane Installation";
constexpr const char* kProgress = "Olvane Installation Progress";
constexpr const char* kBackdrop = "Olvane Setup";
constexpr const char* kWarning = "Warning";

class WindowsInFront : public testing::Test {
protected:
    void SetUp() override {
        if (!x.Problem().empty())
            GTEST_SKIP() << x.Problem();
        fs::create_directories(package);
        fs::create_directories(root / "c/Program Files/Dravo/Tool");
        fs::copy_file(SETUP_PROGRAM, package / "setup");
    }

    void TearDown() override {
        if (setup.state() != QProcess::NotRunning) {
            setup.kill();
            setup.waitForFinished(30000);
        }
    }

    void WriteList(const std::string& entries) {
        testing_support::WriteFile(package / "Setup.lst",
                                   "Tool\r\nVersion 1\r\n1000\r\n3\r\n" + entries);
    }

    void StartSetup() {
        QProcessEnvironment environment = x.Environment();
        environment.insert(QStringLiteral("OLVANE_DRIVES"),
                           QString::fromStdString("C=" + (root / "c").string() +
                                                  ";P=" + package.string() + ";Z=/"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           QString::fromStdString((root / "data").string()));
        setup.setProcessEnvironment(environment);
        setup.start(QString::fromStdString((package / "setup").string()), {});
        ASSERT_TRUE(setup.waitForStarted(60000)) << setup.errorString().toStdString();
    }

    // The window named `title` has the keyboard and stands above every other window.
    bool InFront(const std::string& title, unsigned long* window = nullptr) const {
        const unsigned long front = x.WindowInFront(title);
        if (front != 0 && window)
            *window = front;
        return front != 0;
    }

    void Describe() {
        const unsigned long active = x.ActiveWindow();
        std::string order;
        for (unsigned long window : x.Stacking())
            order += "\n  " + std::to_string(window) + " " + x.WindowName(window);
        ADD_FAILURE() << "active: " << active << " " << x.WindowName(active)
                      << "; windows from the bottom:" << order << "\nsetup "
                      << (setup.state() == QProcess::Running
                              ? std::string("runs")
                              : "has ended (" + std::to_string(setup.exitStatus()) + ", " +
                                    std::to_string(setup.exitCode()) + ")")
                      << ", said: " << setup.readAllStandardError().toStdString();
    }

    bool Gone(unsigned long window) {
        const auto stacking = x.Stacking();
        return std::find(stacking.begin(), stacking.end(), window) == stacking.end();
    }

    XSession x;
    testing_support::TempDir root;
    fs::path package = root / "package";
    QProcess setup;
};

TEST_F(WindowsInFront, BoxesStandInFrontAndTheWizardHasTheKeysAfterTheRun) {
    WriteList("gone1.txt,a.txt,0,0\r\ngone2.txt,b.txt,0,0\r\nhere.txt,here.txt,0,0\r\n");
    testing_support::WriteFile(package / "here.txt", "installed");
    ASSERT_NO_FATAL_FAILURE(StartSetup());

    // The backdrop takes the keyboard when it appears; its timer brings the wizard back
    // to the front a second later.
    std::vector<unsigned long> backdrops;
    if (!WaitFor([&] { return !(backdrops = x.VisibleWindows(kBackdrop)).empty(); }) ||
        !WaitFor([&] { return InFront(kWizard); })) {
        Describe();
        return;
    }
    const std::string states = x.WindowStates(backdrops.front());
    EXPECT_NE(states.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << states;
    EXPECT_NE(states.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << states;

    // Welcome, destination, ready: Enter presses Next, and the third starts the run.
    for (int page = 0; page < 3; ++page)
        x.PressKey("Return");

    for (const char* source : {"gone1.txt", "gone2.txt"}) {
        SCOPED_TRACE(source);
        unsigned long box = 0;
        if (!WaitFor([&] { return InFront(kWarning, &box); })) {
            Describe();
            return;
        }
        // Esc answers Ignore: the run goes on to the next entry.
        x.PressKey("Escape");
        ASSERT_TRUE(WaitFor([&] { return Gone(box); }));
    }

    if (!WaitFor([&] { return InFront(kWizard) && x.VisibleWindows(kProgress).empty(); })) {
        Describe();
        return;
    }
    // "Installation Complete!": Enter presses Finish, which ends the program.
    x.PressKey("Return");
    ASSERT_TRUE(setup.waitForFinished(120000)) << "Finish did not end setup";
    EXPECT_EQ(setup.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    EXPECT_EQ(testing_support::ReadFile(root / "c/Program Files/Dravo/Tool/here.txt"), "installed");
}

} // namespace
} // namespace desktop_test
