#pragma once

#include <optional>
#include <string>
#include <vector>

// Finding a name in a host folder while ignoring ASCII case.
namespace plat::fs {

// The entry of `folder` that stands for `wanted`: `wanted` itself when an entry of exactly
// that name exists (and for "." and ".."), else the lowest in byte order of the entries that
// differ from it only in ASCII case, else `wanted` as written.
//
// A name that is not there yet would cost a reading of the whole folder, every time. On
// local disk file systems the folder's names are therefore kept in an index that inotify
// keeps current with every change, whoever makes it; elsewhere the folder is read each time.
// A folder is registered with inotify once; each later lookup checks with one stat that its
// path still leads to the folder indexed (not one renamed away, replaced, or mounted over).
std::string MatchInFolder(const std::string& folder, const std::string& wanted);

// The entry that stands for `wanted`, as MatchInFolder finds it, and whether no entry of
// any case was there, which is what a file about to be created needs to know. An indexed
// folder answers from its index alone. Nothing when `folder` is not there or not a folder.
struct NameInFolder {
    std::string name;
    bool absent = false;
};
std::optional<NameInFolder> LookUpInFolder(const std::string& folder, const std::string& wanted);

// The entries of `folder` whose names begin with `prefix`, exactly, which itself begins with a
// dot (a hidden name): from the folder's index where it has one, so that asking in a folder of
// many names costs no reading of them all; else read afresh. Nothing when `folder` cannot be
// read.
std::optional<std::vector<std::string>> HiddenNamesInFolder(const std::string& folder,
                                                            const std::string& prefix);

} // namespace plat::fs
