#pragma once

#include <cstdint>
#include <functional>
#include <sys/types.h>

// Windows attributes over a POSIX file: read-only is the absence of every write permission,
// a folder is a folder, and the hidden, system and archive bits are stored apart (see
// dos_attributes.h). The same rules hold whether the file is named or held open.
namespace plat::fs {

// The attributes of a file with `mode` whose stored bits are `storedDosBits`.
uint32_t AttributesOf(mode_t mode, uint32_t storedDosBits);

// How one file's mode and stored bits are written: each returns 0 or a Windows error code.
struct AttributeWriter {
    std::function<uint32_t(mode_t)> setMode;
    std::function<uint32_t(uint32_t)> storeDosBits;
};

// Gives a file whose mode is `mode` the attributes asked for. The kernel lets an owner
// change a file's user attributes only while the file is writable (root is exempt), so
// they are written while it has its write permission: a read-only file is made writable
// first and loses the permission again last. A failure of either step is returned, and a
// failed attribute write puts the permission back as it was found. On success `mode` holds
// the file's new mode.
[[nodiscard]] uint32_t ChangeAttributes(mode_t& mode, uint32_t attributes,
                                        const AttributeWriter& write);

} // namespace plat::fs
