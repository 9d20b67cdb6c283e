// Where the bytes of a block the kernel copied come from for the content hash: copies SOURCE
// to TARGET (one file system) in the install run's 20 KiB blocks with copy_file_range, and
// either takes no hash, reads each block back from the source's range just copied and
// hashes it, does the same once 256 KiB have been copied, or reads the whole target back
// once it is written and hashes that. Prints the seconds the copy and its hash took.
//
//   setup_hash_readback SOURCE TARGET none|block|chunk|whole
#include "platform/fs/content_hash.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kBlock = 20480;

constexpr size_t kChunk = size_t{256} << 10;

enum class Hashing { None, Block, Chunk, Whole };

// Reads [from, to) of `fd` back and hashes it.
bool HashRange(int fd, off_t from, off_t to, std::span<char> buffer,
               plat::fs::ContentHasher& hasher) {
    while (from < to) {
        const size_t size = std::min(buffer.size(), static_cast<size_t>(to - from));
        const ssize_t got = ::pread(fd, buffer.data(), size, from);
        if (got <= 0)
            return false;
        hasher.Add(std::span<const char>(buffer.data(), static_cast<size_t>(got)));
        from += got;
    }
    return true;
}

bool Copy(int in, int out, Hashing hashing) {
    std::vector<char> buffer(hashing == Hashing::Chunk ? kChunk : kBlock);
    plat::fs::ContentHasher hasher;
    off_t at = 0;
    off_t hashed = 0;
    for (;;) {
        const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, kBlock, 0);
        if (moved < 0)
            return false;
        at += moved;
        const bool due =
            hashing == Hashing::Block ||
            (hashing == Hashing::Chunk && (at - hashed >= off_t{kChunk} || moved == 0));
        if (due && !HashRange(in, hashed, at, buffer, hasher))
            return false;
        if (due)
            hashed = at;
        if (moved == 0)
            break;
    }
    if (hashing == Hashing::Whole)
        return plat::fs::HashOpenFile(out).error == 0;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 4 ? argv[3] : "";
    if (mode != "none" && mode != "block" && mode != "chunk" && mode != "whole") {
        std::fprintf(stderr, "usage: %s SOURCE TARGET none|block|chunk|whole\n", argv[0]);
        return 2;
    }
    const Hashing hashing = mode == "block"   ? Hashing::Block
                            : mode == "chunk" ? Hashing::Chunk
                            : mode == "whole" ? Hashing::Whole
                                              : Hashing::None;
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    const int out = ::open(argv[2], O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) {
        std::fprintf(stderr, "setup_hash_readback: %s\n", std::strerror(errno));
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool copied = Copy(in, out, hashing);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    ::close(in);
    ::close(out);
    if (!copied) {
        std::fprintf(stderr, "setup_hash_readback: the copy failed\n");
        return 1;
    }
    std::printf("%.6f\n", elapsed.count());
    return 0;
}
