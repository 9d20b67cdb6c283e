// Writing safely: a file written whole never writes through a link, one file under two names
// is never emptied, and names Windows refuses are refused here too.
#include "platform/fs/binary_file.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/files.h"
#include "platform/fs/open_files.h"
#include "platform/fs/text_file.h"
#include "tests/platform/fs/drive_fixture.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

using fs_testing::MappedDrives;
namespace fs = std::filesystem;
namespace pf = plat::fs;
using pf::BinaryFile;
using pf::FileAccess;
using pf::FileCreation;
using pf::FileShare;
using pf::WindowsPath;

// Creates (or empties) `path` exclusively and writes `bytes`; 0 or the open's error code.
uint32_t WriteWhole(const std::string& path, const std::string& bytes) {
    BinaryFile file;
    if (uint32_t refused = file.Open(WindowsPath{path}, FileAccess::Write, FileShare::None,
                                     FileCreation::CreateAlways))
        return refused;
    // A write that failed is the outcome, whatever the close then says.
    if (const pf::IoResult written = file.Write(bytes); written.error != 0)
        return written.error;
    return file.Close();
}

uint32_t OpenSource(BinaryFile& file, const std::string& path) {
    return file.Open(WindowsPath{path}, FileAccess::ReadWrite, FileShare::ReadWrite,
                     FileCreation::OpenExisting);
}

// What a write through a link would change about a file. (Its status change time moves
// when a hard link to it is removed, and reading it may move its access time.)
struct FileState {
    std::string bytes;
    timespec modified{};
    mode_t mode = 0;

    static FileState Of(const fs::path& file) {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
        return {testing_support::ReadFile(file), info.st_mtim, info.st_mode};
    }
    bool operator==(const FileState& other) const {
        return bytes == other.bytes && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && mode == other.mode;
    }
};

bool IsPlainSingleFile(const fs::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
}

class SafeWrite : public MappedDrives {
protected:
    SafeWrite() {
        fs::create_directories(outside);
        fs::create_directories(C("dest"));
        testing_support::WriteFile(outside / "kept.txt", "outside bytes");
        // A time in the past, so that a write, which would set it to now, shows.
        fs::last_write_time(outside / "kept.txt",
                            fs::last_write_time(outside / "kept.txt") - std::chrono::hours(24));
        fs::permissions(outside / "kept.txt", fs::perms::owner_read | fs::perms::owner_write);
    }

    const fs::path outside = temp / "outside";
};

