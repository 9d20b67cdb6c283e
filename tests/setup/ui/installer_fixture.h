#pragma once

#include "platform/fs/drives.h"
#include "setup/setup_program.h"
#include "tests/support/recorders.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace setup_test {

// A machine of our own: drive C: and the package folder P: (holding Setup.lst and the
// files it lists) in a fresh temporary folder, Z: the host's root, a data folder of its
// own for the desktop's menu entries, and the real installer windows offscreen with
// every message box answered from the test's script.
class InstallerFixture : public ::testing::Test {
protected:
    static constexpr const char* kProduct = "Tool";
    static constexpr const char* kInstallDir = R"(C:\Program Files\Dravo\Tool)";

    InstallerFixture();
    ~InstallerFixture() override;

    // Writes Setup.lst for product Tool needing `requiredBytes`, with the count line and
    // the entry lines given, each line ended by CR LF.
    void WriteList(const std::string& countLine, const std::vector<std::string>& entries,
                   const std::string& requiredBytes = "1000");
    void WritePackageFile(const std::string& name, const std::string& bytes);
    std::filesystem::path PackageFile(const std::string& name) const { return package / name; }
    // The host path of a path below drive C:, written with "/".
    std::filesystem::path OnC(const std::string& relative) const { return cDrive / relative; }
    void MakeInstallDir() const;
    // Where the desktop's menu entries of this machine go.
    std::filesystem::path Applications() const { return root / "data/applications"; }

    // Starts the installer as its program entry does.
    void StartSetup();
    // Next from the welcome page to the ready page, the destination already present.
    void WalkToReadyPage();
    void ClickNext();
    void ClickBack();
    void ClickCancel();

    setup::InstallerState& State() { return program->Context().state; }
    setup::Tform2& Wizard() { return program->form2(); }
    setup::TForm4& Progress() { return program->Form4(); }
    std::string Heading();

    testing_support::TempDir root;
    std::filesystem::path cDrive;
    std::filesystem::path package;
    plat::fs::ScopedDriveMap drives;
    testing_support::ScopedEnv dataHome;
    testing_support::DialogRecorder dialogs;
    std::unique_ptr<setup::SetupProgram> program;
};

// A small tmpfs mounted on a folder for the object's lifetime: a disk that really fills.
class ScopedTmpfs {
public:
    ScopedTmpfs(const std::filesystem::path& folder, const std::string& size);
    ~ScopedTmpfs();
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    // Empty when mounted; otherwise why not.
    const std::string& Failure() const { return failure_; }

private:
    std::filesystem::path folder_;
    std::string failure_;
};

// The bytes of `file`, or nothing when it is missing or not a plain file.
std::optional<std::string> ContentOf(const std::filesystem::path& file);

} // namespace setup_test
