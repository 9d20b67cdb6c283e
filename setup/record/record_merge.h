#pragma once

#include "setup/record/install_record.h"

#include <optional>
#include <string>

namespace setup::record {

// What is on the disk now, as the record's items need it. A link is never followed: a
// link in the place of a folder or a file is not the folder or file the record lists.
bool IsFolder(const std::string& host);
// Whether `file` is still there as it was installed: a regular file of the same size and
// content hash, or for one recorded by its identity, the same size and identity.
bool StillInstalled(const InstalledFile& file);
// The regular file `host` as it is now, its size and content hash; nothing when it is not
// a regular file or cannot be read.
[[nodiscard]] std::optional<InstalledFile> FileAsItIs(const std::string& host);

// The record of a reinstall: what this run made (`now`), after what the earlier installs
// made that is still there (`earlier`): its files, shortcuts and menu entries still
// unchanged that this run did not write again, and its folders that still exist. Everything
// else of the earlier record is dropped, since an uninstall must not take what is not ours.
InstallRecord MergeRecords(const InstallRecord& earlier, const InstallRecord& now);

} // namespace setup::record
