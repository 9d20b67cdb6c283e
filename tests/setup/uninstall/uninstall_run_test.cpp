// The removal of what a product's installs made, without windows: only what the record
// lists, only unchanged, never through links, and completed by a second run.
#include "platform/fs/folder_locks.h"
#include "setup/record/file_identity.h"
#include "setup/record/product_lock.h"
#include "setup/record/record_store.h"
#include "setup/uninstall/trusted_folders.h"
#include "setup/uninstall/uninstall_run.h"
#include "setup/uninstall/uninstall_status.h"
#include "tests/platform/fs/fault_makers.h"
#include "tests/setup/uninstall/installed_product.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace uninstall_test {
namespace {

namespace fs = std::filesystem;
using setup::uninstall::KeptReason;
using setup::uninstall::UninstallOutcome;
using End = UninstallOutcome::End;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr const char* kDir = "c/Program Files/Dravo/Tool";

// Cancels once it has been asked `after` times.
class CancellingProgress : public setup::uninstall::UninstallProgress {
public:
    explicit CancellingProgress(int after) : left_(after) {}
    void Begin(int steps) override { steps_ = steps; }
    void Step() override { ++taken_; }
    bool Cancelled() override { return left_-- <= 0; }
    int steps_ = 0;
    int taken_ = 0;

private:
    int left_;
};

class UninstallTest : public ::testing::Test {
protected:
    // Tool as an install makes it: its folder and a folder in it, two files, one in the
    // system folder, a shortcut in a Start Menu folder of its own, a menu entry, the
    // uninstall entry and the uninstaller.
    UninstallTest() {
        fs::create_directories(At("c/Program Files/Dravo"));
        fs::create_directories(At("c/WINDOWS/SYSTEM"));
        fs::create_directories(At("c/WINDOWS/Start Menu/Programs/Dravo"));
        tool.Folder(kDir);
        tool.Folder(std::string(kDir) + "/docs");
        tool.Folder("c/WINDOWS/Start Menu/Programs/Dravo/Tool");
        tool.File(std::string(kDir) + "/tool.exe", "program");
        tool.File(std::string(kDir) + "/docs/readme.txt", "read me");
        tool.File("c/WINDOWS/SYSTEM/shared.dll", "library", true);
        tool.Shortcut("c/WINDOWS/Start Menu/Programs/Dravo/Tool/tool.exe.lnk");
        tool.MenuEntry("data/applications/dravo-tool-tool.exe.desktop");
        tool.UninstallItems();
        tool.Save();
    }

    fs::path At(const std::string& relative) const { return root / relative; }
    std::string Path(const std::string& relative) const { return At(relative).string(); }

    UninstallOutcome Run() {
        setup::uninstall::UninstallProgress progress;
        return setup::uninstall::Uninstall("Tool", progress);
    }

    // Nothing the record lists is left, and no record either.
    void ExpectAllGone() {
        for (const auto& file : tool.record.files)
            EXPECT_FALSE(InstalledProduct::Exists(file.path)) << file.path;
        for (const auto& path : tool.record.folders)
            EXPECT_FALSE(InstalledProduct::Exists(path)) << path;
        for (const auto* list : {&tool.record.shortcuts, &tool.record.menuEntries})
            for (const auto& item : *list)
                EXPECT_FALSE(InstalledProduct::Exists(item.path)) << item.path;
        EXPECT_FALSE(InstalledProduct::Exists(tool.record.uninstallEntry.path));
        EXPECT_FALSE(InstalledProduct::Exists(setup::record::ProductFolder("Tool")));
    }

