/*
 * Builds an installed product on disk and its record side by side: each call writes real files or
 * folders and then adds them to `record` in the order of the calls. Nothing reaches the data
 * folder as a record until `Save`, so a test can alter `record` first and must save again after
 * later changes. Sizes and hashes are taken from the files as written, so a file changed
 * afterwards no longer matches its entry.
 */
#include "tests/setup/uninstall/installed_product.h"

#include "platform/fs/content_hash.h"
#include "setup/record/record_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace uninstall_test {

namespace fs = std::filesystem;

namespace {

// The file at `path` as the record lists it: its size and content hash.
setup::record::InstalledFile Hashed(const fs::path& path, bool shared = false) {
    // A failed open is reported but cannot end the test from a function that returns a value, so
    // the calls below still run.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    const plat::fs::HashedContent hashed = plat::fs::HashOpenFile(fd);
    ::close(fd);
    EXPECT_EQ(hashed.error, 0u);
    return {path.string(), hashed.size, hashed.digest, shared};
}

} // namespace

// The data folder and the drive map are set before any path is asked for, so the record functions
// used later work below `root` and not in the user's own data.
InstalledProduct::InstalledProduct(const testing_support::TempDir& root, std::string product)
    : root_(root.Path()), dataHome_("XDG_DATA_HOME", (root.Path() / "data").string()),
      drives_("C=" + (root.Path() / "c").string()) {
    record.product = std::move(product);
}

void InstalledProduct::Folder(const std::string& relative) {
    fs::create_directories(At(relative));
    record.folders.push_back(At(relative).string());
}

void InstalledProduct::File(const std::string& relative, const std::string& bytes, bool shared) {
    const fs::path path = At(relative);
    // Parents made here are not listed in the record. A test that wants a folder to count as made
    // by the install calls `Folder` for it.
    fs::create_directories(path.parent_path());
    testing_support::WriteFile(path, bytes);
    record.files.push_back(Hashed(path, shared));
}

void InstalledProduct::Shortcut(const std::string& relative) {
    fs::create_directories(At(relative).parent_path());
    testing_support::WriteFile(At(relative), "L\0\0\0");
    record.shortcuts.push_back(Hashed(At(relative)));
}

void InstalledProduct::MenuEntry(const std::string& relative) {
    fs::create_directories(At(relative).parent_path());
    testing_support::WriteFile(At(relative), "[Desktop Entry]\n");
    record.menuEntries.push_back(Hashed(At(relative)));
}

void InstalledProduct::UninstallItems() {
    const fs::path entry = At("data/applications/dravo-" + record.product + "-uninstall.desktop");
    fs::create_directories(At("data/applications"));
    testing_support::WriteFile(entry, "[Desktop Entry]\nName=Uninstall\n");
    record.uninstallEntry = Hashed(entry);
    record.uninstaller = setup::record::UninstallerFile(record.product);
    // The product's folder must exist before the uninstaller can be written into it;
    // `UninstallerFile` above only gives the path. A failed ASSERT leaves this method, not the
    // test that called it.
    ASSERT_EQ(setup::record::MakeProductFolder(record.product), 0u);
    testing_support::WriteFile(record.uninstaller, "a copy of setup");
}

void InstalledProduct::Save() const {
    ASSERT_EQ(setup::record::SaveRecord(record), 0u);
}

bool InstalledProduct::Exists(const fs::path& path) {
    // The link itself is looked at, not its target; `fs::exists` on the path would follow a
    // dangling link and find nothing.
    return fs::symlink_status(path).type() != fs::file_type::not_found;
}

} // namespace uninstall_test
