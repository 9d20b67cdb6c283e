#pragma once

namespace plat {

// Installs, once per application, the filter that gives Enter to a window's default
// button and Esc to its cancel button.
void InstallKeyRoles();

} // namespace plat