    testing_support::TempDir root;
    InstalledProduct tool{root};
};

TEST_F(UninstallTest, RemovesWhatTheRecordListsAndNothingElse) {
    WriteFile(At("c/Program Files/Dravo/other.txt"), "another product's");
    WriteFile(At("c/WINDOWS/SYSTEM/kernel.dll"), "the system's");
    WriteFile(At("data/applications/other.desktop"), "[Desktop Entry]\n");

    CancellingProgress progress(1000);
    const UninstallOutcome outcome = setup::uninstall::Uninstall("Tool", progress);

    EXPECT_EQ(outcome.end, End::Removed);
    EXPECT_TRUE(outcome.kept.empty());
    EXPECT_TRUE(outcome.failed.empty());
    ExpectAllGone();
    EXPECT_EQ(progress.steps_, 3 + 1 + 1 + 3 + 3);
    EXPECT_EQ(progress.taken_, progress.steps_);
    for (const char* kept :
         {"c/Program Files/Dravo/other.txt", "c/WINDOWS/SYSTEM/kernel.dll",
          "data/applications/other.desktop", "c/WINDOWS/Start Menu/Programs/Dravo"})
        EXPECT_TRUE(fs::exists(At(kept))) << kept;
}

TEST_F(UninstallTest, AChangedFileIsKeptAndNamedWithItsFolders) {
    const std::pair<const char*, std::string> changes[] = {
        {"the same size", "PROGRAM"},
        {"another size", "program, patched"},
    };
    for (const auto& [how, bytes] : changes) {
        SCOPED_TRACE(how);
        InstalledProduct again(root);
        again.record = tool.record;
        again.Save();
        fs::create_directories(At(std::string(kDir) + "/docs"));
        WriteFile(At(std::string(kDir) + "/tool.exe"), bytes);

        const UninstallOutcome outcome = Run();

        EXPECT_EQ(outcome.end, End::Removed);
        ASSERT_EQ(outcome.kept.size(), 2u);
        EXPECT_EQ(outcome.kept[0].reason, KeptReason::Changed);
        EXPECT_EQ(outcome.kept[0].path, Path(std::string(kDir) + "/tool.exe"));
        EXPECT_EQ(outcome.kept[1].reason, KeptReason::NotEmpty);
        EXPECT_EQ(outcome.kept[1].path, Path(kDir));
        EXPECT_EQ(ReadFile(At(std::string(kDir) + "/tool.exe")), bytes);
        EXPECT_FALSE(fs::exists(At(std::string(kDir) + "/docs")));
        EXPECT_FALSE(fs::exists(setup::record::RecordFile("Tool")));
    }
}

// A file moved by name is recorded by its identity, and no byte of it is read: it goes
// while it is the very file placed, its bytes unchanged; a file with another identity has
// no hash to be checked by, and is kept and named, whatever it holds.
TEST_F(UninstallTest, AFileRecordedByItsIdentityGoesOnlyWhileItIsThatFile) {
    const std::string program = Path(std::string(kDir) + "/tool.exe");
    const auto statOf = [&] {
        struct stat info {};
        EXPECT_EQ(::lstat(program.c_str(), &info), 0);
        return info;
    };
    struct Case {
        const char* what;
        bool sourceGone; // the identity taken once the source name was gone
        std::function<void()> change;
        bool removed;
    };
    const Case cases[] = {
        {"unchanged", true, [] {}, true},
        {"unchanged, its source name removed after its identity was taken", false,
         [&] { fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add); }, true},
        {"rewritten with the same size", true, [&] { WriteFile(program, "PROGRAM"); }, false},
        {"rewritten, its modification time set back", true,
         [&] {
             const struct stat before = statOf();
             WriteFile(program, "PROGRAM");
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, program.c_str(), times, 0), 0);
         },
         false},
        {"replaced by a copy of itself", true,
         [&] {
             fs::copy_file(program, program + ".new");
             fs::rename(program + ".new", program);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledProduct again(root);
        again.record = tool.record;
        fs::create_directories(At(std::string(kDir) + "/docs"));
        WriteFile(program, "program");
        again.record.files[0].hash = setup::record::IdentityOf(statOf(), c.sourceGone);
        again.Save();
        c.change();

        const UninstallOutcome outcome = Run();

        EXPECT_EQ(outcome.end, End::Removed);
        EXPECT_EQ(fs::exists(program), !c.removed);
        if (!c.removed) {
            ASSERT_EQ(outcome.kept.size(), 2u);
            EXPECT_EQ(outcome.kept[0].reason, KeptReason::Changed);
            EXPECT_EQ(outcome.kept[0].path, program);
            fs::remove(program);
        } else {
            EXPECT_TRUE(outcome.kept.empty());
        }
    }
}

