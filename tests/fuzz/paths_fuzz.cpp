// Windows paths and the drive map, as text and back. An input is three parts, one line each
// but the last: drive map pairs, a host path, and a Windows path. It checks that
// - a Windows path, parsed and formatted, parses to the same drive and names, and formats
//   to the same text again;
// - a drive map, read and written back as pairs, reads as the same map;
// - a host path given a faithful Windows form under that map comes back from that form to
//   the same host folder and names.
#include "platform/base/exception.h"
#include "platform/fs/drive_map.h"
#include "platform/fs/drives.h"
#include "platform/fs/system_info.h"
#include "platform/fs/win_path.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using plat::fs::ParsedWinPath;

std::string_view NextLine(std::string_view& rest) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
}

std::string Formatted(const ParsedWinPath& path) {
    const std::string text = plat::fs::FormatWinPath(
        path.drive ? path.drive : 'C', plat::fs::ApplyComponents({}, path.components));
    return path.trailingSeparator ? plat::fs::WithTrailingBackslash(text) : text;
}

void CheckWinPath(std::string_view text) {
    const ParsedWinPath parsed = plat::fs::ParseWinPath(text);
    const std::string formatted = Formatted(parsed);
    const ParsedWinPath again = plat::fs::ParseWinPath(formatted);
    if (again.drive != (parsed.drive ? parsed.drive : 'C') || !again.rooted ||
        again.components != plat::fs::ApplyComponents({}, parsed.components) ||
        Formatted(again) != formatted ||
        plat::fs::HasRefusedName(again) > plat::fs::HasRefusedName(parsed))
        std::abort();
}

std::string AsPairs(const plat::fs::DriveMap& map) {
    std::string pairs;
    for (const auto& [letter, folder] : map)
        pairs += std::string{letter, '='} + folder + ";";
    return pairs;
}

bool Climbs(const std::vector<std::string>& components) {
    for (const std::string& component : components)
        if (component == "..")
            return true;
    return false;
}

// A host path that climbs with ".." has no faithful Windows form where the climb lies below
// the drive's folder: the host climbs from wherever a link before it leads, Windows by the
// name alone. The rest round-trip through their Windows form.
void CheckHostPath(const plat::fs::DriveMap& map, std::string_view host) {
    const std::vector<std::string> hostNames = plat::fs::HostComponents(host);
    const plat::fs::ScopedDriveMap inForce(map);
    const auto winForm = plat::fs::FaithfulWinForm(host);
    if (!winForm)
        return;
    if (Climbs(hostNames)) {
        if (Climbs(plat::fs::ParseWinPath(*winForm).components))
            std::abort();
        return;
    }
    const plat::fs::HostLocation location = plat::fs::LocateWinPath(*winForm);
    std::vector<std::string> names = plat::fs::HostComponents(location.root);
    names.insert(names.end(), location.components.begin(), location.components.end());
    const ParsedWinPath parsed = plat::fs::ParseWinPath(*winForm);
    if (location.error != 0 || names != hostNames || parsed.components != location.components ||
        parsed.trailingSeparator != (host.ends_with('/') || location.components.empty()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view pairs = NextLine(rest);
    const std::string_view host = NextLine(rest);
    CheckWinPath(rest);
    plat::fs::DriveMap map;
    try {
        map = plat::fs::ParseDriveMap(pairs);
    } catch (const plat::Exception&) {
        return 0;
    }
    if (plat::fs::ParseDriveMap(AsPairs(map)) != map)
        std::abort();
    CheckHostPath(map, host);
    return 0;
}
