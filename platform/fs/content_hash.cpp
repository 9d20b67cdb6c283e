#include "platform/fs/content_hash.h"

#include "platform/fs/error_codes.h"
#include "platform/fs/sys.h"

#include <new>
#include <vector>
#include <xxhash.h>

namespace plat::fs {
namespace {

// Big enough that the system calls cost little, small enough to stay in the cache while
// it is hashed.
constexpr size_t kReadSize = size_t{256} << 10;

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
    std::vector<char> block(kReadSize);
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
