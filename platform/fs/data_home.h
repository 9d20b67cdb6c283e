#pragma once

#include <string>

namespace plat::fs {

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share of $HOME, else of the user's home folder in the password database.
std::string UserDataHome();

} // namespace plat::fs
