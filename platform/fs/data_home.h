#pragma once

#include <string>

namespace plat::fs {

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share of $HOME, else of the user's home folder in the password database.
std::string UserDataHome();

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config of $HOME, else of the user's home folder in the password database.
std::string UserConfigHome();

} // namespace plat::fs
