/*
 * Drives the main window through its own controls: the constructor fills in the loop count and
 * host, and each run is a Ping click that a timer ends with a Cancel click.
 */
#include "bench/pingtool/loopback_window.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace bench {

LoopbackWindow::LoopbackWindow(const std::string& name)
    : folder_(std::filesystem::temp_directory_path() / name) {
    std::filesystem::create_directories(folder_);
    form_ = std::make_unique<pingtool::TPingTstForm>(state_, folder_);
    form_->show();
    form_->ComboPingLoops->setEditText(QStringLiteral("INFINITE"));
    ready_ = form_->ComboPingLoopsExit();
    form_->HostCombo->setEditText(QStringLiteral("127.0.0.1"));
}

LoopbackWindow::~LoopbackWindow() {
    // The form goes first, as it works in the folder deleted next.
    form_.reset();
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    if (error)
        std::fprintf(stderr, "could not remove %s: %s\n", folder_.c_str(), error.message().c_str());
}

long LoopbackWindow::RunRounds(long rounds, const std::function<void(long done)>& eachRound) {
    long done = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++done;
        if (eachRound)
            eachRound(done);
        if (done == rounds)
            form_->CancelButton->click();
    });
    tick.start();
    // Returns only when the run has ended; the ticks above fire inside it, from its message pump.
    form_->PingButton->click();
    tick.stop();
    return done;
}

} // namespace bench
