// Walking down to a folder without following links below a trusted folder, and looking at
// names without following them.
#include "platform/fs/error_codes.h"
#include "platform/fs/folder_walk.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
namespace pf = plat::fs;
using pf::EntryKind;
using pf::WalkEnd;

// Each test builds its own tree: real folders trusted/a/b, and elsewhere/b/file outside the
// trusted folder as a target for links that lead away. A test may therefore delete or replace
// parts of the tree without affecting the next one.
class FolderWalkTest : public ::testing::Test {
protected:
    FolderWalkTest() {
        fs::create_directories(root / "trusted/a/b");
        fs::create_directories(root / "elsewhere/b");
        testing_support::WriteFile(root / "elsewhere/b/file", "not ours");
    }
    std::string At(const std::string& relative) const { return (root / relative).string(); }

    // Members are initialised before the constructor's body runs, so the root is there when the
    // tree is made, although it is declared last.
    testing_support::TempDir root;
};

TEST_F(FolderWalkTest, OpensTheFolderAndSeesWhatIsInIt) {
    testing_support::WriteFile(root / "trusted/a/b/file", "ours");
    const pf::FolderWalk walk = pf::OpenFolderBelow(At("trusted"), At("trusted/a/b"));
    ASSERT_EQ(walk.end, WalkEnd::Opened);
    EXPECT_EQ(pf::LookAt(walk.folder.Fd(), "file").kind, EntryKind::RegularFile);
    // The trusted folder may itself be the one asked for; no name is left to walk then.
    EXPECT_EQ(pf::OpenFolderBelow(At("trusted"), At("trusted")).end, WalkEnd::Opened);
    // With "/" as the trusted folder every name on the way down is checked, so this passes only
    // where the temporary folder's own path contains no links.
    EXPECT_EQ(pf::OpenFolderBelow("/", At("trusted/a")).end, WalkEnd::Opened);
}

// The trusted folder itself is the system's to resolve: a link to it, or above it, is
// followed, as the user's own layout of the disk.
TEST_F(FolderWalkTest, LinksUpToTheTrustedFolderAreFollowed) {
    // The alias stands for the trusted folder itself, while a and b below it are real folders, so
    // no link is met after the trusted part of the path.
    fs::create_directory_symlink(root / "trusted", root / "alias");
    EXPECT_EQ(pf::OpenFolderBelow(At("alias"), At("alias/a/b")).end, WalkEnd::Opened);
}

TEST_F(FolderWalkTest, ALinkBelowTheTrustedFolderIsNotEntered) {
    // The fixture's real folder has to go first, since a link cannot be made under a name that is
    // taken.
    fs::remove_all(root / "trusted/a");
    fs::create_directory_symlink(root / "elsewhere", root / "trusted/a");
    fs::create_directories(root / "trusted/x");
    fs::create_directory_symlink(root / "elsewhere/b", root / "trusted/x/b");
    fs::create_directory_symlink(root / "nothing", root / "trusted/dangling");

    // The link stands in the middle of the path, at its end, one level deeper, and with no target.
    // The first three lead to folders that exist, so a walk that followed them would end as
    // Opened; the dangling one must be told as a link and not as Missing.
    for (const char* folder : {"trusted/a/b", "trusted/a", "trusted/x/b", "trusted/dangling"}) {
        SCOPED_TRACE(folder);
        const pf::FolderWalk walk = pf::OpenFolderBelow(At("trusted"), At(folder));
        EXPECT_EQ(walk.end, WalkEnd::ThroughLink);
        // A walk that did not arrive hands out no descriptor, so a caller cannot go on to work in
        // the wrong folder.
        EXPECT_EQ(walk.folder.Fd(), -1);
    }
}

TEST_F(FolderWalkTest, MissingFoldersAndFilesOnTheWayAreTold) {
    testing_support::WriteFile(root / "trusted/a/file", "");
    // The place of the obstacle makes no difference: a missing name or a plain file gives the same
    // end whether it is the last name or one that more names follow.
    const std::pair<const char*, WalkEnd> cases[] = {
        {"trusted/a/none", WalkEnd::Missing},
        {"trusted/none/b", WalkEnd::Missing},
        {"trusted/a/file", WalkEnd::NotAFolder},
        {"trusted/a/file/b", WalkEnd::NotAFolder},
    };
    for (const auto& [folder, end] : cases) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(pf::OpenFolderBelow(At("trusted"), At(folder)).end, end);
    }
    // A missing trusted folder is told as Missing too, not as Failed.
    EXPECT_EQ(pf::OpenFolderBelow(At("none"), At("none/a")).end, WalkEnd::Missing);
}

