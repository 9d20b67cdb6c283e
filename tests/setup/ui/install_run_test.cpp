/*
 * Drives the installer's wizard through whole runs against real folders, and checks the outcome
 * page, the progress window, the dialogs shown and the files left on both sides. A test writes the
 * package and its list first, walks the wizard to the ready page, queues the dialogs it expects,
 * and then presses Next, which returns once the run is over. The fixture's drive map ties the
 * Windows paths in the lists and messages to host folders, so a test that needs a special disk
 * swaps the map before the wizard starts. Every test runs twice, once for each placement of the
 * package.
 */
#include "platform/forms/application.h"
#include "platform/fs/files.h"
#include "platform/fs/folder_locks.h"
#include "setup/backdrop_form.h"
#include "setup/progress_form.h"
#include "setup/wizard_form.h"
#include "tests/platform/fs/fault_makers.h"
#include "tests/platform/shell/lnkinfo_reader.h"
#include "tests/setup/ui/installer_fixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <optional>

namespace setup_test {
namespace {

namespace fs = plat::fs;
using plat::ModalResult;
using plat::MsgDlgType;

// A run copies 20480 bytes between passes of the message pump, so sizes given in blocks say how
// often a copy can be interrupted: Blocks(8) is 163840 bytes, and a cancel during its first block
// leaves 20480 of them.
std::string Blocks(size_t count) {
    return std::string(count * 20480, 'b');
}

// Where the package lies: on the destination's file system, where files are moved by name,
// or on a disk of its own, where they are copied block by block. What the run shows and
// leaves is the same on both.
enum class PackageDisk { Shared, OwnTmpfs };

class InstallRunTest : public InstallerFixture, public ::testing::WithParamInterface<PackageDisk> {
protected:
    void SetUp() override {
        if (GetParam() == PackageDisk::Shared)
            return;
        // The file system goes over the package folder before a test writes into it, so the
        // package files land on it. If it were mounted later, it would hide them.
        ownDisk_.emplace(package, "64m");
        if (!ownDisk_->Failure().empty())
            GTEST_SKIP() << ownDisk_->Failure();
    }

    // Starts the installer and walks it to the ready page, the destination present.
    void StartAtReadyPage() {
        // With the destination present, the wizard does not ask whether to create it, so tests
        // need not expect that dialog.
        MakeInstallDir();
        StartSetup();
        WalkToReadyPage();
    }

    void ExpectSuccessPage() {
        EXPECT_EQ(Heading(), "Installation Complete!");
        EXPECT_EQ(Wizard().Button2->text(), "&Finish");
        EXPECT_FALSE(Wizard().Button3->isEnabled());
        EXPECT_FALSE(Progress().isVisible());
    }

    // Button3 stands alone on this page as Ok, where the success page shows it disabled and leaves
    // the way out to Button2.
    void ExpectFailurePage() {
        EXPECT_EQ(Heading(), "Installation Failed!");
        EXPECT_EQ(Wizard().Sentence2->text(), "ReStart Install Program To Install Tool.");
        EXPECT_TRUE(Wizard().Button2->isHidden());
        EXPECT_TRUE(Wizard().Button1->isHidden());
        EXPECT_EQ(Wizard().Button3->text(), "&Ok");
        EXPECT_FALSE(Progress().isVisible());
    }

    // Ok on the failure page ends the program without a question.
    void ExpectOkEndsTheProgram() {
        // Cancel and Ok are the same button, Button3, relabelled. No dialog is queued here, as
        // none should come.
        ClickCancel();
        EXPECT_TRUE(plat::Application::Terminated());
    }

    // An empty name gives the destination folder itself, with a trailing slash.
    std::filesystem::path Installed(const std::string& name) const {
        return OnC("Program Files/Dravo/Tool/" + name);
    }

