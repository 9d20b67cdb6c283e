// Copies every file of one folder into another with the install run's block copy, and
// prints the seconds it took. Sources that could move by name (on the target's file system,
// with no other name of their own) would be moved rather than copied: run it on files that
// have a second name. With "pump" each block lets the message pump work and each
// file steps a shown progress bar three times, as in the install run; with "bare" the
// same loop runs without either.
#include "platform/forms/application.h"
#include "platform/fs/drives.h"
#include "setup/copy_one_file.h"
#include "setup/progress_form.h"
#include "setup/setup_context.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void NoPump() {}

std::vector<std::string> NamesIn(const std::string& hostFolder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(hostFolder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::string(argv[3]) != "pump" && std::string(argv[3]) != "bare")) {
        std::fprintf(stderr, "usage: %s SOURCE-FOLDER TARGET-FOLDER pump|bare\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const std::string source = argv[1];
    const std::string target = argv[2];
    const bool withPump = std::string(argv[3]) == "pump";
    plat::fs::UseDriveMap({{'S', source}, {'T', target}});

    setup::SetupContext context;
    // The copier takes sources only from the package folder.
    context.state.SetupDir = "S:\\";
    setup::TForm4 progress(context);
    const std::vector<std::string> names = NamesIn(source);
    progress.SetRange(static_cast<int>(4 * names.size()), 1);
    if (withPump)
        progress.ShowProgress();
    setup::FileCopier copier(context.state, withPump ? plat::Application::ProcessMessages : NoPump);

    const auto start = std::chrono::steady_clock::now();
    for (const auto& name : names) {
        if (!copier.CopyOneFile("S:\\" + name, "T:\\" + name))
            return 1;
        if (withPump)
            for (int step = 0; step < 3; ++step)
                progress.StepIt();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%.6f\n", elapsed.count());
    return 0;
}
