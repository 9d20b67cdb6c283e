// What one pass of the message pump costs when nothing waits, as the copy makes one before
// every block, against the least a check for pending input could cost: one poll of one
// descriptor, without a wait. Prints both in nanoseconds.
#include "platform/forms/application.h"
#include "setup/progress_form.h"
#include "setup/setup_context.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr int kPasses = 200000;

template <typename Step> double NanosecondsPerStep(Step step) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPasses; ++i)
        step();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / kPasses;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setup::SetupContext context;
    setup::TForm4 progress(context);
    progress.ShowProgress();
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents();

    const double pass = NanosecondsPerStep(plat::Application::ProcessMessages);
    const int idle = ::eventfd(0, EFD_CLOEXEC);
    pollfd waiting{idle, POLLIN, 0};
    const double check = NanosecondsPerStep([&waiting] { ::poll(&waiting, 1, 0); });
    ::close(idle);
    std::printf("%.0f %.0f\n", pass, check);
    return 0;
}