    // A file the run leaves in the destination shares its bytes with nothing.
    static void ExpectAFileOfItsOwn(const std::filesystem::path& file) {
        // Comparing contents cannot tell a copy from a second name for the same bytes. A link
        // count of 1 can: a hard link left between source and target would make it 2, and a change
        // to one would then show in the other.
        EXPECT_EQ(std::filesystem::hard_link_count(file), 1u) << file;
    }

private:
    // Empty when the package shares the destination's disk. As a member of the derived class it is
    // destroyed before the base fixture's own members.
    std::optional<ScopedTmpfs> ownDisk_;
};

TEST_P(InstallRunTest, InstallsEveryEntryMovesTheSourcesAndFinishEnds) {
    // An entry reads source, target, shortcut flag, destination. Destination 0 is the install
    // folder, 2 the system folder, and 3 is followed by an explicit folder. The four entries cover
    // a shortcut, an empty file, a file of exactly one block, and the system folder.
    WriteList("4", {"tool.exe,Tool.exe,1,0", "empty.txt,Empty.txt,0,0", "block.bin,block.bin,0,0",
                    "lib.dll,lib.dll,0,2"});
    WritePackageFile("tool.exe", "program");
    // The hidden attribute must survive the move, whether the file is renamed or copied to another
    // disk.
    ASSERT_TRUE(fs::SetFileAttributes(R"(P:\tool.exe)", fs::FILE_ATTRIBUTE_HIDDEN));
    WritePackageFile("empty.txt", "");
    WritePackageFile("block.bin", Blocks(1));
    WritePackageFile("lib.dll", "library");
    std::filesystem::create_directories(OnC("WINDOWS/SYSTEM"));
    StartAtReadyPage();

    ClickNext();

    ExpectSuccessPage();
    EXPECT_EQ(ContentOf(Installed("Tool.exe")), "program");
    EXPECT_EQ(fs::GetFileAttributes(R"(C:\Program Files\Dravo\Tool\Tool.exe)"),
              fs::FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(ContentOf(Installed("Empty.txt")), "");
    EXPECT_EQ(ContentOf(Installed("block.bin")), Blocks(1));
    EXPECT_EQ(ContentOf(OnC("WINDOWS/SYSTEM/lib.dll")), "library");
    for (const char* source : {"tool.exe", "empty.txt", "block.bin", "lib.dll"})
        EXPECT_FALSE(ContentOf(PackageFile(source))) << source << " should have moved";
    for (const char* target : {"Tool.exe", "Empty.txt", "block.bin"})
        ExpectAFileOfItsOwn(Installed(target));
    // The bar allows four steps for each entry, 4 x 4 = 16, but only an entry with a shortcut
    // takes all four. Here that is 4 x 3 + 1 = 13, so a successful run may end short of the
    // maximum.
    EXPECT_EQ(Progress().ProgressBar1->maximum(), 16);
    EXPECT_EQ(Progress().StepsTaken(), 13) << "three per entry, one more for the shortcut";

    ClickNext();
    EXPECT_TRUE(plat::Application::Terminated());

    // The shortcut is checked last because the reader is an outside tool: when it is absent the
    // test is marked skipped, but all the checks above have already run.
    auto link = testing_support::ReadWithLnkinfo(
        OnC("WINDOWS/Start Menu/Programs/Dravo/Tool/Tool.exe.lnk"));
    if (!link)
        GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    EXPECT_EQ(link->exitCode, 0);
    EXPECT_EQ(link->localPath, R"(C:\Program Files\Dravo\Tool\Tool.exe)");
    EXPECT_EQ(link->workingDirectory, R"(C:\Program Files\Dravo\Tool\)");
}

// The read-only attribute keeps the source from being deleted, and this is no failure: the run
// still ends on the success page.
TEST_P(InstallRunTest, AReadOnlySourceStaysAndItsCopyIsReadOnly) {
    WriteList("1", {"ro.txt,ro.txt,0,0"});
    WritePackageFile("ro.txt", "kept");
    ASSERT_TRUE(fs::SetFileAttributes(R"(P:\ro.txt)", fs::FILE_ATTRIBUTE_READONLY));
    StartAtReadyPage();

    ClickNext();

    ExpectSuccessPage();
    EXPECT_EQ(ContentOf(PackageFile("ro.txt")), "kept");
    EXPECT_EQ(ContentOf(Installed("ro.txt")), "kept");
    ExpectAFileOfItsOwn(Installed("ro.txt"));
    EXPECT_EQ(fs::GetFileAttributes(R"(C:\Program Files\Dravo\Tool\ro.txt)"),
              fs::FILE_ATTRIBUTE_READONLY);
}

// A package on a medium that cannot be written is installed by copying, and stays whole.
TEST_P(InstallRunTest, APackageOnAReadOnlyMediumIsInstalledAndStays) {
    WriteList("2", {"a.txt,a.txt,0,0", "b.bin,b.bin,0,0"});
    WritePackageFile("a.txt", "a");
    WritePackageFile("b.bin", Blocks(3));
    // The view shows the same files as the package folder, so they are written through the folder
    // beforehand and checked through it afterwards, while the installer sees only the view as P:.
    fs_testing::ReadOnlyView readOnly(package, root / "ro");
    if (!readOnly.Mounted())
        GTEST_SKIP() << readOnly.WhyNot();
    fs::ScopedDriveMap withRo("C=" + cDrive.string() + ";P=" + (root / "ro").string() + ";Z=/");
    StartAtReadyPage();

    ClickNext();

    ExpectSuccessPage();
    EXPECT_EQ(ContentOf(Installed("a.txt")), "a");
    EXPECT_EQ(ContentOf(Installed("b.bin")), Blocks(3));
    EXPECT_EQ(ContentOf(PackageFile("a.txt")), "a");
    EXPECT_EQ(ContentOf(PackageFile("b.bin")), Blocks(3));
}

// While another install holds the package folder or the destination, Next on the ready page
// says so and touches nothing; the page stays, and Next installs once the other is done.
TEST_P(InstallRunTest, AnotherInstallRunningKeepsTheReadyPage) {
    WriteList("1", {"a.txt,a.txt,0,0"});
    WritePackageFile("a.txt", "a");
    StartAtReadyPage();
    const std::pair<std::filesystem::path, std::string> holders[] = {
        {package, R"(P:\)"},
        {Installed(""), R"(C:\Program Files\Dravo\Tool\)"},
    };
    for (const auto& [folder, name] : holders) {
        SCOPED_TRACE(name);
        // The lock lives for one pass of the loop. Its release at the end lets the next holder be
        // tried alone, and leaves both folders free for the last Next.
        fs::FolderLocks other;
        ASSERT_EQ(other.Lock(fs::HostPath{folder.string()}), 0u);
        dialogs.Expect(MsgDlgType::Warning, "Another Installation Is Running: " + name,
                       ModalResult::Ok);

        ClickNext();

        EXPECT_EQ(Heading(), "Ready To Install!");
        EXPECT_EQ(State().PageIndex, 2);
        EXPECT_TRUE(Wizard().Button1->isEnabled());
        EXPECT_FALSE(Progress().isVisible());
        EXPECT_EQ(ContentOf(PackageFile("a.txt")), "a");
        EXPECT_FALSE(std::filesystem::exists(Installed("a.txt")));
    }

    ClickNext();

    ExpectSuccessPage();
    EXPECT_EQ(ContentOf(Installed("a.txt")), "a");
    EXPECT_FALSE(std::filesystem::exists(PackageFile("a.txt")));
}

// The flush is what makes the copies durable. One that fails (here the device under the
// destination cannot store what the file system took) is a write that failed: the box
// names the error, the failure page follows, and every source stays.
TEST_P(InstallRunTest, AFailedFlushIsAFailedWriteAndTheSourcesStay) {
    fs_testing::FailingDisk disk(root / "failing", root / "image");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot();
    fs::ScopedDriveMap onFailing("C=" + (root / "failing").string() + ";P=" + package.string() +
                                 ";Z=/");
    // The destination is made by hand on the failing disk, which C: now names, so the wizard finds
    // it there and asks nothing.
    std::filesystem::create_directories(root / "failing/Program Files/Dravo/Tool");
    WriteList("2", {"big.bin,big.bin,0,0", "a.txt,a.txt,0,0"});
    const std::string big(6 << 20, 'x');
    WritePackageFile("big.bin", big);
    WritePackageFile("a.txt", "a");
    StartSetup();
    WalkToReadyPage();
    // The device fails its writes with EIO or, its image's disk being full, with ENOSPC:
    // "Error (29) Could Not Write" or "Error (112) Destination Full, Could Not Write".
    dialogs.ExpectContaining(MsgDlgType::Warning,
                             R"(Could Not Write: C:\Program Files\Dravo\Tool\)", ModalResult::Ok);

    ClickNext();

    ExpectFailurePage();
    EXPECT_EQ(ContentOf(PackageFile("big.bin")), big);
    EXPECT_EQ(ContentOf(PackageFile("a.txt")), "a");
}

// Only the install folder is offered for creation; an explicit folder that does not exist is an
// error at the first file meant for it, and the run reads no further.
TEST_P(InstallRunTest, AMissingExplicitFolderFailsTheRunAndOkEnds) {
    WriteList("2", {"a.txt,a.txt,0,3C:\\Missing", "b.txt,b.txt,0,0"});
    WritePackageFile("a.txt", "a");
    WritePackageFile("b.txt", "b");
    StartAtReadyPage();
    dialogs.Expect(MsgDlgType::Warning, R"(Error (3) Could Not Create: C:\Missing\a.txt)",
                   ModalResult::Ok);

    ClickNext();

    ExpectFailurePage();
    EXPECT_TRUE(ContentOf(PackageFile("a.txt")));
    EXPECT_TRUE(ContentOf(PackageFile("b.txt"))) << "no entry is read after the failure";
    EXPECT_FALSE(ContentOf(Installed("b.txt")));
    ExpectOkEndsTheProgram();
}

TEST_P(InstallRunTest, ASourceThatCannotBeOpenedAbortsOrIsPassedOver) {
    struct Case {
        ModalResult answer;
        bool succeeds;
    };
    for (const auto& c : {Case{ModalResult::Abort, false}, Case{ModalResult::Ignore, true}}) {
        SCOPED_TRACE(plat::ToString(c.answer));
        // The package is written anew in each pass, since the pass answered with Ignore moves
        // next.txt out of it.
        WriteList("2", {"gone.exe,gone.exe,0,0", "next.txt,next.txt,0,0"});
        WritePackageFile("next.txt", "n");
        std::filesystem::remove(Installed("next.txt"));
        StartAtReadyPage();
        dialogs.Expect(MsgDlgType::Warning, R"(Error (2) Could Not Open File: P:\gone.exe)",
                       c.answer);

        ClickNext();

        if (c.succeeds) {
            ExpectSuccessPage();
            EXPECT_EQ(ContentOf(Installed("next.txt")), "n");
        } else {
            ExpectFailurePage();
            EXPECT_TRUE(ContentOf(PackageFile("next.txt")));
        }
        // The installer of this pass must be gone before the next pass starts another.
        program.reset();
    }
}

TEST_P(InstallRunTest, AFullDiskFailsTheRunAndKeepsTheSource) {
    // 64k is 65536 bytes and the file is 20 x 20480 = 409600, so the disk fills after some blocks
    // were written. The partial file stays on the destination, and the source is not touched.
    ScopedTmpfs small(root / "t", "64k");
    if (!small.Failure().empty())
        GTEST_SKIP() << small.Failure();
    fs::ScopedDriveMap withT("C=" + cDrive.string() + ";P=" + package.string() +
                             ";T=" + (root / "t").string() + ";Z=/");
    WriteList("1", {"big.bin,big.bin,0,3T:\\"});
    WritePackageFile("big.bin", Blocks(20));
    StartAtReadyPage();
    dialogs.Expect(MsgDlgType::Warning,
                   R"(Error (112) Destination Full, Could Not Write: T:\big.bin)", ModalResult::Ok);

    ClickNext();

    ExpectFailurePage();
    EXPECT_EQ(ContentOf(PackageFile("big.bin")), Blocks(20));
    auto partial = ContentOf(root / "t" / "big.bin");
    ASSERT_TRUE(partial);
    EXPECT_GT(partial->size(), 0u);
    EXPECT_LT(partial->size(), Blocks(20).size());
}

TEST_P(InstallRunTest, CancelInTheProgressWindowStopsAfterOneMoreBlock) {
    WriteList("2", {"big.bin,big.bin,0,0", "later.txt,later.txt,0,0"});
    WritePackageFile("big.bin", Blocks(8));
    WritePackageFile("later.txt", "l");
    StartAtReadyPage();
    // Served by the first pass of the message pump, inside the copy of big.bin.
    QMetaObject::invokeMethod(Progress().Button1, &QPushButton::click, Qt::QueuedConnection);

    ClickNext();

    ExpectFailurePage();
    EXPECT_EQ(ContentOf(Installed("big.bin")), Blocks(1));
    EXPECT_EQ(ContentOf(PackageFile("big.bin")), Blocks(8));
    ExpectAFileOfItsOwn(PackageFile("big.bin"));
    EXPECT_FALSE(ContentOf(Installed("later.txt")));
}

// A shortcut step that fails stops the run before the entry's deletion step: the source
// stays, and the installed file is a copy of its own, with the source's attributes.
TEST_P(InstallRunTest, AFailedShortcutStepKeepsTheSourceAndACopyOfIt) {
    std::filesystem::create_directories(OnC("WINDOWS"));
    // A plain file takes the name of the menu folder, so the shortcut's folder cannot be made.
    testing_support::WriteFile(OnC("WINDOWS/Start Menu"), "not a folder");
    WriteList("2", {"tool.exe,Tool.exe,1,0", "later.txt,later.txt,0,0"});
    WritePackageFile("tool.exe", Blocks(3));
    WritePackageFile("later.txt", "l");
    ASSERT_TRUE(fs::SetFileAttributes(R"(P:\tool.exe)", fs::FILE_ATTRIBUTE_HIDDEN));
    // Taken after the attribute is set, so the later comparison shows that the run itself left the
    // source's permissions alone.
    const auto sourceMode = std::filesystem::status(PackageFile("tool.exe")).permissions();
    StartAtReadyPage();
    dialogs.ExpectContaining(MsgDlgType::Warning, "With Dir: ", ModalResult::Ok);

    ClickNext();

    ExpectFailurePage();
    // Three steps and one for the shortcut: the count is that of a complete entry although the
    // source was not deleted, and later.txt adds nothing to it.
    EXPECT_EQ(Progress().StepsTaken(), 4);
    EXPECT_EQ(ContentOf(PackageFile("tool.exe")), Blocks(3));
    EXPECT_EQ(ContentOf(Installed("Tool.exe")), Blocks(3));
    ExpectAFileOfItsOwn(PackageFile("tool.exe"));
    ExpectAFileOfItsOwn(Installed("Tool.exe"));
    EXPECT_EQ(std::filesystem::status(PackageFile("tool.exe")).permissions(), sourceMode);
    EXPECT_EQ(fs::GetFileAttributes(R"(P:\tool.exe)"), fs::FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(fs::GetFileAttributes(R"(C:\Program Files\Dravo\Tool\Tool.exe)"),
              fs::FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(ContentOf(Installed("later.txt")));
}

TEST_P(InstallRunTest, NextClickedWhileCopyingStartsNoSecondRun) {
    WriteList("1", {"big.bin,big.bin,0,0"});
    WritePackageFile("big.bin", Blocks(4));
    StartAtReadyPage();
    // The click waits in the event queue until the copy pumps messages, so it arrives in the
    // middle of the run that ClickNext starts.
    QMetaObject::invokeMethod(Wizard().Button2, &QPushButton::click, Qt::QueuedConnection);

    ClickNext(); // a second run would find the source gone and say so

    ExpectSuccessPage();
    EXPECT_EQ(State().PageIndex, 3);
    EXPECT_EQ(ContentOf(Installed("big.bin")), Blocks(4));
}

TEST_P(InstallRunTest, AListEndingAfterItsCountLineSucceedsWithNothingCopied) {
    // The maximum is four times the count: 3 gives 12, and the hexadecimal +$10 is 16 and gives
    // 64. Zero and negative counts give 8, and $7FFFFFFF, whose product would overflow, stops at
    // INT32_MAX.
    const std::pair<const char*, int> counts[] = {
        {"3", 12}, {"0", 8}, {"-4", 8}, {"-$1", 8}, {"+$10", 64}, {"$7FFFFFFF", INT32_MAX},
    };
    for (const auto& [count, maximum] : counts) {
        SCOPED_TRACE(count);
        WriteList(count, {});
        StartAtReadyPage();

        ClickNext();

        ExpectSuccessPage();
        EXPECT_EQ(Progress().ProgressBar1->maximum(), maximum);
        EXPECT_EQ(Progress().StepsTaken(), 0);
        program.reset();
    }
}

// The trailing space makes the count invalid, and the message quotes the line so that the space
// can be seen. No entry is processed.
TEST_P(InstallRunTest, ABadCountLineShowsItsErrorThenTheFailurePage) {
    WriteList("5 ", {"a.txt,a.txt,0,0"});
    WritePackageFile("a.txt", "a");
    StartAtReadyPage();
    dialogs.Expect(MsgDlgType::Error, "'5 ' is not a valid integer value", ModalResult::Ok);

    ClickNext();

    ExpectFailurePage();
    EXPECT_TRUE(ContentOf(PackageFile("a.txt")));
    ExpectOkEndsTheProgram();
}

TEST_P(InstallRunTest, AnInvalidEntryIsNamedAndSkipped) {
    // The first entry's destination field is empty. Unlike a bad count, a bad entry costs only
    // itself, and the run goes on to b.txt.
    WriteList("2", {"a.txt,a.txt,0,", "b.txt,b.txt,0,0"});
    WritePackageFile("a.txt", "a");
    WritePackageFile("b.txt", "b");
    StartAtReadyPage();
    dialogs.Expect(MsgDlgType::Warning, "Invalid Line In Setup.Lst File, Skipped: a.txt,a.txt,0,",
                   ModalResult::Ok);

    ClickNext();

    ExpectSuccessPage();
    EXPECT_TRUE(ContentOf(PackageFile("a.txt")));
    EXPECT_EQ(ContentOf(Installed("b.txt")), "b");
}

// The wizard needs the list to reach the ready page, so it is removed only then. The run reads it
// again, and its loss ends the program at once, with no failure page.
TEST_P(InstallRunTest, ASetupListGoneBeforeTheRunEndsTheProgram) {
    WriteList("1", {"a.txt,a.txt,0,0"});
    StartAtReadyPage();
    std::filesystem::remove(PackageFile("Setup.lst"));
    dialogs.Expect(MsgDlgType::Warning, "Error Reading Setup.Lst File, Setup Aborted",
                   ModalResult::Ok);

    ClickNext();

    EXPECT_TRUE(plat::Application::Terminated());
    EXPECT_FALSE(program->Form1().isVisible());
}

std::string DiskName(const ::testing::TestParamInfo<PackageDisk>& disk) {
    return disk.param == PackageDisk::Shared ? "PackageOnOneDisk" : "PackageOnItsOwnDisk";
}

// The empty prefix leaves the suite's name as it is, and DiskName supplies the ending, as in
// InstallRunTest.AnInvalidEntryIsNamedAndSkipped/PackageOnOneDisk. Such endings may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, InstallRunTest,
                         ::testing::Values(PackageDisk::Shared, PackageDisk::OwnTmpfs), DiskName);

} // namespace
} // namespace setup_test
