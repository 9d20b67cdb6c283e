/*
 * Maps a POSIX mode and stored bits to Windows attributes, and applies a change through the
 * caller's two writers, updating the caller's mode to match.
 */
#include "platform/fs/attribute_change.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/files.h"

#include <sys/stat.h>

namespace plat::fs {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

} // namespace

uint32_t AttributesOf(mode_t mode, uint32_t storedDosBits) {
    uint32_t attributes = storedDosBits;
    if (!(mode & kWriteBits))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (S_ISDIR(mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // NORMAL stands alone: 0644 with no stored bits gives it, 0444 gives READONLY instead.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

uint32_t ChangeAttributes(mode_t& mode, uint32_t attributes, const AttributeWriter& write) {
    const mode_t found = mode & 07777;
    // Only the owner regains writing: 0444 becomes 0644, while 0464 already counts as writable and
    // stays.
    const mode_t writable = (found & kWriteBits) ? found : (found | S_IWUSR);
    const mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) ? (found & ~kWriteBits) : writable;
    if (writable != found)
        if (uint32_t failed = write.setMode(writable))
            return failed;
    if (uint32_t failed = write.storeDosBits(attributes)) {
        if (writable != found)
            write.setMode(found);
        return failed;
    }
    if (wanted != writable)
        if (uint32_t failed = write.setMode(wanted)) {
            // The attribute bits are already stored, so the caller's mode records the writable
            // permission still in force.
            mode = (mode & ~07777) | writable;
            return failed;
        }
    mode = (mode & ~07777) | wanted;
    return ERROR_SUCCESS;
}

} // namespace plat::fs
