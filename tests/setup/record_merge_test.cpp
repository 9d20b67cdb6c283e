// A reinstall's record: what the earlier installs made stays only while it is still there
// as they made it, checked on real files.
#include "platform/fs/content_hash.h"
#include "setup/record/record_merge.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace stdfs = std::filesystem;
using setup::record::InstalledFile;
using setup::record::InstallRecord;
using testing_support::WriteFile;

std::string HashOf(const std::string& bytes) {
    plat::fs::ContentHasher hasher;
    hasher.Add(bytes);
    return hasher.Digest();
}

class RecordMergeTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (root / name).string(); }

    // A file installed as `bytes`, as the record lists it.
    InstalledFile Installed(const std::string& name, const std::string& bytes) const {
        WriteFile(root / name, bytes);
        return {Path(name), bytes.size(), HashOf(bytes), false};
    }

    testing_support::TempDir root;
};

TEST_F(RecordMergeTest, AnEarlierFileStaysOnlyWhileItIsUnchanged) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        bool stays;
    };
    const Case cases[] = {
        {"untouched", [](const std::string&) {}, true},
        {"rewritten with the same bytes", [](const std::string& p) { WriteFile(p, "0123456789"); },
         true},
        {"other bytes of the same size", [](const std::string& p) { WriteFile(p, "9876543210"); },
         false},
        {"grown", [](const std::string& p) { WriteFile(p, "0123456789+"); }, false},
        {"gone", [](const std::string& p) { stdfs::remove(p); }, false},
        {"a link to a copy of it",
         [](const std::string& p) {
             WriteFile(p + ".copy", "0123456789");
             stdfs::remove(p);
             stdfs::create_symlink(p + ".copy", p);
         },
         false},
        {"a FIFO",
         [](const std::string& p) {
             stdfs::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const InstalledFile file = Installed(c.name, "0123456789");
        c.change(file.path);
        InstallRecord earlier;
        earlier.files = {file};

        const InstallRecord merged = setup::record::MergeRecords(earlier, InstallRecord{});

        EXPECT_EQ(merged.files.size(), c.stays ? 1u : 0u);
        EXPECT_EQ(setup::record::StillInstalled(file), c.stays);
    }
}

// A file this run installed again takes this run's entry, however it was before; the
// earlier files that stay come first, in their order.
TEST_F(RecordMergeTest, AFileInstalledAgainTakesItsNewEntry) {
    InstallRecord earlier;
    earlier.files = {Installed("a", "a"), Installed("b", "b"), Installed("c", "c")};
    InstallRecord now;
    now.product = "Tool";
    now.files = {Installed("b", "b, version 2"), Installed("d", "d")};

    const InstallRecord merged = setup::record::MergeRecords(earlier, now);

    EXPECT_EQ(merged.product, "Tool");
    EXPECT_EQ(merged.files, (std::vector<InstalledFile>{earlier.files[0], earlier.files[2],
                                                        now.files[0], now.files[1]}));
}

TEST_F(RecordMergeTest, FoldersShortcutsAndMenuEntriesStayWhileTheyExist) {
    stdfs::create_directories(root / "kept/sub");
    stdfs::create_directories(root / "elsewhere");
    stdfs::create_directory_symlink(root / "elsewhere", root / "linked");
    WriteFile(root / "kept.lnk", "link");
    WriteFile(root / "kept.desktop", "entry");
    stdfs::create_directories(root / "a folder now");
    InstallRecord earlier;
    earlier.folders = {Path("kept"), Path("kept/sub"), Path("gone"), Path("linked")};
    earlier.shortcuts = {Path("kept.lnk"), Path("gone.lnk"), Path("a folder now")};
    earlier.menuEntries = {Path("kept.desktop"), Path("gone.desktop")};
    InstallRecord now;
    now.folders = {Path("new")};
    now.shortcuts = {Path("kept.lnk"), Path("new.lnk")};
    now.menuEntries = {Path("new.desktop")};

    const InstallRecord merged = setup::record::MergeRecords(earlier, now);

    EXPECT_EQ(merged.folders,
              (std::vector<std::string>{Path("kept"), Path("kept/sub"), Path("new")}));
    EXPECT_EQ(merged.shortcuts, (std::vector<std::string>{Path("kept.lnk"), Path("new.lnk")}));
    EXPECT_EQ(merged.menuEntries,
              (std::vector<std::string>{Path("kept.desktop"), Path("new.desktop")}));
}

} // namespace