TEST_F(UninstallTest, AFileTheRecordDoesNotListKeepsItsFolder) {
    WriteFile(At(std::string(kDir) + "/docs/my notes.txt"), "the user's");

    const UninstallOutcome outcome = Run();

    EXPECT_EQ(outcome.end, End::Removed);
    ASSERT_EQ(outcome.kept.size(), 2u);
    EXPECT_EQ(outcome.kept[0].reason, KeptReason::NotEmpty);
    EXPECT_EQ(outcome.kept[0].path, Path(std::string(kDir) + "/docs"));
    EXPECT_EQ(outcome.kept[1].path, Path(kDir));
    EXPECT_EQ(ReadFile(At(std::string(kDir) + "/docs/my notes.txt")), "the user's");
    EXPECT_FALSE(fs::exists(At(std::string(kDir) + "/docs/readme.txt")));
}

// What a name of the record now holds instead: a link to a copy elsewhere, a link to
// nothing, a folder, a FIFO. None is followed, opened or removed.
TEST_F(UninstallTest, AFileReplacedByALinkOrAnotherKindIsKept) {
    fs::create_directories(At("elsewhere"));
    WriteFile(At("elsewhere/tool.exe"), "program");
    WriteFile(At("elsewhere/entry.desktop"), "[Desktop Entry]\n");
    const std::string exe = Path(std::string(kDir) + "/tool.exe");
    const std::string readme = Path(std::string(kDir) + "/docs/readme.txt");
    const std::string entry = tool.record.menuEntries[0].path;
    const std::string shortcut = tool.record.shortcuts[0].path;
    fs::remove(exe);
    fs::create_symlink(At("elsewhere/tool.exe"), exe);
    fs::remove(entry);
    fs::create_symlink(At("elsewhere/entry.desktop"), entry);
    fs::remove(readme);
    ASSERT_EQ(::mkfifo(readme.c_str(), 0600), 0);
    fs::remove(shortcut);
    fs::create_directory(shortcut);

    const UninstallOutcome outcome = Run();

    EXPECT_EQ(outcome.end, End::Removed);
    std::vector<std::pair<KeptReason, std::string>> kept;
    for (const auto& item : outcome.kept)
        kept.emplace_back(item.reason, item.path);
    EXPECT_EQ(kept, (std::vector<std::pair<KeptReason, std::string>>{
                        {KeptReason::NotAFile, exe},
                        {KeptReason::NotAFile, readme},
                        {KeptReason::NotAFile, shortcut},
                        {KeptReason::NotAFile, entry},
                        {KeptReason::NotEmpty, Path("c/WINDOWS/Start Menu/Programs/Dravo/Tool")},
                        {KeptReason::NotEmpty, Path(std::string(kDir) + "/docs")},
                        {KeptReason::NotEmpty, Path(kDir)},
                    }));
    EXPECT_EQ(ReadFile(At("elsewhere/tool.exe")), "program");
    EXPECT_EQ(ReadFile(At("elsewhere/entry.desktop")), "[Desktop Entry]\n");
    EXPECT_TRUE(fs::is_symlink(exe));
    EXPECT_TRUE(fs::is_symlink(entry));
}

// The product's folder moved away and a link to it put in its place: the files there are
// the very ones installed, and still none of them is touched.
TEST_F(UninstallTest, AFolderReplacedByALinkIsNotEntered) {
    for (const char* replaced : {kDir, "c/Program Files/Dravo/Tool/docs"}) {
        SCOPED_TRACE(replaced);
        InstalledProduct again(root);
        again.record = tool.record;
        again.Save();
        fs::remove_all(At("moved"));
        fs::rename(At(replaced), At("moved"));
        fs::create_directory_symlink(At("moved"), At(replaced));

        const UninstallOutcome outcome = Run();

        EXPECT_EQ(outcome.end, End::Removed);
        ASSERT_FALSE(outcome.kept.empty());
        EXPECT_EQ(outcome.kept[0].reason, KeptReason::ThroughLink);
        EXPECT_TRUE(fs::is_symlink(At(replaced)));
        EXPECT_TRUE(fs::exists(At("moved/readme.txt")) || fs::exists(At("moved/docs/readme.txt")));
        fs::remove(At(replaced));
        fs::rename(At("moved"), At(replaced));
        // Put back what this round removed, for the next.
        for (const auto& folder : tool.record.folders)
            fs::create_directories(folder);
    }
}

