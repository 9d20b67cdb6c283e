// Feeds arbitrary bytes to the list-file reader as Setup.lst, and to the entry-line cutter
// as one line, checking what must hold for any input.
#include "platform/base/exception.h"
#include "platform/fs/drives.h"
#include "setup/list_file.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A folder of its own, mapped as C:, holding the Setup.lst of the current input.
struct FuzzDrive {
    FuzzDrive() {
        std::string pattern = "/tmp/olvane-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        drives = new plat::fs::ScopedDriveMap("C=" + folder);
    }
    ~FuzzDrive() {
        delete drives;
        unlink((folder + "/Setup.lst").c_str());
        rmdir(folder.c_str());
    }
    std::string folder;
    plat::fs::ScopedDriveMap* drives;
};

void CheckEntry(const std::string& line) {
    setup::ListEntry entry = setup::ParseEntryLine(line);
    if (entry.SourceName.find(',') != std::string::npos ||
        entry.TargetName.find(',') != std::string::npos || entry.ShortcutFlag.size() > 1 ||
        entry.FolderSpec.size() > setup::kMaxFolderSpec)
        std::abort();
    auto folder = setup::ResolveTargetFolder(entry.FolderSpec, "C:\\Dest\\");
    if (folder && folder->empty())
        std::abort();
}

void ReadWholeList() {
    setup::ListFileReader reader;
    if (!reader.Open("C:\\"))
        std::abort();
    reader.ReadHead();
    try {
        reader.ReadCount();
    } catch (const plat::EConvertError&) {
        return;
    }
    while (!reader.AtEnd()) {
        setup::EntryLine line = reader.ReadEntry();
        if (line.readError != 0 ||
            (line.kind == setup::EntryLine::Kind::Empty) != line.text.empty())
            std::abort();
    }
    reader.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzDrive drive;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckEntry(bytes);
    std::ofstream(drive.folder + "/Setup.lst", std::ios::binary | std::ios::trunc) << bytes;
    ReadWholeList();
    return 0;
}
