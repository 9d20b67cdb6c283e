// Adds the hosts an input spells to a host history, saves it and loads it into a new
// history, checking that every host the history took comes back as one entry, its bytes
// trimmed and nothing else changed, in the order added, and that the file holds exactly
// those lines.
#include "pingtool/host_history.h"
#include "platform/base/text.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fuzzer/FuzzedDataProvider.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A folder of its own for the history file, in memory where the system offers it: each
// save flushes the file.
struct FuzzFolder {
    FuzzFolder() {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "olvane-history-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
    }
    ~FuzzFolder() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder scratch;
    const std::filesystem::path file = scratch.folder / "Velto.ini";
    std::filesystem::remove(file);

    FuzzedDataProvider input(data, size);
    pingtool::HostHistory history(file);
    std::vector<std::string> added;
    while (input.remaining_bytes() > 0) {
        const std::string host = input.ConsumeRandomLengthString(256);
        if (pingtool::IsNewHost(history.Entries(), host) && history.Add(host))
            added.push_back(plat::Trim(host));
        if (input.ConsumeBool())
            history.Save();
    }
    history.Save();

    std::string expectedText;
    for (const std::string& host : added)
        expectedText += host + "\r\n";
    if (FileText(file) != expectedText)
        std::abort();
    pingtool::HostHistory loaded(file);
    std::vector<std::string> entries;
    loaded.Load([&](const std::string& line) { entries.push_back(line); });
    if (entries != added || loaded.Entries() != added)
        std::abort();
    return 0;
}
