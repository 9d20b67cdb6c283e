// Unformatted files: opening with their Windows error codes, block reads, short writes.
#include "platform/fs/binary_file.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/files.h"
#include "tests/platform/fs/drive_fixture.h"
#include "tests/platform/fs/fault_makers.h"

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

uint32_t OpenToRead(BinaryFile& file, const std::string& path) {
    return file.Open(WindowsPath{path}, FileAccess::ReadWrite, FileShare::ReadWrite,
                     FileCreation::OpenExisting);
}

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
    EXPECT_EQ(Create(target, "C:\\nodir\\new.txt"), pf::ERROR_PATH_NOT_FOUND);
}

TEST_F(MappedDrives, ImmutableFileCannotBeOpenedForWriting) {
    testing_support::WriteFile(C("locked.bin"), "data");
    fs_testing::ImmutableFlag locked(C("locked.bin"));
    if (!locked.Set())
        GTEST_SKIP() << locked.WhyNot();
    BinaryFile file;
    EXPECT_EQ(OpenToRead(file, "C:\\locked.bin"), pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(Create(file, "C:\\locked.bin"), pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(testing_support::ReadFile(C("locked.bin")), "data");
}

TEST_F(MappedDrives, ExclusiveOpenKeepsOthersOut) {
    testing_support::WriteFile(C("shared.bin"), "data");
    BinaryFile first;
    ASSERT_EQ(OpenToRead(first, "C:\\shared.bin"), 0u);
    BinaryFile second;
    EXPECT_EQ(OpenToRead(second, "C:\\shared.bin"), 0u) << "sharing opens coexist";
    BinaryFile exclusive;
    EXPECT_EQ(Create(exclusive, "C:\\shared.bin"), pf::ERROR_SHARING_VIOLATION);
    EXPECT_EQ(testing_support::ReadFile(C("shared.bin")), "data") << "not emptied";
    first.Close();
    second.Close();
    ASSERT_EQ(Create(exclusive, "C:\\shared.bin"), 0u);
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
        testing_support::WriteFile(C("dst.bin"), std::string(kBlock * 3, 'o'));
        BinaryFile source, target;
        ASSERT_EQ(OpenToRead(source, "C:\\src.bin"), 0u);
        ASSERT_EQ(Create(target, "C:\\DST.bin"), 0u);
        std::vector<char> buffer(kBlock);
        size_t reads = 0;
        for (;;) {
            pf::IoResult got = source.Read(buffer);
            ASSERT_EQ(got.error, 0u);
            ++reads;
            if (got.count == 0)
                break;
            pf::IoResult put = target.Write(std::span(buffer.data(), got.count));
            ASSERT_EQ(put.error, 0u);
            ASSERT_EQ(put.count, got.count);
        }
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
    for (int i = 0; i < 8 && put.error == 0; ++i) {
        put = target.Write(block);
        total += put.count;
    }
    EXPECT_EQ(put.error, pf::ERROR_DISK_FULL);
    EXPECT_LT(put.count, block.size());
    EXPECT_EQ(total, 64u * 1024);
    EXPECT_EQ(target.Close(), 0u);
}

TEST_F(MappedDrives, HostPathsOpenAsWell) {
    testing_support::WriteFile(temp / "outside.bin", "abc");
    BinaryFile file;
    ASSERT_EQ(file.Open(pf::HostPath{(temp / "outside.bin").string()}, FileAccess::Read,
                        FileShare::ReadWrite, FileCreation::OpenExisting),
              0u);
    char buffer[8];
    EXPECT_EQ(file.Read(buffer).count, 3u);
    EXPECT_EQ(file.Write(std::span<const char>("x", 1)).error, pf::ERROR_ACCESS_DENIED);
}

} // namespace
