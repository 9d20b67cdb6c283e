// How soon the main window acts on a press while an echo waits out a 30 s time-out to a
// host that never answers: Cancel, Esc, Quit and the title bar's close to the end of the
// run, the File menu to its showing, Ctrl+G to the graph's showing. In a network namespace
// of its own that ignores echoes (needs root). Offscreen, the presses are posted as Qt
// events; with --xdotool, on a real display with a window manager (Xvfb and openbox, say),
// they are real key and mouse presses made by xdotool, timed from xdotool's start, which
// the figures include.
#include "bench/support/own_network.h"
#include "pingtool/graph_form.h"
#include "pingtool/main_form.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using pingtool::TPingTstForm;

double Milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

void Report(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-42s median %8.3f ms  max %8.3f ms  (%zu presses; goal <= 100 ms)\n", what,
                values[values.size() / 2], values.back(), values.size());
    std::fflush(stdout);
}

bool useXdotool = false;

void Xdotool(const QStringList& arguments) {
    QProcess::startDetached(QStringLiteral("xdotool"), arguments);
}

void PostClick(QWidget* button) {
    if (useXdotool) {
        const QPoint at = button->mapToGlobal(button->rect().center());
        Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        return;
    }
    const QPointF at = QRectF(button->rect()).center();
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            button,
            new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
}

void PostClick(TPingTstForm&, QPoint globalAt) {
    Xdotool(
        {"mousemove", QString::number(globalAt.x()), QString::number(globalAt.y()), "click", "1"});
}

QPoint FileTitle(TPingTstForm& window) {
    QMenuBar* bar = window.Menu();
    return bar->mapToGlobal(bar->actionGeometry(window.File1->menuAction()).center());
}

// Opens the File menu with the mouse and, once it shows, clicks Graph, timed from there.
void PickGraph(TPingTstForm& window, Clock::time_point& pressedAt) {
    PostClick(window, FileTitle(window));
    auto* wait = new QTimer(&window);
    wait->callOnTimeout([&window, &pressedAt, wait] {
        if (!window.File1->isVisible())
            return;
        wait->deleteLater();
        wait->stop();
        const QRect item = window.File1->actionGeometry(window.Graph1);
        pressedAt = Clock::now();
        PostClick(window, window.File1->mapToGlobal(item.center()));
    });
    wait->start(0);
}

void PostKey(TPingTstForm& window, Qt::Key key, Qt::KeyboardModifiers modifiers,
             const char* xdotoolKey) {
    if (useXdotool) {
        Xdotool({"key", xdotoolKey});
        return;
    }
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

// One way of ending a run: the press, made 300 ms into the echo.
struct Ending {
    const char* what;
    std::function<void(TPingTstForm&)> press;
};

const Ending endings[] = {
    {"Cancel (mouse) -> run ends",
     [](TPingTstForm& w) {
         PostClick(w.CancelButton);
     }},
    {"Esc -> run ends",
     [](TPingTstForm& w) {
         PostKey(w, Qt::Key_Escape, {}, "Escape");
     }},
    {"Quit -> run ends",
     [](TPingTstForm& w) {
         PostClick(w.btnQuit);
     }},
    {"close (Alt+F4 / close event) -> run ends",
     [](TPingTstForm& w) {
         if (useXdotool)
             Xdotool({"key", "alt+F4"});
         else
             QCoreApplication::postEvent(&w, new QCloseEvent);
     }},
};

// Starts an endless run on the silent address; returns when the run has ended.
void RunUntilStopped(TPingTstForm& window) {
    window.HostCombo->setEditText(QStringLiteral("127.0.0.1"));
    window.PingButtonClick();
}

void Settle(TPingTstForm& window) {
    window.show();
    if (useXdotool) {
        // A window shown again after a close gets no keyboard focus from the window
        // manager by itself; the keys pressed next must reach it, as they do a user's.
        QProcess activate;
        activate.start(QStringLiteral("xdotool"),
                       {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                        QString::number(window.winId())});
        activate.waitForFinished(2000);
    }
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window.HostCombo->setFocus();
}

std::vector<double> EndLatencies(TPingTstForm& window, const Ending& ending, int presses) {
    std::vector<double> latencies;
    for (int i = 0; i < presses; ++i) {
        Settle(window);
        Clock::time_point pressedAt;
        QTimer::singleShot(300, [&] {
            pressedAt = Clock::now();
            ending.press(window);
        });
        RunUntilStopped(window);
        latencies.push_back(Milliseconds(Clock::now() - pressedAt));
    }
    return latencies;
}

// What starting xdotool alone takes, which the figures made with it include.
std::vector<double> XdotoolStarts(int runs) {
    std::vector<double> spans;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
        spans.push_back(Milliseconds(Clock::now() - start));
    }
    return spans;
}

