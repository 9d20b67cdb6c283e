#include "platform/fs/content_hash.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/sys.h"

#include <memory>
#include <new>
#include <span>
#include <xxhash.h>

namespace plat::fs {
namespace {

// Big enough that the system calls cost little, small enough to stay in the cache while
// it is hashed.
constexpr size_t kReadSize = size_t{256} << 10;

// One read buffer for each thread, for as long as it runs: one made for each file was
// cleared whole each time, which cost more than hashing a small file.
std::span<char> ReadBuffer() {
    thread_local const std::unique_ptr<char[]> buffer =
        std::make_unique_for_overwrite<char[]>(kReadSize);
    return {buffer.get(), kReadSize};
}

} // namespace

void ContentHasher::FreeState::operator()(XXH3_state_s* state) const {
    XXH3_freeState(state);
}

ContentHasher::ContentHasher() : state_(XXH3_createState()) {
    if (!state_)
        throw std::bad_alloc();
    Reset();
}

ContentHasher::~ContentHasher() = default;

void ContentHasher::Add(std::span<const char> bytes) {
    XXH3_128bits_update(state_.get(), bytes.data(), bytes.size());
}

std::string ContentHasher::Digest() const {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state_.get()));
    constexpr const char* kHexDigits = "0123456789abcdef";
    std::string digest = "xxh128:";
    for (unsigned char byte : canonical.digest)
        digest.append({kHexDigits[byte >> 4], kHexDigits[byte & 0xf]});
    return digest;
}

void ContentHasher::Reset() {
    XXH3_128bits_reset(state_.get());
}

HashedContent HashOpenFile(int fd) {
    HashedContent hashed;
    ContentHasher hasher;
    const std::span<char> block = ReadBuffer();
    for (;;) {
        auto got = sys::ReadAt(fd, block.data(), block.size(), static_cast<off_t>(hashed.size));
        if (!got.Ok()) {
            hashed.error = WinErrorFromErrno(got.Errno(), IoStep::Read);
            return hashed;
        }
        if (got.Value() == 0)
            break;
        hasher.Add(std::span<const char>(block.data(), got.Value()));
        hashed.size += got.Value();
    }
    hashed.digest = hasher.Digest();
    return hashed;
}

} // namespace plat::fs
