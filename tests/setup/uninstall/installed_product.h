#pragma once

#include "platform/fs/drives.h"
#include "setup/record/install_record.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <string>

namespace uninstall_test {

// A product installed for real, as an install leaves it: its files written under a folder
// of its own in a fresh temporary folder (standing for drive C:), each with its size and
// content hash in the record; its folders, shortcuts, menu entries, uninstall entry and
// uninstaller copy; and the record saved in the user's data folder, which is the temporary
// folder's "data" while the object lives.
class InstalledProduct {
public:
    explicit InstalledProduct(const testing_support::TempDir& root, std::string product = "Tool");

    // The host path of a name below the temporary folder.
    std::filesystem::path At(const std::string& relative) const { return root_ / relative; }

    // A folder the install made (its parent made before, when not listed itself).
    void Folder(const std::string& relative);
    // A file the install put in place, holding `bytes`. A shared one is a file of the
    // system folder.
    void File(const std::string& relative, const std::string& bytes, bool shared = false);
    void Shortcut(const std::string& relative);
    void MenuEntry(const std::string& relative);
    // The uninstall entry and the uninstaller copy, where the install puts them.
    void UninstallItems();
    // Writes the record as it stands.
    void Save() const;

    // Whether anything is at `path`, a dangling link included.
    static bool Exists(const std::filesystem::path& path);

    setup::record::InstallRecord record;

private:
    std::filesystem::path root_;
    testing_support::ScopedEnv dataHome_;
    plat::fs::ScopedDriveMap drives_;
};

} // namespace uninstall_test