// The last component of the target is a link of each kind: the name gets a new file of its
// own, and what the link led to stays exactly as it was.
TEST_F(SafeWrite, ALinkAtTheEndIsReplacedNeverWrittenThrough) {
    struct Case {
        const char* kind;
        void (*make)(const fs::path& outside, const fs::path& name);
    };
    const Case cases[] = {
        {"symbolic link",
         [](const fs::path& out, const fs::path& name) {
             fs::create_symlink(out / "kept.txt", name);
         }},
        {"hard link",
         [](const fs::path& out, const fs::path& name) {
             fs::create_hard_link(out / "kept.txt", name);
         }},
        {"dangling link",
         [](const fs::path& out, const fs::path& name) {
             fs::create_symlink(out / "made.txt", name);
         }},
        {"link to a link",
         [](const fs::path& out, const fs::path& name) {
             fs::create_symlink(out / "kept.txt", out / "hop");
             fs::create_symlink(out / "hop", name);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        fs::remove(outside / "hop");
        const fs::path name = C("dest/a.txt");
        c.make(outside, name);
        const FileState before = FileState::Of(outside / "kept.txt");

        ASSERT_EQ(WriteWhole(R"(C:\dest\a.txt)", "installed"), 0u);

        EXPECT_EQ(FileState::Of(outside / "kept.txt"), before);
        EXPECT_FALSE(fs::exists(outside / "made.txt")) << "nothing is made outside";
        EXPECT_TRUE(IsPlainSingleFile(name));
        EXPECT_EQ(testing_support::ReadFile(name), "installed");
        fs::remove(name);
    }
}

// The same holds for a text file rewritten, which goes through the same open.
TEST_F(SafeWrite, ATextFileRewrittenReplacesItsLinkToo) {
    fs::create_symlink(outside / "kept.txt", C("dest/log.txt"));
    const FileState before = FileState::Of(outside / "kept.txt");
    pf::TextFile log(WindowsPath{R"(C:\dest\log.txt)"});
    log.Rewrite();
    log.WriteLn("line");
    log.Close();
    EXPECT_EQ(FileState::Of(outside / "kept.txt"), before);
    EXPECT_EQ(testing_support::ReadFile(C("dest/log.txt")), "line\r\n");
}

// A folder on the way may be a link (a program folder kept on another disk, say): it is
// followed.
TEST_F(SafeWrite, FoldersOnTheWayAreFollowed) {
    fs::create_directories(D("Program Files"));
    fs::create_directory_symlink(D("Program Files"), C("Program Files"));
    ASSERT_EQ(WriteWhole(R"(C:\Program Files\tool.exe)", "tool"), 0u);
    EXPECT_EQ(testing_support::ReadFile(D("Program Files/tool.exe")), "tool");
    EXPECT_TRUE(fs::is_symlink(C("Program Files")));
}

// An existing plain file keeps its inode: other programs that hold it see the new bytes,
// as with any overwrite.
TEST_F(SafeWrite, APlainFileIsOverwrittenInPlace) {
    testing_support::WriteFile(C("dest/a.txt"), "old and longer");
    struct stat before {};
    ASSERT_EQ(::stat(C("dest/a.txt").c_str(), &before), 0);
    ASSERT_EQ(WriteWhole(R"(C:\dest\a.txt)", "new"), 0u);
    struct stat after {};
    ASSERT_EQ(::stat(C("dest/a.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(testing_support::ReadFile(C("dest/a.txt")), "new");
}

// A bind mount of a folder in place for the object's lifetime: one file, two paths.
class BindMount {
public:
    BindMount(const fs::path& from, const fs::path& onto) : onto_(onto) {
        fs::create_directories(onto);
        if (::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0)
            whyNot_ = std::string("cannot bind-mount (needs root): ") + std::strerror(errno);
    }
    ~BindMount() {
        if (whyNot_.empty())
            ::umount2(onto_.c_str(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    const std::string& WhyNot() const { return whyNot_; }

private:
    fs::path onto_;
    std::string whyNot_;
};

// A file open as a copy's source, named again as its target: refused with the sharing
// violation before anything is emptied, whichever way the second name reaches it.
TEST_F(SafeWrite, OneFileUnderTwoNamesIsNeverEmptied) {
    fs::create_directories(C("real"));
    testing_support::WriteFile(C("real/same.txt"), "only copy");
    fs::create_directory_symlink(C("real"), C("alias"));
    struct Case {
        const char* why;
        const char* target;
    };
    const Case cases[] = {
        {"the same name", R"(C:\real\same.txt)"},
        {"another letter case", R"(C:\REAL\Same.TXT)"},
        {"a linked folder on the way", R"(C:\alias\same.txt)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        BinaryFile source;
        ASSERT_EQ(OpenSource(source, R"(C:\real\same.txt)"), 0u);
        EXPECT_EQ(WriteWhole(c.target, ""), pf::ERROR_SHARING_VIOLATION);
        EXPECT_EQ(testing_support::ReadFile(C("real/same.txt")), "only copy");
    }
}

TEST_F(SafeWrite, OneFileSeenThroughABindMountIsNeverEmptied) {
    testing_support::WriteFile(C("same.txt"), "only copy");
    BindMount bound(C(), D("bound"));
    if (!bound.WhyNot().empty())
        GTEST_SKIP() << bound.WhyNot();
    BinaryFile source;
    ASSERT_EQ(OpenSource(source, R"(C:\same.txt)"), 0u);
    EXPECT_EQ(WriteWhole(R"(D:\bound\same.txt)", ""), pf::ERROR_SHARING_VIOLATION);
    EXPECT_EQ(testing_support::ReadFile(C("same.txt")), "only copy");
}

// The process's own account of its open files, which stands where a network file system's
// locks do not conflict within one process.
TEST(OpenFileTable, OneExclusiveOpenOrAnyNumberOfSharingOnes) {
    const pf::FileIdentity file{1, 42};
    const pf::FileIdentity other{2, 42};
    ASSERT_TRUE(pf::AdmitOpen(file, FileShare::ReadWrite));
    EXPECT_TRUE(pf::AdmitOpen(file, FileShare::ReadWrite));
    EXPECT_FALSE(pf::AdmitOpen(file, FileShare::None));
    EXPECT_TRUE(pf::AdmitOpen(other, FileShare::None)) << "another device, another file";
    EXPECT_FALSE(pf::AdmitOpen(other, FileShare::ReadWrite));
    pf::ReleaseOpen(file, FileShare::ReadWrite);
    EXPECT_FALSE(pf::AdmitOpen(file, FileShare::None)) << "one sharing open is left";
    pf::ReleaseOpen(file, FileShare::ReadWrite);
    EXPECT_TRUE(pf::AdmitOpen(file, FileShare::None));
    pf::ReleaseOpen(file, FileShare::None);
    pf::ReleaseOpen(other, FileShare::None);
    EXPECT_TRUE(pf::AdmitOpen(other, FileShare::ReadWrite));
    pf::ReleaseOpen(other, FileShare::ReadWrite);
}

// A name holding a character Windows refuses fails with 123 in every operation of the layer
// that creates, opens or enters it, and nothing is made on disk.
TEST_F(MappedDrives, NamesWindowsRefusesFailWith123) {
    const std::string names[] = {
        "Bad?", "a<b", "a>b", "a:b", "a\"b", "a|b", "a*b", "tab\tname", std::string("nul\0x", 5)};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const std::string path = "C:\\" + name;
        const std::string inside = "C:\\" + name + "\\file.txt";
        auto expect123 = [](bool ok) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_NAME);
        };
        expect123(pf::CreateDirectory(path));
        expect123(pf::ForceDirectories(inside));
        expect123(pf::SetCurrentDirectory(path));
        expect123(pf::FileExists(path));
        expect123(pf::DeleteFile(path));
        EXPECT_EQ(pf::GetFileAttributes(path), pf::INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_NAME);
        EXPECT_EQ(WriteWhole(path, "x"), pf::ERROR_INVALID_NAME);
        EXPECT_EQ(WriteWhole(inside, "x"), pf::ERROR_INVALID_NAME);
        pf::TextFile text(WindowsPath{path});
        EXPECT_EQ(text.TryRewrite(), pf::ERROR_INVALID_NAME);
        EXPECT_EQ(pf::ResolveWinPath(path).error, pf::ERROR_INVALID_NAME);
    }
    EXPECT_TRUE(fs::is_empty(C())) << "nothing was made";
    EXPECT_TRUE(pf::CreateDirectory(R"(c:\Fine name; with, commas)"))
        << "the drive's colon is fine";
}

} // namespace
