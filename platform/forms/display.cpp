#include "platform/forms/display.h"

#include <cstdlib>
#include <string_view>

namespace plat {
namespace {

bool IsSet(const EnvironmentLookup& environment, const char* name) {
    const auto value = environment(name);
    return value && !value->empty();
}

// Whether one platform of QT_QPA_PLATFORM ("name" or "name:options") can start here.
bool PlatformCanStart(std::string_view platform, const EnvironmentLookup& environment) {
    const std::string_view name = platform.substr(0, platform.find(':'));
    if (name == "xcb")
        return IsSet(environment, "DISPLAY");
    if (name.starts_with("wayland"))
        return IsSet(environment, "WAYLAND_DISPLAY");
    // Every other platform (offscreen, minimal, vnc, a frame buffer, …) draws without a
    // display server, or is one Qt itself must judge.
    return !name.empty();
}

} // namespace

bool DisplayAvailable(const EnvironmentLookup& environment) {
    const auto platforms = environment("QT_QPA_PLATFORM");
    if (!platforms || platforms->empty())
        return IsSet(environment, "DISPLAY") || IsSet(environment, "WAYLAND_DISPLAY");
    // Qt tries the platforms of a list separated by semicolons in turn.
    std::string_view rest = *platforms;
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        if (PlatformCanStart(rest.substr(0, end), environment))
            return true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

bool DisplayAvailable() {
    return DisplayAvailable([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value)
            return std::nullopt;
        return std::string(value);
    });
}

} // namespace plat
