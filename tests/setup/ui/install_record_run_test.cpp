// The record every install run leaves of what it made, read back from its file and checked
// against the disk: after the wizard and after an install without it, after a reinstall,
// after a run cut short, and when the record cannot be written.
#include "platform/base/shown_text.h"
#include "platform/fs/content_hash.h"
#include "platform/fs/drives.h"
#include "setup/command_line.h"
#include "setup/install_run.h"
#include "setup/progress_form.h"
#include "setup/record/file_identity.h"
#include "setup/record/product_lock.h"
#include "setup/record/record_store.h"
#include "setup/unattended_install.h"
#include "setup/uninstall/uninstall_run.h"
#include "setup/wizard_form.h"
#include "tests/setup/ui/installer_fixture.h"

#include <QProgressBar>
#include <QPushButton>
#include <sstream>
#include <sys/stat.h>

namespace setup_test {
namespace {

namespace stdfs = std::filesystem;
using plat::ModalResult;
using plat::MsgDlgType;
using setup::record::InstalledFile;
using setup::record::InstallRecord;

std::string HashOf(const std::string& bytes) {
    plat::fs::ContentHasher hasher;
    hasher.Add(bytes);
    return hasher.Digest();
}

std::string Blocks(size_t count) {
    return std::string(count * 20480, 'b');
}

class InstallRecordRunTest : public InstallerFixture {
protected:
    // A program with a shortcut, a readme, and a library for the system folder, which
    // exists; the destination's parent "C:\Program Files" exists, the rest of it does not.
    void WriteToolPackage() {
        WriteList("3",
                  {"tool.exe,Tool.exe,1,0", "readme.txt,ReadMe.txt,0,0", "lib.dll,lib.dll,0,2"});
        WritePackageFile("tool.exe", "program");
        WritePackageFile("readme.txt", "text");
        WritePackageFile("lib.dll", "library");
        stdfs::create_directories(OnC("Program Files"));
        stdfs::create_directories(OnC("WINDOWS/SYSTEM"));
    }

    // The wizard from its start to the outcome page, agreeing to make the destination; the
    // run shows the warning `runWarning` when one is given.
    void InstallWithWizard(const std::optional<std::string>& runWarning = std::nullopt) {
        StartSetup();
        ClickNext();
        dialogs.Expect(MsgDlgType::Confirmation,
                       std::string("Dir (") + kInstallDir + ") Doesn't Exist, Create",
                       ModalResult::Yes);
        ClickNext();
        ASSERT_EQ(State().PageIndex, 2);
        if (runWarning)
            dialogs.Expect(MsgDlgType::Warning, *runWarning, ModalResult::Ok);
        ClickNext();
    }

    int InstallUnattended() {
        const setup::CommandLine command = setup::ParseCommandLine({"--unattended"});
        return setup::InstallUnattended(command, "P:\\", out, errors);
    }

    InstallRecord Record(const std::string& product = kProduct) {
        const setup::record::LoadedRecord loaded = setup::record::LoadRecord(product);
        EXPECT_EQ(loaded.error, 0u) << loaded.problem;
        return loaded.record.value_or(InstallRecord{});
    }

    std::string Host(const std::string& relativeToC) const { return OnC(relativeToC).string(); }

    // An installed file as the record must list it, read from the disk.
    InstalledFile OnDisk(const std::string& relativeToC, bool shared = false) const {
        return AsItIs(Host(relativeToC), shared);
    }
    // A file moved by name, as the record must list it once its source is gone: by its
    // identity.
    InstalledFile Moved(const std::string& relativeToC, bool shared = false) const {
        struct stat info {};
        EXPECT_EQ(::lstat(Host(relativeToC).c_str(), &info), 0) << relativeToC;
        return {Host(relativeToC), static_cast<uint64_t>(info.st_size),
                setup::record::IdentityOf(info, true), shared};
    }
    static InstalledFile AsItIs(const std::string& host, bool shared = false) {
        const std::string bytes = testing_support::ReadFile(host);
        return {host, bytes.size(), HashOf(bytes), shared};
    }