// A press that shows something during the wait: the time until it shows, then Cancel. A
// press that shows nothing within 5 s is reported and the run cancelled. The press may
// move the time it was made at, when it takes steps before the one timed.
using ShowingPress = std::function<void(Clock::time_point& pressedAt)>;
std::vector<double> ShowLatencies(TPingTstForm& window, const ShowingPress& press,
                                  const std::function<bool()>& shown,
                                  const std::function<void()>& hide, int presses) {
    std::vector<double> latencies;
    for (int i = 0; i < presses; ++i) {
        Settle(window);
        Clock::time_point pressedAt;
        QTimer poll;
        QTimer::singleShot(300, [&] {
            pressedAt = Clock::now();
            press(pressedAt);
            poll.callOnTimeout([&] {
                const bool late = Clock::now() - pressedAt > std::chrono::seconds(5);
                if (late)
                    std::printf("  nothing shown 5 s after the press\n");
                if (!shown() && !late)
                    return;
                latencies.push_back(Milliseconds(Clock::now() - pressedAt));
                poll.stop();
                if (!late)
                    hide();
                QTimer::singleShot(100, [&] { window.CancelButtonClick(); });
            });
            poll.start(0);
        });
        RunUntilStopped(window);
    }
    return latencies;
}

} // namespace

int main(int argc, char** argv) {
    useXdotool = argc > 1 && std::strcmp(argv[1], "--xdotool") == 0;
    // An address that never answers, and nothing here reaches the machine's network.
    if (!bench::EnterOwnNetworkNamespace() || !bench::SetEchoIgnored(true)) {
        std::fprintf(stderr, "run_stop_bench: needs root for a network namespace\n");
        return 1;
    }
    QApplication app(argc, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("run_stop_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    constexpr int presses = 10;
    {
        pingtool::RunState state;
        state.RepeatCount = 999999999;
        TPingTstForm window(state, folder);
        window.Ping1->SetTimeout(30000);
        std::printf("presses during a 30 s time-out, %s\n",
                    useXdotool ? "real presses by xdotool" : "posted Qt events");
        if (useXdotool)
            Report("xdotool's own start (no press)", XdotoolStarts(presses));
        // Ctrl+G and Alt+F made by xdotool did not reach the window on Xvfb here, so the
        // menu is opened and Graph picked with the mouse; the time runs from that pick.
        Report("Graph (menu item / Ctrl+G) -> graph shows",
               ShowLatencies(
                   window,
                   [&](Clock::time_point& pressedAt) {
                       if (useXdotool)
                           PickGraph(window, pressedAt);
                       else
                           QMetaObject::invokeMethod(
                               &window, [&] { window.Graph1->trigger(); }, Qt::QueuedConnection);
                   },
                   [&] { return window.GraphForm && window.GraphForm->isVisible(); },
                   [&] { window.GraphForm->hide(); }, presses));
        Report("File menu (click / popup) -> menu shows",
               ShowLatencies(
                   window,
                   [&](Clock::time_point&) {
                       if (useXdotool)
                           PostClick(window, FileTitle(window));
                       else
                           QMetaObject::invokeMethod(
                               &window, [&] { window.File1->popup(window.pos()); },
                               Qt::QueuedConnection);
                   },
                   [&] { return window.File1->isVisible(); },
                   [&] {
                       if (useXdotool)
                           Xdotool({"key", "Escape"});
                       else
                           window.File1->hide();
                   },
                   presses));
        // Quit and the close come last: a window shown again after them gets no keyboard
        // focus from every window manager.
        for (const Ending& ending : endings)
            Report(ending.what, EndLatencies(window, ending, presses));
    }
    std::filesystem::remove_all(folder);
    return 0;
}