TEST_F(FolderWalkTest, APathThatCouldStepOutIsRefusedBeforeAnythingIsOpened) {
    // In turn: a climb by "..", a harmless "." that is refused all the same, a folder elsewhere, a
    // name that merely begins with the same letters, a relative folder and a relative trusted
    // folder. No "trustedness" exists, so a walk that looked for it would say Missing; Failed
    // shows that the text alone decided.
    const std::pair<std::string, std::string> cases[] = {
        {At("trusted"), At("trusted/a/../../elsewhere/b")},
        {At("trusted"), At("trusted/./a")},
        {At("trusted"), At("elsewhere")},
        {At("trusted"), At("trustedness")},
        {At("trusted"), "trusted/a"},
        {"trusted", At("trusted/a")},
    };
    for (const auto& [trusted, folder] : cases) {
        SCOPED_TRACE(folder);
        const pf::FolderWalk walk = pf::OpenFolderBelow(trusted, folder);
        EXPECT_EQ(walk.end, WalkEnd::Failed);
        EXPECT_EQ(walk.error, pf::ERROR_INVALID_PARAMETER);
    }
}

TEST_F(FolderWalkTest, LookAtTellsWhatANameIsWithoutFollowingIt) {
    const fs::path folder = root / "trusted/a";
    testing_support::WriteFile(folder / "file", "x");
    fs::create_symlink(root / "elsewhere/b/file", folder / "link");
    fs::create_symlink(root / "nothing", folder / "dangling");
    // The fifo has no writer, so a look that opened it for reading in the ordinary way would hang
    // here.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    const pf::FolderWalk walk = pf::OpenFolderBelow(At("trusted"), folder.string());
    ASSERT_EQ(walk.end, WalkEnd::Opened);

    // The folder "b" comes from the fixture. Both links are told as links, whether or not their
    // target exists.
    const std::pair<const char*, EntryKind> cases[] = {
        {"file", EntryKind::RegularFile}, {"b", EntryKind::Folder},   {"link", EntryKind::Link},
        {"dangling", EntryKind::Link},    {"fifo", EntryKind::Other}, {"none", EntryKind::Missing},
    };
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        const pf::Entry entry = pf::LookAt(walk.folder.Fd(), name);
        EXPECT_EQ(entry.kind, kind);
        // A missing name is an answer and not a failure, so its error stays 0 as well.
        EXPECT_EQ(entry.error, 0u);
    }
}

TEST(FolderWalkPaths, PlainAbsolutePathsAndTheirParts) {
    // Plain means starting at "/", with no empty, "." or ".." part and no slash at the end except
    // in "/" itself. Dots that only begin a longer name, as in ".b" and "..b", are ordinary.
    const std::pair<const char*, bool> plain[] = {
        {"/", true},        {"/a", true},   {"/a/b c/d", true}, {"a/b", false},
        {"", false},        {"/a/", false}, {"/a//b", false},   {"/a/./b", false},
        {"/a/../b", false}, {"/..", false}, {"/a/.b", true},    {"/a/..b", true},
    };
    for (const auto& [path, expected] : plain) {
        SCOPED_TRACE(path);
        EXPECT_EQ(pf::IsPlainAbsolutePath(path), expected);
    }
    // The cut is at the last slash; directly below the root the parent is "/" and not an empty
    // text.
    const std::tuple<const char*, const char*, const char*> parts[] = {
        {"/a", "/", "a"},
        {"/a/b", "/a", "b"},
        {"/a/b c/d.txt", "/a/b c", "d.txt"},
    };
    for (const auto& [path, parent, last] : parts) {
        SCOPED_TRACE(path);
        EXPECT_EQ(pf::ParentFolder(path), parent);
        EXPECT_EQ(pf::LastName(path), last);
    }
}

} // namespace
