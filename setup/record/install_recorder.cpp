#include "setup/record/install_recorder.h"

#include "platform/fs/sys.h"
#include "setup/record/file_identity.h"
#include "setup/record/record_merge.h"

#include <algorithm>
#include <unordered_set>

namespace setup::record {
namespace {

namespace sys = plat::fs::sys;

// Lists the file just written at `host` as it is now, replacing an earlier listing of it
// (`listed` holds the paths `items` lists). One that cannot be read is left out: an uninstall
// then leaves it, the safe side.
std::optional<InstalledFile> AddWritten(std::vector<InstalledFile>& items,
                                        std::unordered_set<std::string>& listed,
                                        const std::string& host) {
    if (listed.erase(host))
        std::erase_if(items, [&](const InstalledFile& item) { return item.path == host; });
    auto asItIs = FileAsItIs(host);
    if (asItIs) {
        items.push_back(*asItIs);
        listed.insert(host);
    }
    return asItIs;
}

// The file at `host` by its identity, or nothing when it is not a regular file there.
std::optional<InstalledFile> ByIdentity(const std::string& host, bool sourceGone) {
    auto info = sys::Lstat(host);
    if (!info.Ok() || !S_ISREG(info.Value().st_mode))
        return std::nullopt;
    return InstalledFile{host, static_cast<uint64_t>(info.Value().st_size),
                         IdentityOf(info.Value(), sourceGone), false};
}

} // namespace

uint32_t InstallRecorder::StartJournal(InstallRecord start,
                                       const std::vector<std::string>& foldersMade) {
    std::unordered_set<std::string> listed(start.folders.begin(), start.folders.end());
    for (const std::string& folder : foldersMade)
        if (listed.insert(folder).second && IsFolder(folder))
            start.folders.push_back(folder);
    foldersJournaled_ = foldersMade.size();
    made_.version = start.version;
    made_.destination = start.destination;
    made_.installed = start.installed;
    return journal_.Start(start);
}

uint32_t InstallRecorder::AddFile(InstalledFile file) {
    const std::string line = ItemLine(ItemKind::File, file);
    const auto [slot, added] = fileSlots_.try_emplace(file.path, files_.size());
    if (!added) {
        files_[slot->second].reset();
        slot->second = files_.size();
    } else {
        ++filesListed_;
    }
    files_.push_back(std::move(file));
    return journal_.Append(line);
}

uint32_t InstallRecorder::FileInstalled(const plat::fs::CopiedFile& copied, FileScope scope) {
    const bool shared = scope == FileScope::Shared;
    if (!copied.hash.empty())
        return AddFile({copied.targetHost, copied.bytes, copied.hash, shared});
    // A file moved by name is its source's file as that was opened: no look at the target's
    // name is needed. Nothing else comes without its hash; it would be left out, and an
    // uninstall would then leave it, the safe side.
    if (!copied.placed)
        return journal_.Append({});
    return AddFile({copied.targetHost, static_cast<uint64_t>(copied.placed->st_size),
                    IdentityOf(*copied.placed, false), shared});
}

uint32_t InstallRecorder::FileInPlace(const InstalledFile& file) {
    // One recorded by its identity had its source name removed by that run: its identity is
    // taken again as it is now, which that run may have been killed before it wrote.
    if (IsIdentity(file.hash))
        if (auto now = ByIdentity(file.path, true)) {
            now->shared = file.shared;
            return AddFile(std::move(*now));
        }
    return AddFile(file);
}

uint32_t InstallRecorder::SourcesGone(const std::vector<plat::fs::CopiedFile>& batch) {
    std::string lines;
    for (const plat::fs::CopiedFile& copied : batch) {
        if (!copied.linked || copied.keepSource)
            continue;
        const auto slot = fileSlots_.find(copied.targetHost);
        if (slot == fileSlots_.end() || !files_[slot->second])
            continue;
        InstalledFile& listed = *files_[slot->second];
        auto now = ByIdentity(copied.targetHost, true);
        // Still the file this run placed: its identity but for the change time.
        if (!now || !IsIdentity(listed.hash) || now->size != listed.size)
            continue;
        now->shared = listed.shared;
        listed = std::move(*now);
        lines += ItemLine(ItemKind::File, listed);
    }
    return journal_.Append(lines);
}

uint32_t InstallRecorder::ShortcutWritten(const std::string& host) {
    const auto written = AddWritten(made_.shortcuts, shortcutPaths_, host);
    return written ? journal_.Append(ItemLine(ItemKind::Shortcut, *written)) : journal_.Append({});
}

uint32_t InstallRecorder::MenuEntryWritten(const std::string& host) {
    const auto written = AddWritten(made_.menuEntries, menuEntryPaths_, host);
    return written ? journal_.Append(ItemLine(ItemKind::MenuEntry, *written)) : journal_.Append({});
}

uint32_t InstallRecorder::FoldersMade(const std::vector<std::string>& folders) {
    std::string lines;
    for (; foldersJournaled_ < folders.size(); ++foldersJournaled_)
        lines += FolderLine(folders[foldersJournaled_]);
    return journal_.Append(lines);
}

bool InstallRecorder::Empty() const {
    return filesListed_ == 0 && made_.shortcuts.empty() && made_.menuEntries.empty();
}

InstallRecord InstallRecorder::Made(const std::string& product,
                                    const std::vector<std::string>& folders) const {
    InstallRecord record = made_;
    record.product = product;
    record.files.reserve(filesListed_);
    for (const auto& file : files_)
        if (file)
            record.files.push_back(*file);
    std::unordered_set<std::string> listed;
    for (const std::string& folder : folders)
        if (IsFolder(folder) && listed.insert(folder).second)
            record.folders.push_back(folder);
    return record;
}

} // namespace setup::record
