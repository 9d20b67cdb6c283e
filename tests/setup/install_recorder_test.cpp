// What one install run collects for its record, on real files.
#include "platform/fs/content_hash.h"
#include "setup/record/file_identity.h"
#include "setup/record/install_recorder.h"
#include "setup/record/record_merge.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace stdfs = std::filesystem;
using setup::record::FileScope;
using setup::record::InstalledFile;
using setup::record::InstallRecorder;
using testing_support::WriteFile;

std::string HashOf(const std::string& bytes) {
    plat::fs::ContentHasher hasher;
    hasher.Add(bytes);
    return hasher.Digest();
}

class InstallRecorderTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (root / name).string(); }

    plat::fs::CopiedFile Copied(const std::string& name, const std::string& bytes,
                                const std::string& hash) const {
        WriteFile(root / name, bytes);
        plat::fs::CopiedFile copied;
        copied.targetHost = Path(name);
        copied.bytes = bytes.size();
        copied.hash = hash;
        return copied;
    }

    testing_support::TempDir root;
    InstallRecorder recorder;
};

// A file installed twice by one run is listed once, where its last copy put it in order.
TEST_F(InstallRecorderTest, AFileInstalledTwiceIsListedOnceWithItsLastCopy) {
    recorder.FileInstalled(Copied("a", "a", HashOf("a")), FileScope::Own);
    recorder.FileInstalled(Copied("lib", "lib", HashOf("lib")), FileScope::Shared);
    recorder.FileInstalled(Copied("a", "a2", HashOf("a2")), FileScope::Own);

    EXPECT_EQ(recorder.Made("Tool", {}).files,
              (std::vector<InstalledFile>{{Path("lib"), 3, HashOf("lib"), true},
                                          {Path("a"), 2, HashOf("a2"), false}}));
}

// A file whose bytes the copier never saw (one moved by name) is recorded by its identity as
// the mover opened it, and by its identity with the change time once its source name is
// gone. A file given with neither hash nor identity is left out; a link put in a placed
// file's stead is not the file recorded.
TEST_F(InstallRecorderTest, AFileGivenWithoutItsHashIsRecordedByItsIdentity) {
    plat::fs::CopiedFile moved = Copied("moved", "moved bytes", "");
    moved.linked = true;
    struct stat info {};
    ASSERT_EQ(::lstat(moved.targetHost.c_str(), &info), 0);
    moved.placed = info;
    recorder.FileInstalled(moved, FileScope::Own);
    recorder.FileInstalled(Copied("unknown", "x", ""), FileScope::Own);
    plat::fs::CopiedFile swapped = Copied("swapped", "x", "");
    ASSERT_EQ(::lstat(swapped.targetHost.c_str(), &info), 0);
    swapped.placed = info;
    recorder.FileInstalled(swapped, FileScope::Own);
    stdfs::remove(swapped.targetHost);
    stdfs::create_symlink(Path("moved"), swapped.targetHost);

    ASSERT_EQ(::lstat(moved.targetHost.c_str(), &info), 0);
    const auto placed = recorder.Made("Tool", {}).files;
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0],
              (InstalledFile{Path("moved"), 11, setup::record::IdentityOf(info, false), false}));
    EXPECT_TRUE(setup::record::StillInstalled(placed[0]));
    EXPECT_EQ(placed[1].path, Path("swapped"));
    EXPECT_FALSE(setup::record::StillInstalled(placed[1]));

    recorder.SourcesGone({moved});
    const auto gone = recorder.Made("Tool", {}).files;
    EXPECT_EQ(gone[0],
              (InstalledFile{Path("moved"), 11, setup::record::IdentityOf(info, true), false}));
    EXPECT_TRUE(setup::record::StillInstalled(gone[0]));
    // Bytes changed in place, the size kept: a new modification time.
    WriteFile(root / "moved", "MOVED BYTES");
    EXPECT_FALSE(setup::record::StillInstalled(gone[0]));
    EXPECT_FALSE(setup::record::StillInstalled(placed[0]));
}

// Only folders that are still folders are listed, each once, in the order made.
TEST_F(InstallRecorderTest, FoldersMadeAreListedWhileTheyAreFolders) {
    stdfs::create_directories(root / "a/b");
    stdfs::create_directory_symlink(root / "a", root / "link");

    const auto made =
        recorder.Made("Tool", {Path("a"), Path("a/b"), Path("gone"), Path("link"), Path("a/b")});

    EXPECT_EQ(made.product, "Tool");
    EXPECT_EQ(made.folders, (std::vector<std::string>{Path("a"), Path("a/b")}));
    EXPECT_TRUE(recorder.Empty());
}

} // namespace
