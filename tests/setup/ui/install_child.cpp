// The install run alone, for a test that kills it midway. Drive C: and the package folder
// P: are the folders given; the run installs P:\Setup.lst into C:\dest, deleting sources in
// batches of the size given. After the given number of passes of the message pump (one per
// block copied, or one before a move by name) it writes "stopped" and waits to be killed.
//
//   setup_install_child C-FOLDER P-FOLDER BATCH-FILES STOP-AFTER-PUMPS
#include "platform/fs/drives.h"
#include "setup/install_progress.h"
#include "setup/install_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

long stopAfter = 0;
long pumps = 0;

void StoppingPump() {
    if (++pumps < stopAfter)
        return;
    std::puts("stopped");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s C-FOLDER P-FOLDER BATCH-FILES STOP-AFTER-PUMPS\n", argv[0]);
        return 2;
    }
    plat::fs::UseDriveMap({{'C', argv[1]}, {'P', argv[2]}});
    stopAfter = std::atol(argv[4]);
    setup::InstallerState state;
    state.SetupDir = "P:\\";
    state.InstallDir = "C:\\dest";
    setup::RunServices services;
    services.pumpMessages = StoppingPump;
    services.moveBatch = {static_cast<size_t>(std::atol(argv[3])), uint64_t{1} << 40};
    setup::NoProgress progress;
    setup::RunInstall(state, progress, services);
    std::puts("finished");
    return 0;
}
