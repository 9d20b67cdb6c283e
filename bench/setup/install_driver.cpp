// The whole install run over a folder of files: lists every file of the package folder in a
// fresh Setup.lst, then moves them all into the target folder as the installer does, with
// the progress window shown, the message pump once per block, and each source deleted once
// its copy is on stable storage. Prints the seconds the run took. With "bare" the same run
// goes without the message pump and with no progress window, which leaves the system calls
// of the files' own work to be counted.
//
//   setup_install_driver PACKAGE-FOLDER TARGET-FOLDER [BATCH-FILES BATCH-MIB | bare]
#include "bench/setup/package_list.h"
#include "bench/setup/refused_boxes.h"
#include "platform/fs/drives.h"
#include "setup/install_progress.h"
#include "setup/install_run.h"
#include "setup/progress_form.h"
#include "setup/setup_context.h"

#include <QApplication>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void NoPump() {}

} // namespace

int main(int argc, char** argv) {
    const bool bare = argc == 4 && std::string(argv[3]) == "bare";
    if (argc != 3 && argc != 5 && !bare) {
        std::fprintf(stderr,
                     "usage: %s PACKAGE-FOLDER TARGET-FOLDER [BATCH-FILES BATCH-MIB | bare]\n",
                     argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    setup_bench::WritePackageList(argv[1]);
    plat::fs::UseDriveMap({{'P', argv[1]}, {'T', argv[2]}});

    setup_bench::RefusedBoxes boxes;
    setup::SetupContext context;
    context.state.SetupDir = "P:\\";
    context.state.InstallDir = "T:\\";
    setup::TForm4 shown(context);
    setup::NoProgress unseen;
    setup::InstallProgress& progress = bare ? static_cast<setup::InstallProgress&>(unseen) : shown;
    setup::RunServices services;
    if (bare)
        services.pumpMessages = NoPump;
    if (argc == 5)
        services.moveBatch = {static_cast<size_t>(std::atol(argv[3])),
                              static_cast<uint64_t>(std::atol(argv[4])) << 20};

    const auto start = std::chrono::steady_clock::now();
    setup::RunInstall(context.state, progress, services);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (context.state.CopyAborted || !boxes.Shown().empty()) {
        std::fprintf(stderr, "setup_install_driver: the run failed\n%s", boxes.Shown().c_str());
        return 1;
    }
    std::printf("%.6f\n", elapsed.count());
    return 0;
}