// Links above the folders the record names are the disk's own layout and are followed.
TEST_F(UninstallTest, ALinkAboveTheRecordsFoldersIsFollowed) {
    fs::create_directory_symlink(At("c"), At("drive"));
    const plat::fs::ScopedDriveMap drives("C=" + Path("drive"));
    for (auto& path : tool.record.folders)
        path.replace(0, Path("c").size(), Path("drive"));
    for (auto* list : {&tool.record.files, &tool.record.shortcuts})
        for (auto& item : *list)
            item.path.replace(0, Path("c").size(), Path("drive"));
    tool.Save();

    const UninstallOutcome outcome = Run();

    EXPECT_EQ(outcome.end, End::Removed);
    EXPECT_TRUE(outcome.kept.empty());
    EXPECT_FALSE(fs::exists(At(std::string(kDir))));
}

// Whatever folder it went into: the system folder, or a folder both products install into.
TEST_F(UninstallTest, ASharedFileGoesWithTheLastProductThatListsIt) {
    InstalledProduct other(root, "Other");
    other.File("c/WINDOWS/SYSTEM/shared.dll", "library", true);
    other.File(std::string(kDir) + "/tool.exe", "program");
    other.File("c/Other/other.exe", "other");
    other.Save();

    const UninstallOutcome first = Run();
    EXPECT_EQ(first.end, End::Removed);
    EXPECT_EQ(first.kept.size(), 1u) << "the folder that holds the other product's file";
    EXPECT_TRUE(fs::exists(At("c/WINDOWS/SYSTEM/shared.dll")));
    EXPECT_EQ(ReadFile(At(std::string(kDir) + "/tool.exe")), "program");

    setup::uninstall::UninstallProgress progress;
    const UninstallOutcome second = setup::uninstall::Uninstall("Other", progress);
    EXPECT_EQ(second.end, End::Removed);
    EXPECT_TRUE(second.kept.empty());
    EXPECT_FALSE(fs::exists(At("c/WINDOWS/SYSTEM/shared.dll")));
    EXPECT_FALSE(fs::exists(At(std::string(kDir) + "/tool.exe")));
    EXPECT_FALSE(fs::exists(At("c/Other/other.exe")));
}

// A record that lists the user's own files as shortcuts, menu entries and the uninstaller,
// each with its true size and hash: none of them lies where an install writes its kind, so
// each is kept and named.
TEST_F(UninstallTest, AWrittenItemOutsideItsPlaceIsKept) {
    InstalledProduct user(root, "Scratch");
    user.File("home/u/thesis.tex", "chapter one");
    user.File("home/u/.local/share/applications/editor.desktop", "[Desktop Entry]\n");
    user.File("c/WINDOWS/Start Menu/Programs/Dravo/notes.txt", "not a shortcut");
    user.File("data/dravo-setup/products/Other/setup", "another product's uninstaller");
    tool.record.shortcuts = {user.record.files[0], user.record.files[2]};
    tool.record.menuEntries = {user.record.files[1]};
    tool.record.uninstallEntry = user.record.files[0];
    tool.record.uninstaller = user.record.files[3].path;
    tool.Save();

    const UninstallOutcome outcome = Run();

    EXPECT_EQ(outcome.end, End::Removed);
    std::vector<std::string> outOfPlace;
    for (const auto& item : outcome.kept)
        if (item.reason == KeptReason::OutOfPlace)
            outOfPlace.push_back(item.path);
    EXPECT_EQ(outOfPlace,
              (std::vector<std::string>{user.record.files[0].path, user.record.files[2].path,
                                        user.record.files[1].path, user.record.files[0].path,
                                        user.record.files[3].path}));
    for (const auto& file : user.record.files)
        EXPECT_TRUE(fs::exists(file.path)) << file.path;
}