    // What installing the tool package makes, every item checked against the disk.
    void ExpectToolRecord() {
        const InstallRecord record = Record();
        EXPECT_EQ(record.product, kProduct);
        EXPECT_EQ(record.folders,
                  (std::vector<std::string>{
                      Host("Program Files/Dravo"), Host("Program Files/Dravo/Tool"),
                      Host("WINDOWS/Start Menu"), Host("WINDOWS/Start Menu/Programs"),
                      Host("WINDOWS/Start Menu/Programs/Dravo"),
                      Host("WINDOWS/Start Menu/Programs/Dravo/Tool")}));
        EXPECT_EQ(record.files,
                  (std::vector<InstalledFile>{Moved("Program Files/Dravo/Tool/Tool.exe"),
                                              Moved("Program Files/Dravo/Tool/ReadMe.txt"),
                                              Moved("WINDOWS/SYSTEM/lib.dll", true)}));
        EXPECT_EQ(testing_support::ReadFile(Host("Program Files/Dravo/Tool/Tool.exe")), "program");
        EXPECT_EQ(record.shortcuts, std::vector<InstalledFile>{OnDisk(
                                        "WINDOWS/Start Menu/Programs/Dravo/Tool/Tool.exe.lnk")});
        EXPECT_EQ(record.menuEntries,
                  std::vector<InstalledFile>{
                      AsItIs((Applications() / "dravo-tool-tool.exe.desktop").string())});
        ExpectUninstaller(record);
    }

