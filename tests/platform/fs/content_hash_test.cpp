// The content hash of installed files: the same bytes give the same hash however they come.
#include "platform/fs/content_hash.h"
#include "platform/fs/error_codes.h"
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using plat::fs::ContentHasher;
using testing_support::TempDir;
using testing_support::WriteFile;

// Hashes the bytes in a single Add; the other tests use its result as the reference for pieces and
// files.
std::string HashOf(const std::string& bytes) {
    ContentHasher hasher;
    hasher.Add(bytes);
    return hasher.Digest();
}

// Each byte is the low eight bits of (i * 7919) >> 3, so index 0 gives 0 and index 1 gives 989,
// kept as 221. The sequence repeats every 2048 bytes and is the same on each run.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

TEST(ContentHash, NamesItsKindAndTheEmptyInputHasTheKnownDigest) {
    // The prefix is part of the digest text, so a change of algorithm fails here even if the
    // digits were still well formed.
    EXPECT_EQ(HashOf(""), "xxh128:99aa06d3014798d86001c324468d497f");
}

TEST(ContentHash, AnyCuttingOfTheBytesGivesOneHashAndAChangedByteAnother) {
    // No piece size below except 1 divides this length, so the last piece is short: with 4096 it
    // holds 579 bytes.
    const std::string bytes = Pattern(1'000'003);
    const std::string whole = HashOf(bytes);
    for (size_t piece : {1u, 7u, 4096u, 20480u, 262144u}) {
        SCOPED_TRACE(piece);
        ContentHasher hasher;
        for (size_t at = 0; at < bytes.size(); at += piece)
            hasher.Add(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(hasher.Digest(), whole);
        // The hasher has already given a digest here; Reset must bring it back to the state of a
        // new one.
        hasher.Reset();
        EXPECT_EQ(hasher.Digest(), HashOf(""));
    }
    std::string changed = bytes;
    // One bit flips and the length stays the same. The later check adds a zero byte instead, so
    // the length must count too.
    changed[500'000] ^= 1;
    EXPECT_NE(HashOf(changed), whole);
    EXPECT_NE(HashOf(bytes + std::string(1, '\0')), whole);
}

TEST(ContentHash, AFileIsHashedWholeFromItsStartWhereverItsOffsetIs) {
    TempDir dir;
    for (size_t size : {size_t{0}, size_t{1}, size_t{262144}, size_t{262145}, size_t{3'000'000}}) {
        SCOPED_TRACE(size);
        const std::string bytes = Pattern(size);
        WriteFile(dir / "file", bytes);
        const int fd = ::open((dir / "file").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ::lseek(fd, static_cast<off_t>(size / 2), SEEK_SET);
        // The offset stands at half the size, 1,500,000 for the largest file. A hash that began
        // there would miss the first half and report too small a size.
        const auto hashed = plat::fs::HashOpenFile(fd);
        ::close(fd);
        EXPECT_EQ(hashed.error, 0u);
        EXPECT_EQ(hashed.size, size);
        EXPECT_EQ(hashed.digest, HashOf(bytes));
    }
}

TEST(ContentHash, AReadThatFailsIsAnErrorNotAHash) {
    TempDir dir;
    // A folder opens for reading, but reading bytes from it fails, so the error comes from the
    // read and not from the open.
    const int fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const auto hashed = plat::fs::HashOpenFile(fd);
    ::close(fd);
    EXPECT_NE(hashed.error, 0u);
    EXPECT_TRUE(hashed.digest.empty());
}

} // namespace
