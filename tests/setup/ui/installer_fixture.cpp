/*
 * Builds a throwaway machine for installer tests and drives the real wizard on it. Tests write the
 * package first, then start setup, which reads it through the mapped drive P:, and then click the
 * wizard's own buttons. The tmpfs helper and the file reader work without the fixture.
 */
#include "tests/setup/ui/installer_fixture.h"

#include "platform/forms/application.h"
#include "setup/progress_form.h"
#include "setup/wizard_form.h"

#include <QLabel>
#include <QPushButton>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace setup_test {
namespace {

std::filesystem::path MakeFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

// Members initialise in the header's order, so `root` exists before the folders, and both folders
// before the drive map that names them.
InstallerFixture::InstallerFixture()
    : cDrive(MakeFolder(root / "c")), package(MakeFolder(root / "p")),
      drives("C=" + cDrive.string() + ";P=" + package.string() + ";Z=/"),
      dataHome("XDG_DATA_HOME", (root / "data").string()) {
    plat::Application::ResetTerminated();
}

InstallerFixture::~InstallerFixture() {
    // Goes first so that the reset below also clears a flag set during teardown.
    program.reset();
    plat::Application::ResetTerminated();
}

void InstallerFixture::WriteList(const std::string& countLine,
                                 const std::vector<std::string>& entries,
                                 const std::string& requiredBytes) {
    // The count line is written as given, never checked against `entries`, so a test can make them
    // disagree.
    std::string text = "; test package\r\n" + std::string(kProduct) + "\r\nVersion 1\r\n" +
                       requiredBytes + "\r\n" + countLine + "\r\n";
    for (const auto& entry : entries)
        text += entry + "\r\n";
    testing_support::WriteFile(package / "Setup.lst", text);
}

void InstallerFixture::WritePackageFile(const std::string& name, const std::string& bytes) {
    testing_support::WriteFile(package / name, bytes);
}

void InstallerFixture::MakeInstallDir() const {
    std::filesystem::create_directories(OnC("Program Files/Dravo/Tool"));
}

void InstallerFixture::StartSetup() {
    program = std::make_unique<setup::SetupProgram>("P:\\");
    program->ShowMainWindow();
}

void InstallerFixture::WalkToReadyPage() {
    ClickNext();
    ClickNext();
    // A failed assertion returns from this helper only; the calling test runs on.
    ASSERT_EQ(State().PageIndex, 2);
}

void InstallerFixture::ClickNext() {
    Wizard().Button2->click();
}

void InstallerFixture::ClickBack() {
    Wizard().Button1->click();
}

void InstallerFixture::ClickCancel() {
    Wizard().Button3->click();
}

std::string InstallerFixture::Heading() {
    return Wizard().Heading->text().toStdString();
}

ScopedTmpfs::ScopedTmpfs(const std::filesystem::path& folder, const std::string& size)
    : folder_(folder) {
    std::filesystem::create_directories(folder);
    const std::string options = "size=" + size;
    // Failure is recorded, not thrown, so a test can skip itself.
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        failure_ = std::string("cannot mount a tmpfs (needs root): ") + std::strerror(errno);
}

ScopedTmpfs::~ScopedTmpfs() {
    // Unmounts only what this object mounted; MNT_DETACH works even while files there are open.
    if (failure_.empty())
        ::umount2(folder_.c_str(), MNT_DETACH);
}

std::optional<std::string> ContentOf(const std::filesystem::path& file) {
    // An empty file yields an empty string, not nullopt.
    if (!std::filesystem::is_regular_file(file))
        return std::nullopt;
    return testing_support::ReadFile(file);
}

} // namespace setup_test