// A menu editor changes entries in place; a shortcut may be rewritten by hand. Each is kept
// and named as changed, the rest of the product goes.
TEST_F(UninstallTest, AChangedShortcutOrEntryIsKeptAndNamed) {
    WriteFile(tool.record.menuEntries[0].path, "[Desktop Entry]\nNoDisplay=true\n");
    WriteFile(tool.record.uninstallEntry.path, "[Desktop Entry]\nName=Uninstall!\n");
    WriteFile(tool.record.shortcuts[0].path, "L\1\0\0");

    const UninstallOutcome outcome = Run();

    EXPECT_EQ(outcome.end, End::Removed);
    std::vector<std::pair<KeptReason, std::string>> kept;
    for (const auto& item : outcome.kept)
        kept.emplace_back(item.reason, item.path);
    EXPECT_EQ(kept, (std::vector<std::pair<KeptReason, std::string>>{
                        {KeptReason::Changed, tool.record.shortcuts[0].path},
                        {KeptReason::Changed, tool.record.menuEntries[0].path},
                        {KeptReason::NotEmpty, Path("c/WINDOWS/Start Menu/Programs/Dravo/Tool")},
                        {KeptReason::Changed, tool.record.uninstallEntry.path},
                    }));
    EXPECT_FALSE(fs::exists(At(kDir)));
    EXPECT_FALSE(fs::exists(setup::record::RecordFile("Tool")));
}

// A record is a list of files to remove: one that someone else could have written, or that
// is reached through a link, is not used, and nothing is removed.
TEST_F(UninstallTest, ARecordOthersCouldWriteIsRefused) {
    const std::string folder = setup::record::ProductFolder("Tool");
    const std::string file = setup::record::RecordFile("Tool");
    const std::string products = setup::record::ProductsFolder();
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"a record others may write", [&] { fs::permissions(file, fs::perms(0646)); },
         [&] {
             fs::permissions(file, fs::perms(0600));
         }},
        {"a folder of records its group may write",
         [&] { fs::permissions(folder, fs::perms(0770)); },
         [&] {
             fs::permissions(folder, fs::perms(0700));
         }},
        {"a record that is a link",
         [&] {
             fs::rename(file, Path("record elsewhere"));
             fs::create_symlink(Path("record elsewhere"), file);
         },
         [&] {
             fs::remove(file);
             fs::rename(Path("record elsewhere"), file);
         }},
        {"a folder of products that is a link",
         [&] {
             fs::rename(products, Path("products elsewhere"));
             fs::create_directory_symlink(Path("products elsewhere"), products);
         },
         [&] {
             fs::remove(products);
             fs::rename(Path("products elsewhere"), products);
         }},
        {"a record of another user", [&] { ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0); },
         [&] {
             ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "a record of another user" && ::geteuid() != 0) {
            std::cout << "[  SKIPPED ] a record of another user: giving a file away needs root\n";
            continue;
        }
        c.make();
        const UninstallOutcome refused = Run();
        EXPECT_EQ(refused.end, End::Unreadable);
        EXPECT_EQ(refused.error, 5u);
        EXPECT_FALSE(refused.problem.empty());
        EXPECT_TRUE(fs::exists(At(std::string(kDir) + "/tool.exe")));
        EXPECT_TRUE(fs::exists(tool.record.uninstallEntry.path));
        c.undo();
    }
    EXPECT_EQ(Run().end, End::Removed);
    ExpectAllGone();
}

