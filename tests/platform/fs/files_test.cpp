// Folder creation, deletion and attributes on real files.
#include "platform/fs/error_codes.h"
#include "platform/fs/files.h"
#include "platform/fs/system_info.h"
#include "tests/platform/fs/drive_fixture.h"
#include "tests/platform/fs/fault_makers.h"
#include "tests/support/built_paths.h"

#include <cstdio>
#include <sys/fsuid.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using fs_testing::MappedDrives;
namespace fs = std::filesystem;
namespace pf = plat::fs;

// Call it straight after the call under test, as another library call may set a new code.
void ExpectLastError(uint32_t code) {
    EXPECT_EQ(pf::GetLastError(), code);
}

TEST_F(MappedDrives, CreatingFolders) {
    EXPECT_TRUE(pf::CreateDirectory("C:\\New"));
    EXPECT_TRUE(fs::is_directory(C("New")));
    // The other spelling finds the folder New, so it already exists and no second folder is made
    // beside it.
    EXPECT_FALSE(pf::CreateDirectory("c:\\new"));
    ExpectLastError(pf::ERROR_ALREADY_EXISTS);
    // CreateDirectory makes one level only; a missing parent is an error.
    EXPECT_FALSE(pf::CreateDirectory("C:\\Missing\\Sub"));
    ExpectLastError(pf::ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(pf::CreateDirectory("Q:\\New"));
    ExpectLastError(pf::ERROR_PATH_NOT_FOUND);
}

TEST_F(MappedDrives, ForcingEveryLevel) {
    fs::create_directories(C("Program Files"));
    // The level that exists is found whatever its case, and the missing ones are made as spelled
    // here. The trailing backslash adds no level.
    EXPECT_TRUE(pf::ForceDirectories("C:\\PROGRAM FILES\\Dravo\\Tool\\"));
    EXPECT_TRUE(fs::is_directory(C("Program Files/Dravo/Tool")));
    EXPECT_FALSE(fs::exists(C("PROGRAM FILES")));
    // The root is already there, and having nothing to make counts as success.
    EXPECT_TRUE(pf::ForceDirectories("C:\\"));
    testing_support::WriteFile(C("file"), "x");
    // A file stands where a folder is needed, so the level below cannot be made.
    EXPECT_FALSE(pf::ForceDirectories("C:\\file\\sub"));
    EXPECT_FALSE(pf::ForceDirectories("Q:\\a"));
}

TEST_F(MappedDrives, DeletingFiles) {
    testing_support::WriteFile(C("a.txt"), "x");
    EXPECT_TRUE(pf::DeleteFile("C:\\A.TXT"));
    EXPECT_FALSE(fs::exists(C("a.txt")));
    EXPECT_FALSE(pf::DeleteFile("C:\\a.txt"));
    ExpectLastError(pf::ERROR_FILE_NOT_FOUND);
    testing_support::WriteFile(C("ro.txt"), "x");
    ASSERT_TRUE(pf::SetFileAttributes("C:\\ro.txt", pf::FILE_ATTRIBUTE_READONLY));
    // On Linux, removing a file depends on the rights of its folder and not on those of the file.
    // The refusal therefore has to come from DeleteFile's own check of the read-only attribute.
    EXPECT_FALSE(pf::DeleteFile("C:\\ro.txt"));
    ExpectLastError(pf::ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::exists(C("ro.txt")));
}

// Writes a test attribute and takes it away again, so the file ends as it was. Call it while the
// file is writable, or an ordinary user gets false even where attributes are kept.
bool KeepsUserAttributes(const fs::path& file) {
    return setxattr(file.c_str(), "user.probe", "1", 1, 0) == 0 &&
           removexattr(file.c_str(), "user.probe") == 0;
}

// Acts on `file` as its owner without root's override of permissions while it lives: root
// hands the file to the nobody user and takes that user's file identity on this thread;
// anyone else already is such an owner. The kernel lets such an owner write user
// attributes only while the file is writable.
class AsOwnerWithoutRoot {
public:
    // Expects a file two levels below the temporary folder, as C("f.txt") is, because it opens the
    // grandparent of the file for others to pass through.
    explicit AsOwnerWithoutRoot(const fs::path& file) {
        if (geteuid() != 0)
            return;
        fs::permissions(file.parent_path().parent_path(),
                        fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        // The file is given away before the switch, since the thread loses root's right to do so
        // once its file user is nobody.
        EXPECT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
        setfsgid(kNobody);
        setfsuid(kNobody);
        switched_ = true;
    }
    ~AsOwnerWithoutRoot() {
        if (!switched_)
            return;
        // Root's identity must be back before the fixture removes the temporary folder; the object
        // ends with the test body, which is earlier.
        setfsuid(0);
        setfsgid(0);
    }
    AsOwnerWithoutRoot(const AsOwnerWithoutRoot&) = delete;
    AsOwnerWithoutRoot& operator=(const AsOwnerWithoutRoot&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    // Stays false for an ordinary user, so the destructor then leaves the identity alone.
    bool switched_ = false;
};

TEST_F(MappedDrives, AttributesRoundTrip) {
    testing_support::WriteFile(C("f.txt"), "x");
    if (!KeepsUserAttributes(C("f.txt")))
        GTEST_SKIP() << "this file system keeps no user attributes";
    AsOwnerWithoutRoot owner(C("f.txt"));
    // The value set and the value read back. The rows run in order on one file, so the hidden row
    // starts from a read-only file and has to make it writable before it can store anything.
    // NORMAL is read only when no other attribute is there: 0 reads as NORMAL, and SYSTEM with
    // NORMAL reads as SYSTEM alone.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, pf::FILE_ATTRIBUTE_NORMAL},
        {pf::FILE_ATTRIBUTE_NORMAL, pf::FILE_ATTRIBUTE_NORMAL},
        {pf::FILE_ATTRIBUTE_READONLY, pf::FILE_ATTRIBUTE_READONLY},
        {pf::FILE_ATTRIBUTE_HIDDEN, pf::FILE_ATTRIBUTE_HIDDEN},
        {pf::FILE_ATTRIBUTE_ARCHIVE, pf::FILE_ATTRIBUTE_ARCHIVE},
        {0x01 | 0x02 | 0x04 | 0x20, 0x01 | 0x02 | 0x04 | 0x20},
        {0x01 | 0x02, 0x01 | 0x02},
        {pf::FILE_ATTRIBUTE_SYSTEM | pf::FILE_ATTRIBUTE_NORMAL, pf::FILE_ATTRIBUTE_SYSTEM},
        {0, pf::FILE_ATTRIBUTE_NORMAL},
    };
    for (auto [set, read] : cases) {
        SCOPED_TRACE(set);
        ASSERT_TRUE(pf::SetFileAttributes("c:\\F.TXT", set));
        EXPECT_EQ(pf::GetFileAttributes("C:\\f.txt"), read);
    }
}

TEST_F(MappedDrives, AttributesOnDiskAreTheInteroperableForms) {
    testing_support::WriteFile(C("f.txt"), "x");
    // Probed while the file is writable, as only root may write attributes otherwise.
    const bool keepsAttributes = KeepsUserAttributes(C("f.txt"));
    // Read-only goes into the permissions, where all three write bits are cleared, and hidden
    // (0x02) goes into an extended attribute.
    ASSERT_TRUE(pf::SetFileAttributes("C:\\f.txt", pf::FILE_ATTRIBUTE_READONLY | 0x02));
    EXPECT_EQ(fs::status(C("f.txt")).permissions() &
                  (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    if (!keepsAttributes)
        GTEST_SKIP() << "this file system keeps no user attributes";
    char value[16] = {};
    ssize_t n = getxattr(C("f.txt").c_str(), "user.DOSATTRIB", value, sizeof value);
    ASSERT_GT(n, 0);
    // The text names hidden alone; read-only is not repeated there, as the permissions carry it.
    // The kernel adds no terminator, so the length comes from getxattr.
    EXPECT_EQ(std::string(value, static_cast<size_t>(n)), "0x2");
    ASSERT_TRUE(pf::SetFileAttributes("C:\\f.txt", 0));
    // With nothing left to store, the attribute is removed altogether and not written as zero, so
    // reading it fails.
    EXPECT_LT(getxattr(C("f.txt").c_str(), "user.DOSATTRIB", value, sizeof value), 0);
    // A binary record from another writer reads as no stored attributes.
    setxattr(C("f.txt").c_str(), "user.DOSATTRIB", "\0\0\x04\0", 4, 0);
    // Setting 0 made the file writable again, so the permissions add no read-only bit here.
    EXPECT_EQ(pf::GetFileAttributes("C:\\f.txt"), pf::FILE_ATTRIBUTE_NORMAL);
}

TEST_F(MappedDrives, FoldersAndMissingFiles) {
    fs::create_directories(C("Dir"));
    if (!KeepsUserAttributes(C("Dir")))
        GTEST_SKIP() << "this file system keeps no user attributes";
    // A folder without other attributes reads as DIRECTORY alone, never together with NORMAL.
    EXPECT_EQ(pf::GetFileAttributes("C:\\dir"), pf::FILE_ATTRIBUTE_DIRECTORY);
    // The folder bit is not passed in, yet it is read back: it comes from the file's type and not
    // from what was stored.
    ASSERT_TRUE(pf::SetFileAttributes("C:\\dir", pf::FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(pf::GetFileAttributes("C:\\dir"),
              pf::FILE_ATTRIBUTE_DIRECTORY | pf::FILE_ATTRIBUTE_HIDDEN);
    const std::pair<const char*, uint32_t> failures[] = {
        {"C:\\missing.txt", pf::ERROR_FILE_NOT_FOUND},
        {"C:\\nodir\\missing.txt", pf::ERROR_PATH_NOT_FOUND},
        {"Q:\\x", pf::ERROR_PATH_NOT_FOUND},
    };
    // Reading and setting must fail with the same code for the same path.
    for (auto [path, code] : failures) {
        SCOPED_TRACE(path);
        EXPECT_EQ(pf::GetFileAttributes(path), pf::INVALID_FILE_ATTRIBUTES);
        ExpectLastError(code);
        EXPECT_FALSE(pf::SetFileAttributes(path, 0));
        ExpectLastError(code);
    }
}

TEST_F(MappedDrives, ImmutableFileRefusesAttributeChanges) {
    testing_support::WriteFile(C("locked.txt"), "x");
    // Made after the file is written, since no write would succeed later, and gone before the
    // fixture deletes its folder.
    fs_testing::ImmutableFlag locked(C("locked.txt"));
    if (!locked.Set())
        GTEST_SKIP() << locked.WhyNot();
    // Read-only would change the permissions, and hidden below would write an extended attribute.
    // The kernel refuses both on an immutable file, and both must come out as access denied.
    EXPECT_FALSE(pf::SetFileAttributes("C:\\locked.txt", pf::FILE_ATTRIBUTE_READONLY));
    ExpectLastError(pf::ERROR_ACCESS_DENIED);
    EXPECT_FALSE(pf::SetFileAttributes("C:\\locked.txt", pf::FILE_ATTRIBUTE_HIDDEN));
    ExpectLastError(pf::ERROR_ACCESS_DENIED);
}

TEST_F(MappedDrives, FreeSpaceOfMappedDrives) {
    // Mounted over the folder of C:, so the drive has a known size of 1 MiB with nothing in it,
    // whatever disk the test runs on.
    fs_testing::TmpfsMount small(C(), 1 << 20);
    if (!small.Mounted())
        GTEST_SKIP() << small.WhyNot();
    auto space = pf::GetDiskFreeSpace("C:\\");
    ASSERT_TRUE(space.has_value());
    // The first factor is widened so that the whole product is worked out in 64 bits. With
    // clusters of 4096 bytes, 256 free ones would give 1048576.
    uint64_t product =
        uint64_t{space->sectorsPerCluster} * space->bytesPerSector * space->freeClusters;
    EXPECT_EQ(product, 1u << 20);
    EXPECT_EQ(pf::GetDiskFreeSpaceEx("c:\\"), uint64_t{1} << 20);
    // Makes C: the current drive, which is what the call without a root then measures.
    ASSERT_TRUE(pf::SetCurrentDirectory("C:\\"));
    EXPECT_EQ(pf::GetDiskFreeSpaceEx(std::nullopt), uint64_t{1} << 20);
    // An unmapped letter and a character that is no letter fail alike.
    for (const char* root : {"Q:\\", " :\\"}) {
        EXPECT_EQ(pf::GetDiskFreeSpace(root), std::nullopt) << root;
        ExpectLastError(pf::ERROR_PATH_NOT_FOUND);
    }
}

// The user's name as `id` tells it, from another process.
std::string NameFromId() {
    std::string name;
    // An empty result means that the command could not be run or printed nothing; the caller has
    // to check for it.
    if (FILE* id = popen("id -un", "r")) {
        char line[256] = {};
        if (fgets(line, sizeof line, id))
            name = line;
        pclose(id);
    }
    // fgets keeps the line break, which would spoil the comparison.
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

TEST(SystemFacts, WindowsFolderUserAndProgramFolder) {
    // No drives are mapped by this test; the answer is a fixed Windows path.
    EXPECT_EQ(pf::GetWindowsDirectory(), "C:\\WINDOWS");
    const std::string user = NameFromId();
    ASSERT_FALSE(user.empty()) << "id -un told no name";
    // The expected name comes from a separate program, so the check does not repeat the library's
    // own way of finding it.
    EXPECT_EQ(pf::GetUserName(), user);
    // Where the build put this program.
    EXPECT_EQ(pf::ProgramFolder(), testing_support::built::kTestProgramFolder);
}

} // namespace
