// Opens hostprobe's main window with the graph window over a made-up climb, to look at the
// graph on a display: ADDRESSES addresses (default 40) pinged in turn once a second for
// SECONDS seconds (default 300), behind a responder that delays some echoes, drops others,
// and stays silent for a few seconds in the middle. The program runs until the main window
// is closed; with QT_SCALE_FACTOR it shows the window at another scale.
//
//   graph_look [ADDRESSES] [SECONDS]
#include "pingtool/main_form.h"
#include "pingtool/run_state.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

using std::chrono::milliseconds;

void FeedClimb(pingtool::EchoResultStore& store, int addresses, int seconds) {
    std::mt19937 random(31);
    std::uniform_int_distribution<int> jitter(0, 8);
    std::uniform_int_distribution<int> percent(0, 99);
    const auto start = pingtool::ResultClock::now() - std::chrono::seconds(seconds);
    const int holeFrom = seconds / 2, holeTo = seconds / 2 + 4;
    for (int second = 0; second < seconds; ++second) {
        for (int a = 0; a < addresses; ++a) {
            const auto time = start + std::chrono::seconds(second) + milliseconds(a * 20);
            const std::string address = "127.0.0." + std::to_string(a + 1);
            const bool lost =
                (second >= holeFrom && second < holeTo && a % 5 == 0) || percent(random) < a % 7;
            const uint32_t roundTripUs = static_cast<uint32_t>(1000 * (2 + a + jitter(random)));
            store.Add({time, "127.0.0.1", address, !lost,
                       lost ? "Request timed out" : pingtool::kReplyStatus,
                       lost ? 0 : roundTripUs});
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int addresses = argc > 1 ? std::atoi(argv[1]) : 40;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 300;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "graph_look";
    std::filesystem::create_directories(folder);
    pingtool::RunState state;
    pingtool::TPingTstForm form(state, folder);
    form.show();
    FeedClimb(form.Results, addresses, seconds);
    // As a user would, once the main window stands framed on the screen.
    QTimer::singleShot(1000, &form, [&form] { form.Graph1Click(); });
    return app.exec();
}
