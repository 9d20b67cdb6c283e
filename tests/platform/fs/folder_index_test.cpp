// Case-insensitive matching of names that are not there yet, which goes through a folder's
// index: changes made after the folder was indexed, by anyone, must be seen.
#include "platform/fs/drives.h"
#include "platform/fs/folder_index.h"
#include "platform/fs/path_lookup.h"
#include "tests/platform/fs/drive_fixture.h"
#include "tests/platform/fs/fault_makers.h"

#include <functional>

namespace {

using fs_testing::MappedDrives;
namespace fs = std::filesystem;

std::string HostOf(const std::string& winPath) {
    return plat::fs::ResolveWinPath(winPath).host;
}

TEST_F(MappedDrives, ChangesAfterIndexingAreSeen) {
    fs::create_directories(C("Dir"));
    ASSERT_EQ(HostOf("C:\\dir\\new.txt"), C("Dir/new.txt").string()) << "indexes Dir";
    struct Step {
        const char* change;
        std::function<void()> make;
        const char* query;
        const char* expected; // below C:
    };
    const Step steps[] = {
        {"created", [&] { testing_support::WriteFile(C("Dir/New.txt"), "1"); }, "C:\\dir\\NEW.TXT",
         "Dir/New.txt"},
        {"a lower case added", [&] { testing_support::WriteFile(C("Dir/NEW.TXT"), "2"); },
         "C:\\dir\\nEw.txt", "Dir/NEW.TXT"},
        {"the lower one removed", [&] { fs::remove(C("Dir/NEW.TXT")); }, "C:\\dir\\new.TXT",
         "Dir/New.txt"},
        {"renamed away", [&] { fs::rename(C("Dir/New.txt"), C("Dir/Other.txt")); },
         "C:\\dir\\new.txt", "Dir/new.txt"},
        {"renamed to", [] {}, "C:\\DIR\\other.TXT", "Dir/Other.txt"},
        {"folder replaced",
         [&] {
             fs::remove_all(C("Dir"));
             fs::create_directories(C("Dir"));
             testing_support::WriteFile(C("Dir/Fresh.txt"), "3");
         },
         "C:\\dir\\FRESH.txt", "Dir/Fresh.txt"},
        {"subfolder made", [&] { fs::create_directories(C("Dir/Sub")); }, "C:\\dir\\sub\\x",
         "Dir/Sub/x"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        EXPECT_EQ(HostOf(step.query), C(step.expected).string());
    }
}

// The whole-file writer looks for the hidden new files of one name: an indexed folder answers
// with what is there now, whoever made or removed it since, in the name's exact case.
TEST_F(MappedDrives, HiddenNamesAreAnsweredAsTheFolderIsNow) {
    fs::create_directories(C("Dir"));
    testing_support::WriteFile(C("Dir/.a.txt.1-1"), "old");
    ASSERT_EQ(HostOf("C:\\dir\\new.txt"), C("Dir/new.txt").string()) << "indexes Dir";
    testing_support::WriteFile(C("Dir/.a.txt.2-1"), "made since");
    testing_support::WriteFile(C("Dir/.A.TXT.3-1"), "another case");
    testing_support::WriteFile(C("Dir/a.txt.4-1"), "not hidden");
    fs::remove(C("Dir/.a.txt.1-1"));
    using Names = std::vector<std::string>;
    EXPECT_EQ(plat::fs::HiddenNamesInFolder(C("Dir").string(), ".a.txt."), Names{".a.txt.2-1"});
    EXPECT_EQ(plat::fs::HiddenNamesInFolder(C("Gone").string(), ".a.txt."), std::nullopt);
}

TEST_F(MappedDrives, AFileSystemMountedOverAnIndexedFolderHasItsOwnNames) {
    testing_support::WriteFile(D("Under.txt"), "x");
    ASSERT_EQ(HostOf("D:\\mounted.txt"), D("mounted.txt").string());
    {
        fs_testing::TmpfsMount over(D(), 64 * 1024);
        if (!over.Mounted())
            GTEST_SKIP() << over.WhyNot();
        testing_support::WriteFile(D("Mounted.txt"), "x");
        EXPECT_EQ(HostOf("D:\\mounted.txt"), D("Mounted.txt").string());
        EXPECT_EQ(HostOf("D:\\under.txt"), D("under.txt").string());
    }
    EXPECT_EQ(HostOf("D:\\mounted.txt"), D("mounted.txt").string());
    EXPECT_EQ(HostOf("D:\\under.txt"), D("Under.txt").string());
}

// /proc gives no change notices; its folders are read each time.
TEST_F(MappedDrives, FoldersThatCannotBeIndexedAreReadEachTime) {
    plat::fs::ScopedDriveMap root("Z=/");
    EXPECT_EQ(HostOf("Z:\\PROC\\Self\\STATUS"), "/proc/self/status");
    EXPECT_EQ(plat::fs::MatchInFolder("/proc/self", "Missing"), "Missing");
}

TEST_F(MappedDrives, ManyIndexedFoldersStayCurrent) {
    const int kFolders = 100;
    for (int i = 0; i < kFolders; ++i) {
        fs::create_directories(C("d" + std::to_string(i)));
        ASSERT_EQ(HostOf("C:\\d" + std::to_string(i) + "\\x"),
                  C("d" + std::to_string(i) + "/x").string());
    }
    // Backwards: the folders used last are still indexed, the first ones were dropped.
    for (int i = kFolders - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        testing_support::WriteFile(C("d" + std::to_string(i) + "/X"), "x");
        EXPECT_EQ(HostOf("C:\\d" + std::to_string(i) + "\\x"),
                  C("d" + std::to_string(i) + "/X").string());
    }
}

// A folder's path is registered once; when the path comes to lead to another folder (the
// indexed one renamed away, another made in its place) the names are those of the folder
// that is there now.
TEST_F(MappedDrives, APathThatLeadsToAnotherFolderGivesThatFoldersNames) {
    fs::create_directories(C("Top/Dir"));
    ASSERT_EQ(HostOf("C:\\top\\dir\\new.txt"), C("Top/Dir/new.txt").string()) << "indexes Dir";
    fs::rename(C("Top"), C("Gone"));
    fs::create_directories(C("Top/Dir"));
    testing_support::WriteFile(C("Top/Dir/New.TXT"), "x");

    EXPECT_EQ(HostOf("C:\\top\\dir\\new.txt"), C("Top/Dir/New.TXT").string());
    const plat::fs::CreationPath created = plat::fs::ResolveForCreation("C:\\top\\dir\\new.txt");
    EXPECT_EQ(created.host, C("Top/Dir/New.TXT").string());
    EXPECT_FALSE(created.absent);
}

// A file about to be created: the name that stands for it, from the folder's index where it
// has one, and whether no name of any case was there.
TEST_F(MappedDrives, ANewFileFindsItsNameOrItsAbsence) {
    fs::create_directories(C("Dir"));
    testing_support::WriteFile(C("Dir/a.txt"), "lower");
    testing_support::WriteFile(C("Dir/A.txt"), "upper");
    testing_support::WriteFile(C("Dir/Only.txt"), "x");
    struct Case {
        const char* path;
        std::string host;
        bool absent;
    };
    const Case cases[] = {
        {"C:\\Dir\\a.txt", C("Dir/a.txt").string(), false},         // exact, though not lowest
        {"C:\\Dir\\A.TXT", C("Dir/A.txt").string(), false},         // the lowest of its case
        {"C:\\dir\\ONLY.txt", C("Dir/Only.txt").string(), false},   // the folder matched too
        {"C:\\DIR\\new.txt", C("Dir/new.txt").string(), true},      // nowhere, in any case
        {"C:\\NoDir\\new.txt", C("NoDir/new.txt").string(), false}, // its open tells
        {"C:\\Dir\\..\\Dir\\.\\new.txt", C("Dir/new.txt").string(), true},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.path) + (round ? " (indexed)" : ""));
            const plat::fs::CreationPath created = plat::fs::ResolveForCreation(c.path);
            EXPECT_EQ(created.error, 0u);
            EXPECT_EQ(created.host, c.host);
            EXPECT_EQ(created.absent, c.absent);
            EXPECT_EQ(HostOf(c.path), c.host) << "as the full resolution finds it";
        }
}

TEST_F(MappedDrives, AFolderThatCannotBeIndexedIsReadForANewFile) {
    plat::fs::ScopedDriveMap root("Z=/");
    const plat::fs::CreationPath status = plat::fs::ResolveForCreation("Z:\\proc\\self\\STATUS");
    EXPECT_EQ(status.host, "/proc/self/status");
    EXPECT_FALSE(status.absent);
    EXPECT_TRUE(plat::fs::ResolveForCreation("Z:\\proc\\self\\Missing").absent);
    EXPECT_EQ(plat::fs::ResolveForCreation("Z:\\proc\\self\\bad?").error, 123u);
    EXPECT_EQ(plat::fs::ResolveForCreation("Q:\\x").error, 3u);
}

} // namespace
