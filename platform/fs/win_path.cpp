/*
 * Splits Windows-style paths into parts, edits the component list and builds text again.
 * ParseWinPath yields the components that HasRefusedName checks and ApplyComponents can combine,
 * and FormatWinPath joins such a list under a drive. The last two functions work on raw text and
 * treat only the backslash as a separator.
 */
#include "platform/fs/win_path.h"

#include "platform/base/text.h"

namespace plat::fs {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

ParsedWinPath ParseWinPath(std::string_view path) {
    ParsedWinPath parsed;
    if (path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0])) {
        parsed.drive = UpperCase(path.substr(0, 1))[0];
        // With the drive gone, "C:a" is not rooted and has the one component "a".
        path.remove_prefix(2);
    }
    parsed.rooted = !path.empty() && IsSeparator(path.front());
    // For "C:\" the same character sets both flags, and no components follow.
    parsed.trailingSeparator = !path.empty() && IsSeparator(path.back());
    std::string component;
    for (char c : path) {
        if (!IsSeparator(c)) {
            component += c;
            continue;
        }
        if (!component.empty())
            parsed.components.push_back(std::move(component));
        // A moved-from string has an unspecified value, so it is emptied before reuse.
        component.clear();
    }
    if (!component.empty())
        parsed.components.push_back(std::move(component));
    return parsed;
}

bool IsRefusedName(std::string_view component) {
    // Where char is signed, bytes from 0x80 up are negative; without the cast, non-ASCII names
    // would count as control characters.
    for (char c : component)
        if (static_cast<unsigned char>(c) < 32 ||
            std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
            return true;
    return false;
}

bool HasRefusedName(const ParsedWinPath& path) {
    for (const auto& component : path.components)
        if (IsRefusedName(component))
            return true;
    return false;
}

std::vector<std::string> ApplyComponents(std::vector<std::string> base,
                                         const std::vector<std::string>& relative) {
    for (const auto& component : relative) {
        if (component == ".")
            continue;
        if (component == "..") {
            // Base {"a"} with "..", "..", "b" gives {"b"}: the second climb finds nothing to pop.
            if (!base.empty())
                base.pop_back();
            continue;
        }
        base.push_back(component);
    }
    return base;
}

std::string FormatWinPath(char drive, const std::vector<std::string>& components) {
    std::string path{drive, ':'};
    if (components.empty())
        return path + "\\";
    for (const auto& component : components)
        path += "\\" + component;
    return path;
}

std::string ExtractFolderPart(std::string_view path) {
    // "C:\a\b.txt" gives "C:\a\".
    size_t last = path.rfind('\\');
    if (last == std::string_view::npos)
        return {};
    return std::string(path.substr(0, last + 1));
}

std::string WithTrailingBackslash(std::string_view path) {
    if (path.empty() || path.back() == '\\')
        return std::string(path);
    return std::string(path) + "\\";
}

} // namespace plat::fs
