#pragma once

#include <string>

// Finding a name in a host folder while ignoring ASCII case.
namespace plat::fs {

// The entry of `folder` that stands for `wanted`: `wanted` itself when an entry of exactly
// that name exists (and for "." and ".."), else the lowest in byte order of the entries that
// differ from it only in ASCII case, else `wanted` as written.
//
// A name that is not there yet would cost a reading of the whole folder, every time. On
// local disk file systems the folder's names are therefore kept in an index that inotify
// keeps current with every change, whoever makes it; elsewhere the folder is read each time.
std::string MatchInFolder(const std::string& folder, const std::string& wanted);

} // namespace plat::fs
