// Locks on folders: one holder at a time, by any name of the folder, in any process, and
// gone with a process that was killed.
#include "platform/fs/error_codes.h"
#include "platform/fs/folder_locks.h"
#include "tests/platform/fs/drive_fixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using fs_testing::MappedDrives;
namespace fs = std::filesystem;
namespace pf = plat::fs;
using pf::FolderLocks;
using pf::HostPath;
using pf::WindowsPath;

TEST_F(MappedDrives, AFolderIsLockedByOneHolderAtATimeUnderAnyName) {
    fs::create_directories(C("Pkg"));
    fs::create_directory_symlink(C("Pkg"), C("link"));
    auto first = std::make_unique<FolderLocks>();
    ASSERT_EQ(first->Lock(WindowsPath{R"(C:\Pkg)"}), 0u);
    EXPECT_EQ(first->Lock(WindowsPath{R"(C:\link\)"}), 0u) << "the holder's own folder";

    FolderLocks second;
    for (const pf::FilePath& name :
         {pf::FilePath{WindowsPath{R"(C:\PKG)"}}, pf::FilePath{WindowsPath{R"(C:\link)"}},
          pf::FilePath{HostPath{C("Pkg").string()}}}) {
        EXPECT_EQ(second.Lock(name), pf::ERROR_SHARING_VIOLATION);
    }
    first.reset();
    EXPECT_EQ(second.Lock(WindowsPath{R"(C:\pkg)"}), 0u);
    EXPECT_TRUE(fs::is_empty(C("Pkg"))) << "no lock file is left in the folder";
}

TEST_F(MappedDrives, AMissingFolderCannotBeLocked) {
    FolderLocks locks;
    EXPECT_EQ(locks.Lock(WindowsPath{R"(C:\missing)"}), pf::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(locks.Lock(WindowsPath{R"(C:\no\missing)"}), pf::ERROR_PATH_NOT_FOUND);
}

// A process that holds the lock keeps every other out until it is killed; nothing stale is
// left behind then.
TEST_F(MappedDrives, TheLockOfAKilledProcessIsGone) {
    fs::create_directories(C("pkg"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderLocks held;
        const char answer = held.Lock(WindowsPath{R"(C:\pkg)"}) == 0 ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, 'y');

    FolderLocks locks;
    EXPECT_EQ(locks.Lock(WindowsPath{R"(C:\pkg)"}), pf::ERROR_SHARING_VIOLATION);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_EQ(locks.Lock(WindowsPath{R"(C:\pkg)"}), 0u);
}

} // namespace
