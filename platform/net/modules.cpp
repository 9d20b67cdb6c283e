/*
 * Keeps a mutex-guarded table from module names to entry points and hands out heap-allocated
 * copies of its entries as handles. LoadLibrary copies what is registered at that moment,
 * GetProcAddress searches only the handle's copy and so takes no lock, and FreeLibrary deletes
 * that copy. ReplaceModule changes what later loads will see.
 */
#include "platform/net/modules.h"

#include "platform/net/icmp_api.h"
#include "platform/net/last_error.h"

#include <mutex>

namespace plat::net {

// A loaded module keeps its own copy of the entry points it was loaded with.
struct Module {
    ModuleExports exports;
};

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, ModuleExports, std::less<>> modules{
        {IcmpModuleName, SystemIcmpExports()}};
    size_t loaded = 0;
};

// Built on first use, so that static initialisers elsewhere can already load or replace modules.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

HMODULE LoadLibrary(const std::string& name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.modules.find(name);
    if (found == registry.modules.end()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++registry.loaded;
    return new Module{found->second};
}

FARPROC GetProcAddress(HMODULE module, const std::string& procName) {
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const auto found = module->exports.find(procName);
    if (found == module->exports.end()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return found->second;
}

bool FreeLibrary(HMODULE module) {
    if (!module)
        return false;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    --registry.loaded;
    // The handle dies here, so it must be freed once and not used afterwards.
    delete module;
    return true;
}

size_t LoadedModuleCount() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.loaded;
}

std::optional<ModuleExports> ReplaceModule(const std::string& name,
                                           std::optional<ModuleExports> exports) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::optional<ModuleExports> previous;
    // Extracting first is what lets the new table in, since emplace leaves an existing key
    // untouched. Without exports the name simply stays unregistered.
    if (auto node = registry.modules.extract(name))
        previous = std::move(node.mapped());
    if (exports)
        registry.modules.emplace(name, std::move(*exports));
    return previous;
}

} // namespace plat::net
