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

// Has to agree with the hash that the merge takes of the file on disk, or no entry in these tests
// would count as unchanged.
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
        // Writing the file along with its entry makes the two agree at this moment. Calling this
        // again for the same name rewrites the file, so an entry returned earlier for it goes
        // stale if the bytes differ.
        WriteFile(root / name, bytes);
        return {Path(name), bytes.size(), HashOf(bytes), false};
    }

    testing_support::TempDir root;
};

// The new record is empty, so whatever the merge returns comes from the earlier one.
// StillInstalled is asked about the same file and must give the same answer as the merge.
TEST_F(RecordMergeTest, AnEarlierFileStaysOnlyWhileItIsUnchanged) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        bool stays;
    };
    // Content decides, not the time of writing: the same ten bytes written again still count.
    // "9876543210" is also ten bytes long, so the size cannot tell it apart and the hash must. The
    // link reads as the right bytes but is not itself the installed file.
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
             // A FIFO opened for reading waits for a writer, so a check that opened it before
             // looking at its type could hang here.
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name is also the file's name, which keeps the cases from touching each
        // other's files.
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
    // This rewrites "b" on disk after its earlier entry was made, so that entry no longer matches
    // the file.
    now.files = {Installed("b", "b, version 2"), Installed("d", "d")};

    const InstallRecord merged = setup::record::MergeRecords(earlier, now);

    EXPECT_EQ(merged.product, "Tool");
    // The earlier "a" and "c" keep their order, the old entry for "b" is dropped, and this run's
    // "b" and "d" follow, so "b" moves behind "c".
    EXPECT_EQ(merged.files, (std::vector<InstalledFile>{earlier.files[0], earlier.files[2],
                                                        now.files[0], now.files[1]}));
}

// Folders stay while they are folders; shortcuts and menu entries, like files, while they
// are as written.
TEST_F(RecordMergeTest, FoldersShortcutsAndMenuEntriesStayWhileTheyAreAsMade) {
    stdfs::create_directories(root / "kept/sub");
    stdfs::create_directories(root / "elsewhere");
    // Leads to a real folder, yet its entry is dropped: the path itself has to be a folder, not a
    // link to one.
    stdfs::create_directory_symlink(root / "elsewhere", root / "linked");
    const InstalledFile keptLink = Installed("kept.lnk", "link");
    const InstalledFile keptEntry = Installed("kept.desktop", "entry");
    const InstalledFile editedEntry = Installed("edited.desktop", "entry");
    // Comes after the entry was made, so the entry still holds the hash of the unedited text.
    WriteFile(root / "edited.desktop", "entry, edited");
    // Stands where the earlier record lists a shortcut, so that path exists but is no longer a
    // file.
    stdfs::create_directories(root / "a folder now");
    InstallRecord earlier;
    earlier.folders = {Path("kept"), Path("kept/sub"), Path("gone"), Path("linked")};
    earlier.shortcuts = {keptLink,
                         {Path("gone.lnk"), 1, HashOf("x"), false},
                         {Path("a folder now"), 1, HashOf("x"), false}};
    earlier.menuEntries = {keptEntry, editedEntry};
    InstallRecord now;
    // "new" is not created on disk and is still expected in the result: this run's folders are
    // taken as given, and the check applies to the earlier ones.
    now.folders = {Path("new")};
    const InstalledFile newLink = Installed("new.lnk", "new link");
    const InstalledFile newEntry = Installed("new.desktop", "new entry");
    now.shortcuts = {newLink};
    now.menuEntries = {newEntry};

    const InstallRecord merged = setup::record::MergeRecords(earlier, now);

    // Of the four earlier folders "gone" and "linked" fall out, and this run's folder comes after
    // the two that stay.
    EXPECT_EQ(merged.folders,
              (std::vector<std::string>{Path("kept"), Path("kept/sub"), Path("new")}));
    EXPECT_EQ(merged.shortcuts, (std::vector<InstalledFile>{keptLink, newLink}));
    EXPECT_EQ(merged.menuEntries, (std::vector<InstalledFile>{keptEntry, newEntry}));
}

} // namespace