// A disk not mounted: the folder above the destination, which the install did not make, is
// missing. Nothing is removed, the record stays and names it; with the disk back the
// uninstall goes through. A folder the install made that is missing is passed over.
TEST_F(UninstallTest, AMissingFolderTheInstallDidNotMakeKeepsTheRecord) {
    fs::rename(At("c/Program Files"), At("unmounted"));

    const UninstallOutcome missing = Run();

    EXPECT_EQ(missing.end, End::FolderMissing);
    EXPECT_EQ(missing.path, Path("c/Program Files"));
    EXPECT_EQ(setup::uninstall::StatusOf(missing), setup::uninstall::kNotRemoved);
    EXPECT_TRUE(fs::exists(setup::record::RecordFile("Tool")));
    EXPECT_TRUE(fs::exists(tool.record.shortcuts[0].path));
    EXPECT_TRUE(fs::exists(tool.record.uninstaller));

    fs::rename(At("unmounted"), At("c/Program Files"));
    fs::remove_all(At(std::string(kDir) + "/docs"));
    EXPECT_EQ(Run().end, End::Removed);
    ExpectAllGone();
}

TEST_F(UninstallTest, WhatIsGoneAlreadyIsSkipped) {
    fs::remove_all(At(kDir));
    fs::remove(tool.record.menuEntries[0].path);
    fs::remove(tool.record.uninstaller);

    const UninstallOutcome outcome = Run();

    EXPECT_EQ(outcome.end, End::Removed);
    EXPECT_TRUE(outcome.kept.empty());
    EXPECT_TRUE(outcome.failed.empty());
    ExpectAllGone();
}

TEST_F(UninstallTest, ACancelledRemovalKeepsTheRecordAndASecondRunCompletesIt) {
    // Cancelled before the fourth item: two files and the shared one are gone.
    CancellingProgress progress(3);
    const UninstallOutcome cancelled = setup::uninstall::Uninstall("Tool", progress);

    EXPECT_EQ(cancelled.end, End::Cancelled);
    EXPECT_FALSE(fs::exists(At(std::string(kDir) + "/tool.exe")));
    EXPECT_TRUE(fs::exists(tool.record.shortcuts[0].path));
    EXPECT_TRUE(fs::exists(tool.record.uninstallEntry.path));
    EXPECT_TRUE(fs::exists(tool.record.uninstaller));
    EXPECT_TRUE(fs::exists(setup::record::RecordFile("Tool")));

    EXPECT_EQ(Run().end, End::Removed);
    ExpectAllGone();
}

TEST_F(UninstallTest, AFileThatCannotBeRemovedFailsAndKeepsTheRecord) {
    {
        fs_testing::ImmutableFlag stuck(At(std::string(kDir) + "/docs"));
        if (!stuck.Set())
            GTEST_SKIP() << stuck.WhyNot();

        const UninstallOutcome failed = Run();

        EXPECT_EQ(failed.end, End::Failed);
        // The file in it, and the folder itself, which the flag keeps as it is.
        ASSERT_EQ(failed.failed.size(), 2u);
        EXPECT_EQ(failed.failed[0].error, 5u);
        EXPECT_EQ(failed.failed[0].path, Path(std::string(kDir) + "/docs/readme.txt"));
        EXPECT_EQ(failed.failed[1].error, 5u);
        EXPECT_EQ(failed.failed[1].path, Path(std::string(kDir) + "/docs"));
        EXPECT_FALSE(fs::exists(At(std::string(kDir) + "/tool.exe")));
        EXPECT_TRUE(fs::exists(tool.record.uninstallEntry.path));
        EXPECT_TRUE(fs::exists(tool.record.uninstaller));
        EXPECT_TRUE(fs::exists(setup::record::RecordFile("Tool")));
    }
    EXPECT_EQ(Run().end, End::Removed);
    ExpectAllGone();
}

// A damaged or forged record may name anything: a path that steps out by ".." or is not
// absolute is left alone.
TEST_F(UninstallTest, APathThatIsNotPlainIsLeftAlone) {
    WriteFile(At("victim.txt"), "program");
    tool.record.files.push_back(tool.record.files[0]);
    tool.record.files.back().path = Path(std::string(kDir) + "/../../../../victim.txt");
    tool.record.folders.push_back("relative/folder");
    tool.Save();

    const UninstallOutcome outcome = Run();

    EXPECT_EQ(outcome.end, End::Removed);
    EXPECT_EQ(ReadFile(At("victim.txt")), "program");
    ASSERT_EQ(outcome.kept.size(), 2u);
    EXPECT_EQ(outcome.kept[0].reason, KeptReason::NotAPlainPath);
    EXPECT_EQ(outcome.kept[1].reason, KeptReason::NotAPlainPath);
}