    // The uninstaller is a whole copy of the running program, executable by everyone, and
    // its entry is there.
    static void ExpectUninstaller(const InstallRecord& record) {
        EXPECT_EQ(record.uninstaller, setup::record::UninstallerFile(record.product));
        EXPECT_EQ(testing_support::ReadFile(record.uninstaller),
                  testing_support::ReadFile("/proc/self/exe"));
        struct stat info {};
        ASSERT_EQ(::stat(record.uninstaller.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0755u);
        EXPECT_EQ(record.uninstallEntry, AsItIs(record.uninstallEntry.path));
    }

    std::ostringstream out;
    std::ostringstream errors;
};

TEST_F(InstallRecordRunTest, TheWizardRecordsEveryFileFolderShortcutAndMenuEntry) {
    WriteToolPackage();

    InstallWithWizard();

    ASSERT_EQ(Heading(), "Installation Complete!");
    ExpectToolRecord();
}

TEST_F(InstallRecordRunTest, AnInstallWithoutTheWizardRecordsTheSame) {
    WriteToolPackage();

    ASSERT_EQ(InstallUnattended(), setup::kInstalled) << errors.str();

    EXPECT_EQ(errors.str(), "");
    ExpectToolRecord();
}

// A reinstall keeps what the earlier install made that is still there as it was made, and
// drops the rest.
TEST_F(InstallRecordRunTest, AReinstallMergesWithTheEarlierRecord) {
    WriteList("3", {"a.txt,a.txt,1,0", "b.txt,b.txt,0,0", "c.txt,c.txt,0,0"});
    WritePackageFile("a.txt", "a");
    WritePackageFile("b.txt", "b");
    WritePackageFile("c.txt", "c");
    ASSERT_EQ(InstallUnattended(), setup::kInstalled) << errors.str();
    const InstallRecord first = Record();
    testing_support::WriteFile(OnC("Program Files/Dravo/Tool/b.txt"), "changed by the user");
    WriteList("2", {"c.txt,c.txt,0,0", "d.txt,d.txt,0,0"});
    WritePackageFile("c.txt", "c, version 2");
    WritePackageFile("d.txt", "d");

    ASSERT_EQ(InstallUnattended(), setup::kInstalled) << errors.str();

    const InstallRecord merged = Record();
    EXPECT_EQ(merged.files, (std::vector<InstalledFile>{Moved("Program Files/Dravo/Tool/a.txt"),
                                                        Moved("Program Files/Dravo/Tool/c.txt"),
                                                        Moved("Program Files/Dravo/Tool/d.txt")}));
    EXPECT_EQ(testing_support::ReadFile(Host("Program Files/Dravo/Tool/c.txt")), "c, version 2");
    EXPECT_EQ(merged.folders, first.folders);
    EXPECT_EQ(merged.shortcuts, first.shortcuts);
    EXPECT_EQ(merged.menuEntries, first.menuEntries);
    ExpectUninstaller(merged);
}

// A run stopped by Cancel during its second file records the first, the part of the second
// it wrote, and the folders it made, so that an uninstall can take them.
TEST_F(InstallRecordRunTest, ARunCancelledPartWayRecordsWhatItMade) {
    WriteList("2", {"first.txt,first.txt,0,0", "big.bin,big.bin,0,0"});
    WritePackageFile("first.txt", "first");
    WritePackageFile("big.bin", Blocks(8));
    StartSetup();
    // Once the first entry's three steps are through, Cancel is pressed; the copy of the
    // second file serves it.
    QObject::connect(Progress().ProgressBar1, &QProgressBar::valueChanged, [this](int value) {
        if (value == 3)
            QMetaObject::invokeMethod(Progress().Button1, &QPushButton::click,
                                      Qt::QueuedConnection);
    });
    ClickNext();
    dialogs.Expect(MsgDlgType::Confirmation,
                   std::string("Dir (") + kInstallDir + ") Doesn't Exist, Create",
                   ModalResult::Yes);
    ClickNext();
    ClickNext();

    ASSERT_EQ(Heading(), "Installation Failed!");
    const InstallRecord record = Record();
    EXPECT_EQ(record.files,
              (std::vector<InstalledFile>{Moved("Program Files/Dravo/Tool/first.txt"),
                                          OnDisk("Program Files/Dravo/Tool/big.bin")}));
    EXPECT_EQ(record.files[1].size, 20480u) << "one more block after Cancel";
    EXPECT_EQ(record.folders,
              (std::vector<std::string>{Host("Program Files"), Host("Program Files/Dravo"),
                                        Host("Program Files/Dravo/Tool")}));
    ExpectUninstaller(record);
}

// Abort on a source that cannot be opened ends the run; what came before it is recorded.
TEST_F(InstallRecordRunTest, ARunAbortedPartWayRecordsWhatItMade) {
    WriteList("2", {"first.txt,first.txt,0,0", "gone.txt,gone.txt,0,0"});
    WritePackageFile("first.txt", "first");

    EXPECT_EQ(InstallUnattended(), setup::kInstallFailed);

    EXPECT_EQ(Record().files,
              std::vector<InstalledFile>{Moved("Program Files/Dravo/Tool/first.txt")});
}

// An install and an uninstall of one product keep apart: while another run holds the
// product, the install refuses before it moves a file, and leaves the record as it was.
TEST_F(InstallRecordRunTest, AnInstallRefusesWhileTheProductIsHeld) {
    WriteToolPackage();
    MakeInstallDir();
    plat::fs::FolderLocks held;
    ASSERT_EQ(setup::record::LockProduct(held, kProduct), 0u);

    EXPECT_EQ(InstallUnattended(), setup::kInstallFailed);

    EXPECT_NE(errors.str().find(std::string(setup::kAnotherInstallRunning) +
                                setup::record::ProductLockFolder(kProduct)),
              std::string::npos)
        << errors.str();
    EXPECT_TRUE(stdfs::exists(PackageFile("tool.exe")));
    EXPECT_FALSE(stdfs::exists(setup::record::RecordFile(kProduct)));
}

// A run that made nothing, of a product never installed, leaves no record.
TEST_F(InstallRecordRunTest, ARunThatMadeNothingLeavesNoRecord) {
    WriteList("1", {"gone.txt,gone.txt,0,0"});
    MakeInstallDir();

    EXPECT_EQ(InstallUnattended(), setup::kInstallFailed);

    EXPECT_FALSE(stdfs::exists(setup::record::ProductFolder(kProduct)));
    EXPECT_FALSE(stdfs::exists(Applications() / "dravo-tool--uninstall.desktop"));
}

// Without its record an install cannot be undone: a record that cannot be written fails
// the run as a failed write does, in the wizard and without it.
TEST_F(InstallRecordRunTest, ARecordThatCannotBeWrittenFailsTheRun) {
    WriteToolPackage();
    stdfs::create_directories(root / "data");
    testing_support::WriteFile(root / "data/dravo-setup", "a file where the folder belongs");
    const std::string record = setup::record::RecordFile(kProduct);
    const std::string failure =
        "Error (3) Could Not Write: " + plat::fs::HostToWinPath(record).value_or(record);

    InstallWithWizard(failure);

    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(Heading(), "Installation Failed!");

    program.reset();
    WriteToolPackage();
    EXPECT_EQ(InstallUnattended(), setup::kInstallFailed);
    EXPECT_TRUE(errors.str().starts_with("setup: " + failure + "\n")) << errors.str();
}

// The record names the product as the menu shows it, in UTF-8, whatever the list's code page.
TEST_F(InstallRecordRunTest, AProductNamedInWindows1252IsRecordedInUtf8) {
    WritePackageFile("Setup.lst", "Caf\xE9\r\nVersion 1\r\n1000\r\n1\r\nt.txt,t.txt,0,0\r\n");
    WritePackageFile("t.txt", "t");

    ASSERT_EQ(InstallUnattended(), setup::kInstalled) << errors.str();

    const InstallRecord record = Record("Café");
    EXPECT_EQ(record.product, "Café");
    EXPECT_EQ(record.files, std::vector<InstalledFile>{Moved("Program Files/Dravo/Caf\xE9/t.txt")});
}

// A product named in 48 Cyrillic letters: every name made from it (the folder of records,
// the menu entries) stays within a file name's 255 bytes, so it is recorded, and then
// uninstalled whole.
TEST_F(InstallRecordRunTest, AProductWithALongNameIsRecordedAndUninstalled) {
    std::string product;
    for (int letter = 0; letter < 48; ++letter)
        product += "\xD0\xA4";
    WritePackageFile("Setup.lst",
                     product + "\r\nVersion 1\r\n1000\r\n1\r\ntool.exe,tool.exe,1,0\r\n");
    WritePackageFile("tool.exe", "program");
    stdfs::create_directories(OnC("Program Files"));

    ASSERT_EQ(InstallUnattended(), setup::kInstalled) << errors.str();

    const InstallRecord record = Record(product);
    EXPECT_EQ(record.product, product);
    ASSERT_EQ(record.menuEntries.size(), 1u);
    EXPECT_LE(stdfs::path(record.menuEntries[0].path).filename().string().size(), 255u);
    EXPECT_TRUE(stdfs::exists(record.uninstallEntry.path));
    setup::uninstall::UninstallProgress unseen;
    const auto outcome = setup::uninstall::Uninstall(product, unseen);
    EXPECT_EQ(outcome.end, setup::uninstall::UninstallOutcome::End::Removed);
    EXPECT_TRUE(outcome.kept.empty());
    EXPECT_FALSE(stdfs::exists(OnC("Program Files/Dravo/" + product)));
    EXPECT_FALSE(stdfs::exists(record.uninstallEntry.path));
    EXPECT_FALSE(stdfs::exists(setup::record::ProductFolder(product)));
}

// A list file of random bytes names no product: the run stops before it writes anything,
// so no record and no uninstaller appear under a garbage name.
TEST_F(InstallRecordRunTest, AProductLineThatIsNotTextStopsTheRunBeforeAnyWrite) {
    WritePackageFile("Setup.lst", std::string("\x8f\x01\xfe\x1bq") + std::string(1, '\0') +
                                      "z\r\nVersion 1\r\n1000\r\n1\r\ntool.exe,tool.exe,0,0\r\n");
    WritePackageFile("tool.exe", "program");
    stdfs::create_directories(OnC("Program Files"));

    EXPECT_EQ(InstallUnattended(), setup::kInstallFailed);

    EXPECT_TRUE(errors.str().starts_with(std::string("setup: ") + setup::kProductNameNotText))
        << errors.str();
    EXPECT_FALSE(stdfs::exists(setup::record::ProductsFolder()));
    EXPECT_FALSE(stdfs::exists(OnC("Program Files/Dravo")));
    EXPECT_TRUE(stdfs::exists(PackageFile("tool.exe")));
}

} // namespace
} // namespace setup_test
