// setup's windows on a real window manager: every box stands in front of the window the
// user works in and has the keyboard, and when the progress window goes, the wizard has
// it again. The keys are pressed as a keyboard would, through the X server.
#include "tests/setup/desktop/x_session.h"
#include "tests/support/built_paths.h"
#include "tests/support/temp_dir.h"

#include <QProcess>
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace desktop_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWizard = "Olvane Installation";
constexpr const char* kProgress = "Olvane Installation Progress";
constexpr const char* kBackdrop = "Olvane Setup";
constexpr const char* kWarning = "Warning";
constexpr const char* kConfirm = "Confirm";

class WindowsInFront : public testing::Test {
protected:
    void SetUp() override {
        if (!x.Missing().empty())
            GTEST_SKIP() << x.Missing();
        ASSERT_EQ(x.Problem(), "");
        fs::create_directories(package);
        fs::create_directories(root / "c/Program Files/Dravo/Tool");
        fs::copy_file(testing_support::built::kSetupProgram, package / "setup");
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

    // How many times the keyboard has gone from window to window so far: the mark from
    // which WizardHasTheKeysNext looks.
    std::size_t KeyboardMoves() const { return x.ActiveWindowHistory().size(); }

    // The wizard has the keyboard and stands in front, and since `mark` the backdrop never
    // had the keyboard on the way: what the user sees in front first is the wizard. The
    // watch on the window manager may tell of the wizard a moment after xdotool does, so
    // this waits for it to. Fails with the windows that had the keyboard in turn.
    bool WizardHasTheKeysNext(std::size_t mark) {
        unsigned long wizard = 0;
        std::vector<unsigned long> history;
        if (!WaitFor([&] {
                return InFront(kWizard, &wizard) && !(history = x.ActiveWindowHistory()).empty() &&
                       history.back() == wizard;
            }))
            return false;
        const auto first = history.begin() + std::ptrdiff_t(std::min(mark, history.size()));
        const bool backdropOnTheWay = std::any_of(first, history.end(), [&](unsigned long window) {
            return std::find(backdrops.begin(), backdrops.end(), window) != backdrops.end();
        });
        if (backdropOnTheWay) {
            std::ostringstream turns;
            for (auto at = first; at != history.end(); ++at)
                turns << " " << *at << " (" << x.WindowName(*at) << ")";
            ADD_FAILURE() << "the windows that had the keyboard in turn:" << turns.str();
        }
        return !backdropOnTheWay;
    }

    void Describe(const std::string& step) {
        const unsigned long active = x.ActiveWindow();
        std::string order;
        for (unsigned long window : x.Stacking())
            order += "\n  " + std::to_string(window) + " " + x.WindowName(window);
        ADD_FAILURE() << step << "; active: " << active << " " << x.WindowName(active)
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
    std::vector<unsigned long> backdrops;
    testing_support::TempDir root;
    fs::path package = root / "package";
    QProcess setup;
};

// The ways through the wizard to the end of a run: the destination exists or is made
// after the "Doesn't Exist, Create" box, and the run asks about sources that are missing
// or about none.
struct RunPath {
    const char* name;
    bool destinationExists;
    int missingSources;
};

class WizardAfterTheRun : public WindowsInFront, public testing::WithParamInterface<RunPath> {};

TEST_P(WizardAfterTheRun, BoxesStandInFrontAndTheWizardHasTheKeysBack) {
    const RunPath& path = GetParam();
    const fs::path destination = root / "c/Program Files/Dravo/Tool";
    if (!path.destinationExists)
        fs::remove_all(destination);
    std::string entries;
    for (int missing = 1; missing <= path.missingSources; ++missing)
        entries += "gone" + std::to_string(missing) + ".txt,gone.txt,0,0\r\n";
    WriteList(entries + "here.txt,here.txt,0,0\r\n");
    testing_support::WriteFile(package / "here.txt", "installed");
    ASSERT_NO_FATAL_FAILURE(StartSetup());

    // The backdrop takes the keyboard when it appears; its timer brings the wizard back
    // to the front a second later.
    if (!WaitFor([&] { return !(backdrops = x.VisibleWindows(kBackdrop)).empty(); }) ||
        !WaitFor([&] { return InFront(kWizard); })) {
        Describe("the wizard did not come to the front at start");
        return;
    }
    const std::string states = x.WindowStates(backdrops.front());
    EXPECT_NE(states.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << states;
    EXPECT_NE(states.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << states;

    // Welcome, destination: Enter presses Next.
    x.PressKey("Return");
    x.PressKey("Return");
    if (!path.destinationExists) {
        // Enter answers Yes: the folder is made and the ready page shows.
        unsigned long box = 0;
        if (!WaitFor([&] { return InFront(kConfirm, &box); })) {
            Describe("the box asking to create the destination did not come to the front");
            return;
        }
        const std::size_t beforeTheAnswer = KeyboardMoves();
        x.PressKey("Return");
        ASSERT_TRUE(WaitFor([&] { return Gone(box); }));
        if (!WizardHasTheKeysNext(beforeTheAnswer)) {
            Describe("the wizard did not have the keys back first after that box");
            return;
        }
    }
    // Ready: Enter starts the run.
    const std::size_t beforeTheRun = KeyboardMoves();
    x.PressKey("Return");

    for (int missing = 1; missing <= path.missingSources; ++missing) {
        SCOPED_TRACE(missing);
        unsigned long box = 0;
        if (!WaitFor([&] { return InFront(kWarning, &box); })) {
            Describe("a box about a missing source did not come to the front");
            return;
        }
        // Esc answers Ignore: the run goes on to the next entry.
        x.PressKey("Escape");
        ASSERT_TRUE(WaitFor([&] { return Gone(box); }));
    }

    // The progress window shows before the first copy, so the installed file with no
    // progress window on screen means the window has closed.
    const fs::path installed = destination / "here.txt";
    ASSERT_TRUE(WaitFor([&] {
        return fs::exists(installed) && testing_support::ReadFile(installed) == "installed" &&
               x.VisibleWindows(kProgress).empty();
    }));
    if (!WizardHasTheKeysNext(beforeTheRun)) {
        Describe("the wizard did not have the keys back first after the run");
        return;
    }
    // "Installation Complete!": Enter presses Finish, which ends the program.
    x.PressKey("Return");
    ASSERT_TRUE(setup.waitForFinished(120000)) << "Finish did not end setup";
    EXPECT_EQ(setup.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, WizardAfterTheRun,
                         testing::Values(RunPath{"ExistingDestination", true, 0},
                                         RunPath{"ExistingDestinationMissingSources", true, 2},
                                         RunPath{"NewDestination", false, 0},
                                         RunPath{"NewDestinationMissingSources", false, 2}),
                         [](const testing::TestParamInfo<RunPath>& run) {
                             return std::string(run.param.name);
                         });

} // namespace
} // namespace desktop_test
