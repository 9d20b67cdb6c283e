// A reinstall over files the user changed since they were installed: each changed file is
// kept beside its new copy under a backup name, and the user is told; a file still as
// installed is replaced without a word, as is one that no record lists.
#include "setup/changed_files.h"
#include "setup/command_line.h"
#include "setup/record/record_store.h"
#include "setup/unattended_install.h"
#include "tests/setup/ui/installer_fixture.h"

#include <sstream>

namespace setup_test {
namespace {

namespace stdfs = std::filesystem;
using plat::ModalResult;
using plat::MsgDlgType;

constexpr const char* kReadMe = R"(C:\Program Files\Dravo\Tool\ReadMe.txt)";

class ChangedFilesTest : public InstallerFixture {
protected:
    ChangedFilesTest() { stdfs::create_directories(OnC("Program Files/Dravo/Tool")); }

    // The package with a readme of `bytes`, written again for each run, which takes its
    // sources.
    void WritePackage(const std::string& bytes) {
        WriteList("1", {"readme.txt,ReadMe.txt,0,0"});
        WritePackageFile("readme.txt", bytes);
    }

    int InstallUnattended(const std::string& readMe) {
        WritePackage(readMe);
        errors.str("");
        const setup::CommandLine command = setup::ParseCommandLine({"--unattended"});
        return setup::InstallUnattended(command, "P:\\", out, errors);
    }

    stdfs::path InstalledReadMe() const { return OnC("Program Files/Dravo/Tool/ReadMe.txt"); }
    stdfs::path Backup(const std::string& suffix = "") const {
        return OnC("Program Files/Dravo/Tool/ReadMe.txt.user-changed" + suffix);
    }
    // The lines a run wrote on standard error.
    static std::string KeptLine(const std::string& backup) {
        return std::string("setup: ") + setup::kChangedFileKept + backup + "\n";
    }

    std::ostringstream out;
    std::ostringstream errors;
};

// The user's edit, whether it keeps the size (the hash tells it) or not, survives the
// reinstall under the backup name, which the run names; an earlier backup is never replaced.
TEST_F(ChangedFilesTest, AReinstallKeepsAChangedFileBesideItsNewCopy) {
    struct Case {
        const char* what;
        const char* edit;
        bool earlierBackup;
        const char* backupSuffix;
    };
    const Case cases[] = {
        {"an edit of the same size", "version 1 read by me", false, ""},
        {"a longer edit", "version 1, with my notes", false, ""},
        {"an earlier backup there", "version 1 read by me", true, ".2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stdfs::remove_all(OnC("Program Files/Dravo/Tool"));
        stdfs::create_directories(OnC("Program Files/Dravo/Tool"));
        ASSERT_EQ(InstallUnattended("version 1 read by us"), setup::kInstalled) << errors.str();
        testing_support::WriteFile(InstalledReadMe(), c.edit);
        if (c.earlierBackup)
            testing_support::WriteFile(Backup(), "an older backup");

        ASSERT_EQ(InstallUnattended("version 2"), setup::kInstalled) << errors.str();

        EXPECT_EQ(ContentOf(InstalledReadMe()), "version 2");
        EXPECT_EQ(ContentOf(Backup(c.backupSuffix)), c.edit);
        if (c.earlierBackup) {
            EXPECT_EQ(ContentOf(Backup()), "an older backup");
        }
        EXPECT_EQ(errors.str(), KeptLine(std::string(kReadMe) + ".user-changed" + c.backupSuffix));
    }
}

// A file still as installed is replaced without a backup; so is one no record lists (a file
// that was there before the first install), as before.
TEST_F(ChangedFilesTest, AFileAsInstalledOrUnrecordedIsReplacedWithoutABackup) {
    testing_support::WriteFile(InstalledReadMe(), "there before any install");
    ASSERT_EQ(InstallUnattended("version 1"), setup::kInstalled) << errors.str();
    EXPECT_EQ(ContentOf(InstalledReadMe()), "version 1");
    EXPECT_EQ(errors.str(), "");

    ASSERT_EQ(InstallUnattended("version 2"), setup::kInstalled) << errors.str();

    EXPECT_EQ(ContentOf(InstalledReadMe()), "version 2");
    EXPECT_FALSE(stdfs::exists(Backup()));
    EXPECT_EQ(errors.str(), "");
}

// In the wizard the run says so in a box, and goes on to its end.
TEST_F(ChangedFilesTest, TheWizardTellsOfTheBackupInABox) {
    ASSERT_EQ(InstallUnattended("version 1"), setup::kInstalled) << errors.str();
    testing_support::WriteFile(InstalledReadMe(), "my version");
    WritePackage("version 2");
    StartSetup();
    WalkToReadyPage();
    dialogs.Expect(MsgDlgType::Warning,
                   std::string(setup::kChangedFileKept) + kReadMe + ".user-changed",
                   ModalResult::Ok);

    ClickNext();

    EXPECT_EQ(Heading(), "Installation Complete!");
    EXPECT_EQ(ContentOf(InstalledReadMe()), "version 2");
    EXPECT_EQ(ContentOf(Backup()), "my version");
}

// Where no backup name is free (every one the run would try is taken), the run stops before
// the copy: the user's file is as they left it.
TEST_F(ChangedFilesTest, AChangedFileThatCannotBeKeptStopsTheRun) {
    ASSERT_EQ(InstallUnattended("version 1"), setup::kInstalled) << errors.str();
    testing_support::WriteFile(InstalledReadMe(), "my version");
    // Past every backup name the run would try.
    for (int number = 1; number <= 1000; ++number)
        testing_support::WriteFile(Backup(number == 1 ? "" : "." + std::to_string(number)),
                                   "taken");

    EXPECT_EQ(InstallUnattended("version 2"), setup::kInstallFailed);

    EXPECT_EQ(ContentOf(InstalledReadMe()), "my version");
    EXPECT_TRUE(errors.str().starts_with(std::string("setup: Error (183) ") +
                                         setup::kChangedFileNotKept + kReadMe + "\n"))
        << errors.str();
}

} // namespace
} // namespace setup_test
