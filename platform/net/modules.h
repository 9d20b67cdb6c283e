#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

// Modules looked up by name, each a table of entry points looked up by name: the way a
// program reaches a helper library that may be missing or incomplete at run time.
namespace plat::net {

// An entry point. Cast it back to its real type before calling it.
using FARPROC = void (*)();
using ModuleExports = std::map<std::string, FARPROC, std::less<>>;

struct Module;
using HMODULE = Module*;

inline constexpr int ERROR_MOD_NOT_FOUND = 126;
inline constexpr int ERROR_PROC_NOT_FOUND = 127;

// Loads the module registered under `name`. Null, with ERROR_MOD_NOT_FOUND as the last
// error, when there is none. Each load is released by one FreeLibrary.
HMODULE LoadLibrary(const std::string& name);
// The entry point `procName` of a loaded module. Null, with ERROR_PROC_NOT_FOUND as the
// last error, when the module has none of that name.
FARPROC GetProcAddress(HMODULE module, const std::string& procName);
// Releases one load. False when `module` is null.
bool FreeLibrary(HMODULE module);
// Loads not yet released.
size_t LoadedModuleCount();

// Puts `exports` under `name` (nothing removes the module), and returns what was there.
// Modules already loaded keep the entry points they were loaded with.
std::optional<ModuleExports> ReplaceModule(const std::string& name,
                                           std::optional<ModuleExports> exports);

template <typename Proc> FARPROC ExportOf(Proc proc) {
    return reinterpret_cast<FARPROC>(proc);
}

} // namespace plat::net
