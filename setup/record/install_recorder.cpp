#include "setup/record/install_recorder.h"

#include "setup/record/record_merge.h"

#include <algorithm>

namespace setup::record {
namespace {

void AddOnce(std::vector<std::string>& items, const std::string& item) {
    if (std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
}

// Lists the file just written at `host` as it is now, replacing an earlier listing of it. One
// that cannot be read is left out: an uninstall then leaves it, the safe side.
void AddWritten(std::vector<InstalledFile>& items, const std::string& host) {
    std::erase_if(items, [&](const InstalledFile& item) { return item.path == host; });
    if (auto asItIs = FileAsItIs(host))
        items.push_back(std::move(*asItIs));
}

} // namespace

void InstallRecorder::FileInstalled(const plat::fs::CopiedFile& copied, FileScope scope) {
    std::erase_if(made_.files,
                  [&](const InstalledFile& file) { return file.path == copied.targetHost; });
    InstalledFile file{copied.targetHost, copied.bytes, copied.hash, scope == FileScope::Shared};
    // A file whose bytes passed by no buffer of ours (one moved by giving it its new name) is
    // hashed where it now is. One that cannot be read is left out: an uninstall then leaves
    // it, the safe side.
    if (file.hash.empty()) {
        const auto asItIs = FileAsItIs(copied.targetHost);
        if (!asItIs)
            return;
        file.size = asItIs->size;
        file.hash = asItIs->hash;
    }
    made_.files.push_back(std::move(file));
}

void InstallRecorder::ShortcutWritten(const std::string& host) {
    AddWritten(made_.shortcuts, host);
}

void InstallRecorder::MenuEntryWritten(const std::string& host) {
    AddWritten(made_.menuEntries, host);
}

bool InstallRecorder::Empty() const {
    return made_.files.empty() && made_.shortcuts.empty() && made_.menuEntries.empty();
}

InstallRecord InstallRecorder::Made(const std::string& product,
                                    const std::vector<std::string>& folders) const {
    InstallRecord record = made_;
    record.product = product;
    for (const std::string& folder : folders)
        if (IsFolder(folder))
            AddOnce(record.folders, folder);
    return record;
}

} // namespace setup::record