TEST_F(UninstallTest, NoRecordADamagedOneAndARunningInstallRefuseAtOnce) {
    setup::uninstall::UninstallProgress progress;
    EXPECT_EQ(setup::uninstall::Uninstall("Velto", progress).end, End::NotInstalled);

    {
        plat::fs::FolderLocks install;
        ASSERT_EQ(setup::record::LockProduct(install, "Tool"), 0u);
        const UninstallOutcome busy = Run();
        EXPECT_EQ(busy.end, End::Busy);
        EXPECT_EQ(busy.path, setup::record::ProductLockFolder("Tool"));
        EXPECT_TRUE(fs::exists(At(std::string(kDir) + "/tool.exe")));
    }

    WriteFile(setup::record::RecordFile("Tool"), "setup-install-record 1\nproduct Tool\nbad\n");
    const UninstallOutcome damaged = Run();
    EXPECT_EQ(damaged.end, End::Unreadable);
    EXPECT_EQ(damaged.error, 13u);
    EXPECT_EQ(damaged.path, setup::record::RecordFile("Tool"));
    EXPECT_FALSE(damaged.problem.empty());
    EXPECT_TRUE(fs::exists(At(std::string(kDir) + "/tool.exe")));
}

// An install that holds the product and has not written its record yet is told as running,
// before the record is looked for. What a run killed between removing the record and its
// folder leaves is no product, and a folder the next run takes.
TEST_F(UninstallTest, AnInstallNotYetRecordedIsBusyAndAnEmptyFolderOfRecordsGoes) {
    fs::remove(tool.record.uninstaller);
    fs::remove(setup::record::RecordFile("Tool"));
    {
        plat::fs::FolderLocks install;
        ASSERT_EQ(setup::record::LockProduct(install, "Tool"), 0u);
        EXPECT_EQ(Run().end, End::Busy);
        EXPECT_EQ(setup::uninstall::RecordRefusal("Tool")->end, End::Busy);
        EXPECT_TRUE(fs::exists(setup::record::ProductFolder("Tool")));
    }
    EXPECT_EQ(Run().end, End::NotInstalled);
    EXPECT_FALSE(fs::exists(setup::record::ProductFolder("Tool")));
    EXPECT_TRUE(fs::exists(At(std::string(kDir) + "/tool.exe"))) << "no record, nothing removed";
}

TEST(TrustedFolders, LinksAreFollowedOnlyAboveTheOutermostNamedFolder) {
    setup::record::InstallRecord record;
    record.folders = {"/c/Program Files/Dravo", "/c/Program Files/Dravo/Tool"};
    record.files = {{"/c/Program Files/Dravo/Tool/bin/tool.exe", 1, "h", false},
                    {"/c/WINDOWS/SYSTEM/x.dll", 1, "h", true}};
    record.menuEntries = {{"/home/u/.local/share/applications/e.desktop", 1, "h", false}};
    const auto named = setup::uninstall::NamedFolders(record);
    const std::pair<const char*, const char*> cases[] = {
        {"/c/Program Files/Dravo/Tool/bin/tool.exe", "/c/Program Files"},
        {"/c/Program Files/Dravo/Tool", "/c/Program Files"},
        {"/c/Program Files/Dravo", "/c/Program Files"},
        {"/c/WINDOWS/SYSTEM/x.dll", "/c/WINDOWS"},
        {"/home/u/.local/share/applications/e.desktop", "/home/u/.local/share"},
        {"/elsewhere/file", "/elsewhere"},
    };
    for (const auto& [path, trusted] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(setup::uninstall::TrustedFolderOf(path, named), trusted);
    }
}

} // namespace
} // namespace uninstall_test
