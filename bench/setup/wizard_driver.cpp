// The installer end to end, as a user runs it: the setup program's windows, made as its
// program entry makes them, over a package folder whose Setup.lst lists every other file
// in it; Next pressed through the welcome and destination pages to the ready page, and
// then once more. Prints the seconds from that last press until the success page is shown
// and no source is left in the package folder, and the CPU time (user + system, all of its
// threads) that the program used meanwhile: "WALL CPU".
//
// OLVANE_DRIVES maps the package folder and drive C:, which must already hold the default
// destination, C:\Program Files\Dravo\Bench.
//
//   setup_wizard_driver PACKAGE-FOLDER
#include "bench/setup/package_list.h"
#include "bench/setup/refused_boxes.h"
#include "platform/forms/application.h"
#include "platform/forms/timer.h"
#include "platform/fs/drives.h"
#include "setup/backdrop_form.h"
#include "setup/setup_program.h"
#include "setup/wizard_form.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

// The wall time and the CPU time of the timed run, in seconds.
struct Took {
    double wall = -1;
    double cpu = 0;
};

double CpuSeconds() {
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    const auto seconds = [](const timeval& time) {
        return time.tv_sec + time.tv_usec / 1e6;
    };
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

const char* const kReadyHeading = "Ready To Install!";
const char* const kSuccessHeading = "Installation Complete!";

std::string Heading(setup::SetupProgram& program) {
    return program.form2().Heading->text().toStdString();
}

void PressNext(setup::SetupProgram& program) {
    program.form2().Button2->click();
}

// The backdrop's timer brings the wizard forward a second after start-up; a user presses
// Next only after that, so the timer cannot fire inside the timed run.
bool WaitForWizard(setup::SetupProgram& program) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (program.Form1().Timer1->Enabled()) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

bool WalkToReadyPage(setup::SetupProgram& program) {
    PressNext(program);
    PressNext(program);
    return Heading(program) == kReadyHeading;
}

// The seconds from Next on the ready page until the success page has been drawn and the
// package folder holds nothing but its list, and the CPU time used meanwhile; a negative wall
// time when that never happens.
Took SecondsToSuccess(setup::SetupProgram& program, const std::filesystem::path& package) {
    const double cpuAtStart = CpuSeconds();
    const auto start = Clock::now();
    PressNext(program);
    plat::Application::ProcessMessages();
    const bool done = Heading(program) == kSuccessHeading && setup_bench::OnlyListLeft(package);
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    return {done ? elapsed.count() : -1, CpuSeconds() - cpuAtStart};
}

int Fail(const std::string& why, const setup_bench::RefusedBoxes& boxes) {
    std::cerr << "setup_wizard_driver: " << why << "\n" << boxes.Shown();
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PACKAGE-FOLDER\n", argv[0]);
        return 2;
    }
    if (!plat::fs::CheckDriveMapVariable(std::cerr))
        return 2;
    QApplication app(argc, argv);
    const std::filesystem::path package = std::filesystem::absolute(argv[1]);
    setup_bench::WritePackageList(package);
    setup_bench::RefusedBoxes boxes;
    const auto programFolder = plat::fs::HostToWinPath(package.string());
    if (!programFolder)
        return Fail("no drive of OLVANE_DRIVES holds " + package.string(), boxes);

    setup::SetupProgram program(*programFolder);
    program.ShowMainWindow();
    if (!WaitForWizard(program))
        return Fail("the wizard was not brought forward", boxes);
    if (!WalkToReadyPage(program))
        return Fail("the wizard stopped at \"" + Heading(program) + "\"", boxes);
    const Took took = SecondsToSuccess(program, package);
    if (took.wall < 0)
        return Fail("the run ended at \"" + Heading(program) + "\" or left sources", boxes);
    if (!boxes.Shown().empty())
        return Fail("the run asked questions", boxes);
    std::printf("%.6f %.6f\n", took.wall, took.cpu);
    return 0;
}
