#pragma once

#include "setup/record/install_record.h"

#include <set>
#include <string>

namespace setup::uninstall {

// The folders a record names: those its installs made, and every folder one of its items
// lies in. Links are never followed out of these: a folder among them that is now a link,
// or a link anywhere below them, is not entered.
std::set<std::string> NamedFolders(const record::InstallRecord& record);

// The folder above `path` up to which links are the system's own layout of the disk (a
// home folder that is a link, say) and are followed: the parent of the outermost named
// folder that holds `path` or is `path`. Below it every name is opened without following
// links. Gives the parent of `path` when no named folder holds it.
std::string TrustedFolderOf(const std::string& path, const std::set<std::string>& named);

} // namespace setup::uninstall
