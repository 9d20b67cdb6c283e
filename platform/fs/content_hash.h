#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct XXH3_state_s;

namespace plat::fs {

// The hash that tells whether a file still holds what was put there: XXH3 with 128 bits,
// fast enough to be taken while a file is copied, written as its name, a colon and its
// digest in hex ("xxh128:0123…"). It finds changes, not forgeries: it is no defence against
// someone who makes a file with the same hash on purpose.
class ContentHasher {
public:
    ContentHasher();
    ~ContentHasher();
    ContentHasher(const ContentHasher&) = delete;
    ContentHasher& operator=(const ContentHasher&) = delete;

    void Add(std::span<const char> bytes);
    // The hash of every byte added so far.
    std::string Digest() const;
    // Starts again as if nothing had been added.
    void Reset();

private:
    struct FreeState {
        void operator()(XXH3_state_s* state) const;
    };
    std::unique_ptr<XXH3_state_s, FreeState> state_;
};

// A file's content as hashed, and its size, as read through the open descriptor `fd` from
// its start to its end.
struct HashedContent {
    uint32_t error = 0; // 0, or the Windows code of the read that failed
    uint64_t size = 0;
    std::string digest;
};

HashedContent HashOpenFile(int fd);

} // namespace plat::fs
