#pragma once

#include <functional>
#include <optional>
#include <string>

namespace plat {

// Reads one variable of an environment; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char*)>;

// Whether Qt, started in this environment, finds somewhere to show windows: a display
// server that the variables name (DISPLAY for X, WAYLAND_DISPLAY for Wayland), or a
// platform chosen with QT_QPA_PLATFORM that needs none (offscreen, a frame buffer, …).
// Qt itself aborts the program when it finds none, so a program asks before it makes its
// application object and says in its own words what is missing.
bool DisplayAvailable(const EnvironmentLookup& environment);

// The same for the process's own environment.
bool DisplayAvailable();

} // namespace plat
