#pragma once

class QWidget;

namespace plat {

// Installs, once per application, the filter that gives Enter to a window's default
// button and Esc to its cancel button.
void InstallKeyRoles();

// Enter stays with `control`, which acts on it itself, instead of pressing the default
// button.
void KeepEnter(QWidget* control);

} // namespace plat
