// Unformatted files: opening with their Windows error codes, block reads, short writes.
#include "platform/fs/binary_file.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/files.h"
#include "tests/platform/fs/drive_fixture.h"
#include "tests/platform/fs/fault_makers.h"

#include <algorithm>
#include <vector>

namespace {

using fs_testing::MappedDrives;
namespace fs = std::filesystem;
namespace pf = plat::fs;
using pf::BinaryFile;
using pf::FileAccess;
using pf::FileCreation;
using pf::FileShare;
using pf::WindowsPath;

// Asks for write access as well, so a read-only or immutable file is refused here although the
// tests only read through it. It shares both ways, so several such opens of one file can stand
// side by side.
uint32_t OpenToRead(BinaryFile& file, const std::string& path) {
    return file.Open(WindowsPath{path}, FileAccess::ReadWrite, FileShare::ReadWrite,
                     FileCreation::OpenExisting);
}

// Makes the file or empties the one that is there, and shares it with nobody: the open fails while
// another BinaryFile has the file open, and later opens fail until this one is closed.
uint32_t Create(BinaryFile& file, const std::string& path) {
    return file.Open(WindowsPath{path}, FileAccess::Write, FileShare::None,
                     FileCreation::CreateAlways);
}

TEST_F(MappedDrives, OpeningFailuresCarryWindowsCodes) {
    fs::create_directories(C("Dir"));
    testing_support::WriteFile(C("ro.txt"), "x");
    ASSERT_TRUE(pf::SetFileAttributes("C:\\ro.txt", pf::FILE_ATTRIBUTE_READONLY));
    struct Case {
        const char* path;
        uint32_t error;
    };
    // Only the last name missing gives "file not found"; a directory missing before it gives "path
    // not found", as the drive Q: does.
    const Case cases[] = {
        {"C:\\missing.txt", pf::ERROR_FILE_NOT_FOUND},
        {"C:\\nodir\\missing.txt", pf::ERROR_PATH_NOT_FOUND},
        {"Q:\\file.txt", pf::ERROR_PATH_NOT_FOUND},
        {"C:\\Dir", pf::ERROR_ACCESS_DENIED},
        {"C:\\ro.txt", pf::ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        BinaryFile file;
        EXPECT_EQ(OpenToRead(file, c.path), c.error);
        EXPECT_FALSE(file.IsOpen());
    }
    BinaryFile target;
    // Creating makes a missing file but no missing directory, so the code is the one for the path.
    EXPECT_EQ(Create(target, "C:\\nodir\\new.txt"), pf::ERROR_PATH_NOT_FOUND);
}

// An open finds its file under the path as written, else under names of another case; a
// file written whole replaces the file there in any case, or is made anew, and says which.
TEST_F(MappedDrives, OpensFindTheirFileInAnyCaseAndTellWhetherTheyMadeIt) {
    fs::create_directories(C("Dir"));
    testing_support::WriteFile(C("Dir/File.txt"), "old");
    struct Case {
        const char* path;
        bool create;
        std::string host;
        bool created;
    };
    // The rows build on each other: the fourth makes New.txt, so the fifth, which spells it in
    // another case, has to find that file and report that it made none.
    const Case cases[] = {
        {"C:\\Dir\\File.txt", false, C("Dir/File.txt").string(), false},
        {"C:\\DIR\\FILE.TXT", false, C("Dir/File.txt").string(), false},
        {"C:\\dir\\file.TXT", true, C("Dir/File.txt").string(), false},
        {"C:\\dir\\New.txt", true, C("Dir/New.txt").string(), true},
        {"C:\\DIR\\new.TXT", true, C("Dir/New.txt").string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Local to the row, so that earlier opens of File.txt are gone when the third row asks for
        // it without sharing.
        BinaryFile file;
        ASSERT_EQ(c.create ? Create(file, c.path) : OpenToRead(file, c.path), 0u);
        EXPECT_EQ(file.Host(), c.host);
        EXPECT_EQ(file.Created(), c.created);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(C("Dir")))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, hence the sort. Exactly two names show that no
    // create left a second file differing only in case.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"File.txt", "New.txt"}));
}

// Attributes and the execute permission are read and set on the open file, whatever its
// name has come to lead to since it was opened.
TEST_F(MappedDrives, AttributesAreReadAndSetOnTheOpenFile) {
    testing_support::WriteFile(C("tool"), "#!/bin/sh\n");
    fs::permissions(C("tool"), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_exec);
    BinaryFile source;
    ASSERT_EQ(OpenToRead(source, "C:\\tool"), 0u);
    BinaryFile target;
    ASSERT_EQ(Create(target, "C:\\copy"), 0u);
    // From here on the open target is the file "moved", while the name it was opened under becomes
    // a link to "elsewhere". A call that went by the name instead of the open file would change
    // "elsewhere", which the checks below would show.
    fs::rename(C("copy"), C("moved"));
    testing_support::WriteFile(C("elsewhere"), "x");
    fs::create_symlink(C("elsewhere"), C("copy"));
    const auto elsewhereBefore = fs::status(C("elsewhere")).permissions();

    const uint32_t readOnlyHidden = pf::FILE_ATTRIBUTE_READONLY | pf::FILE_ATTRIBUTE_HIDDEN;
    // Read-only is set before the permission is taken, so the attributes read afterwards also show
    // that taking the execute bits does not make the file writable again.
    EXPECT_EQ(target.SetAttributes(readOnlyHidden), 0u);
    EXPECT_EQ(target.TakePermissionOf(source), 0u);
    EXPECT_EQ(target.Attributes(), readOnlyHidden);
    EXPECT_EQ(pf::GetFileAttributes("C:\\moved"), readOnlyHidden);
    const auto moved = fs::status(C("moved")).permissions();
    // Only the three execute bits are compared; the source has all of them set.
    EXPECT_EQ(moved & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
              fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    EXPECT_EQ(pf::GetFileAttributes("C:\\elsewhere"), pf::FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(fs::status(C("elsewhere")).permissions(), elsewhereBefore);

    EXPECT_EQ(target.SetAttributes(0), 0u);
    // No attributes at all read back as FILE_ATTRIBUTE_NORMAL, not as the 0 that was set, as on
    // Windows.
    EXPECT_EQ(target.Attributes(), pf::FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(pf::GetFileAttributes("C:\\moved"), pf::FILE_ATTRIBUTE_NORMAL);
}

TEST_F(MappedDrives, ImmutableFileCannotBeOpenedForWriting) {
    testing_support::WriteFile(C("locked.bin"), "data");
    // Set only after the content is written, because an immutable file takes no writes. Setting
    // the flag needs rights and a file system that supports it, so the test is skipped where it
    // fails.
    fs_testing::ImmutableFlag locked(C("locked.bin"));
    if (!locked.Set())
        GTEST_SKIP() << locked.WhyNot();
    BinaryFile file;
    EXPECT_EQ(OpenToRead(file, "C:\\locked.bin"), pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(Create(file, "C:\\locked.bin"), pf::ERROR_ACCESS_DENIED);
    // A create that is refused must not have emptied the file on the way.
    EXPECT_EQ(testing_support::ReadFile(C("locked.bin")), "data");
}

TEST_F(MappedDrives, ExclusiveOpenKeepsOthersOut) {
    testing_support::WriteFile(C("shared.bin"), "data");
    BinaryFile first;
    ASSERT_EQ(OpenToRead(first, "C:\\shared.bin"), 0u);
    BinaryFile second;
    EXPECT_EQ(OpenToRead(second, "C:\\shared.bin"), 0u) << "sharing opens coexist";
    BinaryFile exclusive;
    // The sharing check has to come before the emptying: otherwise a create that fails would still
    // wipe a file that others have open.
    EXPECT_EQ(Create(exclusive, "C:\\shared.bin"), pf::ERROR_SHARING_VIOLATION);
    EXPECT_EQ(testing_support::ReadFile(C("shared.bin")), "data") << "not emptied";
    EXPECT_EQ(first.Close(), 0u);
    EXPECT_EQ(second.Close(), 0u);
    ASSERT_EQ(Create(exclusive, "C:\\shared.bin"), 0u);
    // The other way round: the exclusive open came first, and now even an open that shares
    // everything is refused. Both earlier opens had to be closed for the exclusive one to succeed.
    EXPECT_EQ(OpenToRead(first, "C:\\shared.bin"), pf::ERROR_SHARING_VIOLATION);
}

TEST_F(MappedDrives, BlockCopyReadsToAnEmptyRead) {
    const size_t kBlock = 20480;
    for (size_t size : {size_t{0}, kBlock - 1, kBlock, kBlock * 2 + 7}) {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        for (size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>(i * 7);
        testing_support::WriteFile(C("src.bin"), content);
        // Longer than every source, 61440 bytes against at most 40967, so a target that was not
        // emptied on opening would keep a tail of 'o'.
        testing_support::WriteFile(C("dst.bin"), std::string(kBlock * 3, 'o'));
        BinaryFile source, target;
        ASSERT_EQ(OpenToRead(source, "C:\\src.bin"), 0u);
        // Another case of the name on purpose: the bytes must land in the existing dst.bin, which
        // is read back below.
        ASSERT_EQ(Create(target, "C:\\DST.bin"), 0u);
        std::vector<char> buffer(kBlock);
        size_t reads = 0;
        for (;;) {
            pf::IoResult got = source.Read(buffer);
            ASSERT_EQ(got.error, 0u);
            ++reads;
            if (got.count == 0)
                break;
            // Only the bytes just read are passed on; after a short last read the rest of the
            // buffer still holds the block before.
            pf::IoResult put = target.Write(std::span(buffer.data(), got.count));
            ASSERT_EQ(put.error, 0u);
            ASSERT_EQ(put.count, got.count);
        }
        // One read for each full block, one for a partial block, and the empty one that ends the
        // loop: 20479 bytes take 0 + 1 + 1 = 2 reads, 20480 take 1 + 1 = 2, and 40967 take 2 + 1 +
        // 1 = 4.
        EXPECT_EQ(reads, size / kBlock + 1 + (size % kBlock ? 1 : 0));
        EXPECT_EQ(source.Close(), 0u);
        EXPECT_EQ(target.Close(), 0u);
        EXPECT_EQ(testing_support::ReadFile(C("dst.bin")), content);
    }
}

TEST_F(MappedDrives, FullDiskGivesAShortWriteWithCode112) {
    fs_testing::TmpfsMount small(D(), 64 * 1024);
    if (!small.Mounted())
        GTEST_SKIP() << small.WhyNot();
    BinaryFile target;
    ASSERT_EQ(Create(target, "D:\\big.bin"), 0u);
    std::vector<char> block(20480, 'b');
    pf::IoResult put;
    size_t total = 0;
    // Three blocks take 61440 of the 65536 bytes, which leaves room for 4096 of the next. Those
    // count as well, so the total reaches the full 65536. The limit of 8 ends the loop should no
    // error come.
    for (int i = 0; i < 8 && put.error == 0; ++i) {
        put = target.Write(block);
        total += put.count;
    }
    EXPECT_EQ(put.error, pf::ERROR_DISK_FULL);
    EXPECT_LT(put.count, block.size());
    EXPECT_EQ(total, 64u * 1024);
    EXPECT_EQ(target.Close(), 0u);
}

// The ways a block can travel: in the kernel between files of one file system, through the
// buffer across file systems, and through the buffer where the kernel refuses (an
// appending target).
enum class Route { OneFileSystem, AcrossFileSystems, KernelRefuses };

// Used in failure traces only. The switch has no default, so a compiler that warns about unhandled
// enum values points out a new route without a name.
const char* ToString(Route route) {
    switch (route) {
    case Route::OneFileSystem:
        return "one file system";
    case Route::AcrossFileSystems:
        return "across file systems";
    case Route::KernelRefuses:
        return "appending target";
    }
    return "?";
}

// With i * 7 alone the bytes repeat every 256, and as 20480 is a multiple of 256 all blocks would
// be alike. The slow second term sets them apart: byte 0 is 0 and byte 20480 is 5, so a block that
// is repeated or out of place changes the content.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4093);
    return bytes;
}

// Keeps one source, one target and one buffer for a whole test. A test that goes through several
// rounds closes both files after each, so that the next can open them afresh.
class BlockCopyTest : public MappedDrives {
protected:
    static constexpr size_t kBlock = 20480;

    // Opens C:\src.bin to read and the target the route asks for, on D: (a tmpfs) when
    // the block must cross file systems.
    void OpenPair(Route route) {
        ASSERT_EQ(OpenToRead(source, "C:\\src.bin"), 0u);
        if (route == Route::KernelRefuses) {
            // Appending needs a file that exists and keeps what is in it, so each round starts
            // from an empty one; the bytes of the round before would otherwise stand in front of
            // the new ones.
            testing_support::WriteFile(C("dst.bin"), "");
            ASSERT_EQ(target.Open(WindowsPath{"C:\\dst.bin"}, FileAccess::Write, FileShare::None,
                                  FileCreation::AppendExisting),
                      0u);
            return;
        }
        ASSERT_EQ(Create(target, route == Route::OneFileSystem ? "C:\\dst.bin" : "D:\\dst.bin"),
                  0u);
    }

    // Gives the host path of the file OpenPair opens for the same route, so the two choices must
    // change together.
    fs::path TargetOf(Route route) const {
        return route == Route::AcrossFileSystems ? D("dst.bin") : C("dst.bin");
    }

    // Its size is the block size the tests expect from CopyBlockFrom, also where the kernel does
    // the copying. Braces in place of the parentheses would be taken as a list of characters.
    std::vector<char> buffer = std::vector<char>(kBlock);
    BinaryFile source, target;
};

TEST_F(BlockCopyTest, EveryRouteKeepsTheBlocksAndTheBytes) {
    // Mounted before any file is opened, since D: has to be a file system of its own for the
    // second route.
    fs_testing::TmpfsMount otherDisk(D(), 1024 * 1024);
    if (!otherDisk.Mounted())
        GTEST_SKIP() << otherDisk.WhyNot();
    for (Route route : {Route::OneFileSystem, Route::AcrossFileSystems, Route::KernelRefuses}) {
        for (size_t size : {size_t{0}, size_t{1}, kBlock, kBlock + 1, 3 * kBlock + 5}) {
            SCOPED_TRACE(std::string(ToString(route)) + ", size " + std::to_string(size));
            testing_support::WriteFile(C("src.bin"), Pattern(size));
            OpenPair(route);
            std::vector<size_t> blocks;
            // The test for an empty list lets the first pass run, before there is a result to look
            // at. After that the loop goes on until a block of 0 bytes, which is recorded too.
            for (pf::BlockCopy moved; blocks.empty() || moved.count != 0;) {
                moved = target.CopyBlockFrom(source, buffer);
                ASSERT_EQ(moved.readError, 0u);
                ASSERT_EQ(moved.writeError, 0u);
                blocks.push_back(moved.count);
            }
            // Full blocks, then the remainder if there is one, then the 0 that marks the end:
            // 20481 bytes give 20480, 1, 0, and an empty source gives a single 0.
            std::vector<size_t> expected(size / kBlock, kBlock);
            if (size % kBlock)
                expected.push_back(size % kBlock);
            expected.push_back(0);
            EXPECT_EQ(blocks, expected);
            EXPECT_EQ(source.Close(), 0u);
            EXPECT_EQ(target.Close(), 0u);
            EXPECT_EQ(testing_support::ReadFile(TargetOf(route)), Pattern(size));
        }
    }
}

// A full tmpfs as the target, with the source on the same tmpfs (the kernel's copy) or on
// another disk (the buffer): the write side fails with 112, and every byte counted as
// copied is in the target.
TEST_F(BlockCopyTest, AFullDiskIsAWriteFailureWithCode112) {
    fs_testing::TmpfsMount small(D(), 192 * 1024);
    if (!small.Mounted())
        GTEST_SKIP() << small.WhyNot();
    const std::string content = Pattern(150 * 1024);
    for (const char* sourcePath : {"D:\\src.bin", "C:\\src.bin"}) {
        SCOPED_TRACE(sourcePath);
        // Written to D: in both rounds, even when C: is the source, so that the target finds the
        // same room each time: at most 192 - 150 = 42 KB for the 150 KB it is to take.
        testing_support::WriteFile(D("src.bin"), content);
        testing_support::WriteFile(C("src.bin"), content);
        ASSERT_EQ(OpenToRead(source, sourcePath), 0u);
        ASSERT_EQ(Create(target, "D:\\dst.bin"), 0u);
        pf::BlockCopy moved;
        size_t total = 0;
        // The source is used up within 8 blocks, so the limit of 20 only guards against a copy
        // that never ends.
        for (int block = 0; block < 20 && moved.writeError == 0; ++block) {
            moved = target.CopyBlockFrom(source, buffer);
            ASSERT_EQ(moved.readError, 0u);
            // The sum is 0 only if nothing was copied and nothing failed, which is what the end of
            // the source looks like.
            ASSERT_NE(moved.count + moved.writeError, 0u)
                << "the disk fills before the source ends";
            total += moved.count;
        }
        EXPECT_EQ(moved.writeError, pf::ERROR_DISK_FULL);
        EXPECT_EQ(target.Close(), 0u);
        EXPECT_EQ(testing_support::ReadFile(D("dst.bin")), content.substr(0, total));
        EXPECT_EQ(source.Close(), 0u);
        // Gives the second round its space back. The target is closed by then; a removed file that
        // is still open would go on holding its blocks.
        fs::remove(D("dst.bin"));
    }
}

// A failed read and a failed write come back on their own sides, with their own codes.
TEST_F(BlockCopyTest, ReadAndWriteFailuresAreToldApart) {
    testing_support::WriteFile(C("src.bin"), Pattern(100));
    testing_support::WriteFile(C("dst.bin"), "");
    // Reading a process's own memory at address 0 fails with a genuine I/O error.
    ASSERT_EQ(source.Open(pf::HostPath{"/proc/self/mem"}, FileAccess::Read, FileShare::ReadWrite,
                          FileCreation::OpenExisting),
              0u);
    // The target can be written, so the failure below can come from the read side only.
    ASSERT_EQ(Create(target, "C:\\dst.bin"), 0u);
    pf::BlockCopy moved = target.CopyBlockFrom(source, buffer);
    EXPECT_EQ(moved.readError, pf::ERROR_READ_FAULT);
    EXPECT_EQ(moved.writeError, 0u);
    EXPECT_EQ(moved.count, 0u);

    // A target open only for reading refuses the write, in the kernel and through the buffer.
    ASSERT_EQ(OpenToRead(source, "C:\\src.bin"), 0u);
    // The object still has dst.bin open without sharing from the create above, so this step relies
    // on Open letting go of the former file first.
    ASSERT_EQ(target.Open(WindowsPath{"C:\\dst.bin"}, FileAccess::Read, FileShare::ReadWrite,
                          FileCreation::OpenExisting),
              0u);
    moved = target.CopyBlockFrom(source, buffer);
    EXPECT_EQ(moved.readError, 0u);
    // The source has 100 bytes to give, so the copy really gets as far as a write.
    EXPECT_EQ(moved.writeError, pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(moved.count, 0u);
}

TEST_F(MappedDrives, HostPathsOpenAsWell) {
    testing_support::WriteFile(temp / "outside.bin", "abc");
    BinaryFile file;
    ASSERT_EQ(file.Open(pf::HostPath{(temp / "outside.bin").string()}, FileAccess::Read,
                        FileShare::ReadWrite, FileCreation::OpenExisting),
              0u);
    char buffer[8];
    // A buffer larger than the file is no error: the count tells how many of the 8 bytes were
    // filled.
    EXPECT_EQ(file.Read(buffer).count, 3u);
    // The file was opened for reading only, so the write is refused with the same code as on a
    // drive path.
    EXPECT_EQ(file.Write(std::span<const char>("x", 1)).error, pf::ERROR_ACCESS_DENIED);
}

} // namespace
