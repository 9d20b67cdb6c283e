// Files of the program's own, replaced whole: the old content stays until the new is
// complete and on its device, a link the user made is followed, and a lock beside the file
// keeps other writers out.
#include "platform/fs/error_codes.h"
#include "platform/fs/file_lock.h"
#include "platform/fs/whole_file.h"
#include "tests/platform/fs/fault_makers.h"
#include "tests/support/temp_dir.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace pf = plat::fs;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

mode_t ModeOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

// Each case makes `name` in the folder "a" (with "b" beside it) and names the file that
// should get the new content, and the names each folder holds afterwards.
struct ReplaceCase {
    const char* what;
    void (*make)(const fs::path& root);
    const char* replaced;
    std::set<std::string> namesInA;
    std::set<std::string> namesInB;
};

const ReplaceCase kReplaceCases[] = {
    {"nothing there yet", [](const fs::path&) {}, "a/name", {"name"}, {}},
    {"a file",
     [](const fs::path& root) { WriteFile(root / "a/name", "old\r\n"); },
     "a/name",
     {"name"},
     {}},
    {"an absolute link",
     [](const fs::path& root) {
         WriteFile(root / "b/kept", "old\r\n");
         fs::create_symlink(root / "b/kept", root / "a/name");
     },
     "b/kept",
     {"name"},
     {"kept"}},
    {"a chain of relative links",
     [](const fs::path& root) {
         WriteFile(root / "b/kept", "old\r\n");
         fs::create_symlink("kept", root / "b/second");
         fs::create_symlink("../b/second", root / "a/name");
     },
     "b/kept",
     {"name"},
     {"kept", "second"}},
    {"a link to nothing yet",
     [](const fs::path& root) { fs::create_symlink("../b/new", root / "a/name"); },
     "b/new",
     {"name"},
     {"new"}},
};

TEST(ReplaceFileWhole, ReplacesTheFileTheNameStandsFor) {
    for (const ReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(c.what);
        TempDir root;
        fs::create_directory(root / "a");
        fs::create_directory(root / "b");
        c.make(root.Path());
        const bool wasLink = fs::is_symlink(root / "a/name");

        EXPECT_EQ(pf::ReplaceFileWhole((root / "a/name").string(), "new\r\n"), pf::ERROR_SUCCESS);

        EXPECT_EQ(ReadFile(root / c.replaced), "new\r\n");
        EXPECT_EQ(fs::is_symlink(root / "a/name"), wasLink) << "a link stays a link";
        EXPECT_EQ(Names(root / "a"), c.namesInA);
        EXPECT_EQ(Names(root / "b"), c.namesInB);
    }
}

TEST(ReplaceFileWhole, TheNewFileKeepsTheOldOnesPermissions) {
    TempDir folder;
    WriteFile(folder / "name", "old");
    fs::permissions(folder / "name",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(pf::ReplaceFileWhole((folder / "name").string(), "new"), pf::ERROR_SUCCESS);
    EXPECT_EQ(ModeOf(folder / "name"), 0640u);
}

// What cannot be replaced is refused before anything is written, and stays as it was.
TEST(ReplaceFileWhole, RefusesWhatItMustNotReplace) {
    struct Refusal {
        const char* what;
        void (*make)(const fs::path& name);
        uint32_t error;
    };
    const Refusal refusals[] = {
        {"a FIFO", [](const fs::path& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0); },
         pf::ERROR_ACCESS_DENIED},
        {"a read-only file",
         [](const fs::path& name) {
             WriteFile(name, "old");
             fs::permissions(name, fs::perms::owner_read);
         },
         pf::ERROR_ACCESS_DENIED},
        {"a folder", [](const fs::path& name) { fs::create_directory(name); },
         pf::ERROR_ACCESS_DENIED},
        {"a link into a missing folder",
         [](const fs::path& name) { fs::create_symlink("missing/name", name); },
         pf::ERROR_PATH_NOT_FOUND},
        {"a loop of links", [](const fs::path& name) { fs::create_symlink(name.filename(), name); },
         pf::ERROR_GEN_FAILURE},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        TempDir folder;
        const fs::path name = folder / "name";
        r.make(name);
        const std::set<std::string> before = Names(folder.Path());

        EXPECT_EQ(pf::ReplaceFileWhole(name.string(), "new"), r.error);

        EXPECT_EQ(Names(folder.Path()), before) << "nothing made, nothing left";
        if (fs::is_regular_file(fs::symlink_status(name))) {
            EXPECT_EQ(ReadFile(name), "old");
        }
    }
}

TEST(ReplaceFileWhole, AReplacementNeverCommittedLeavesTheOldFile) {
    TempDir folder;
    WriteFile(folder / "name", "old");
    {
        pf::WholeFileReplacement replacement;
        ASSERT_EQ(replacement.Open((folder / "name").string()), pf::ERROR_SUCCESS);
        ASSERT_EQ(replacement.Write("new"), pf::ERROR_SUCCESS);
        EXPECT_EQ(Names(folder.Path()).size(), 2u) << "the new file lies beside the old";
    }
    EXPECT_EQ(ReadFile(folder / "name"), "old");
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"name"});
}

// Runs `write` in a child process; its exit status, or 128 + the signal that ended it.
int InChild(const std::function<int()>& write) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(write());
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// A writer killed outright mid-write leaves its new file; the next write of that file, from
// any process, removes it, but never the new file of a writer still at work on it, nor a
// file of another name in the folder, even one named as a new file is.
TEST(ReplaceFileWhole, ANewFileLeftByAKilledWriterGoesAtTheNextWriteOfItsFile) {
    TempDir folder;
    WriteFile(folder / "name", "old");
    WriteFile(folder / ".name.txt", "the user's");
    WriteFile(folder / ".notes.2024-12", "the user's too");
    const int killed = InChild([&] {
        pf::WholeFileReplacement replacement;
        if (replacement.Open((folder / "name").string()) || replacement.Write("half"))
            return 1;
        ::kill(::getpid(), SIGKILL);
        return 2;
    });
    ASSERT_EQ(killed, 128 + SIGKILL);
    ASSERT_EQ(Names(folder.Path()).size(), 4u) << "the killed writer's new file stays for now";

    pf::WholeFileReplacement atWork;
    ASSERT_EQ(atWork.Open((folder / "name").string()), pf::ERROR_SUCCESS);
    ASSERT_EQ(atWork.Write("at work"), pf::ERROR_SUCCESS);
    EXPECT_EQ(Names(folder.Path()).size(), 4u) << "the killed writer's new file is gone";
    const int replaced = InChild(
        [&] { return static_cast<int>(pf::ReplaceFileWhole((folder / "name").string(), "new")); });
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(Names(folder.Path()).size(), 4u) << "the writer at work keeps its new file";
    EXPECT_EQ(ReadFile(folder / "name"), "new");
    ASSERT_EQ(atWork.Commit(), pf::ERROR_SUCCESS);

    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"name", ".name.txt", ".notes.2024-12"}));
    EXPECT_EQ(ReadFile(folder / "name"), "at work");
    EXPECT_EQ(ReadFile(folder / ".notes.2024-12"), "the user's too");
}

// A disk that fills part-way through the new file: the old file stays byte for byte, and
// the failure says so.
TEST(ReplaceFileWhole, AFullDiskLeavesTheOldFileAsItWas) {
    TempDir folder;
    fs_testing::TmpfsMount disk(folder.Path(), 64 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot();
    const std::string old(4090, 'o');
    WriteFile(folder / "name", old);
    fs_testing::FillUp(folder.Path());

    EXPECT_EQ(pf::ReplaceFileWhole((folder / "name").string(), old + "new line\r\n"),
              pf::ERROR_DISK_FULL);

    EXPECT_TRUE(ReadFile(folder / "name") == old);
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"filler", "name"}));
}

// In a folder the program fills, nothing is written through a name: a link, or a file with a
// second name elsewhere, gives way to a new file, and what it led to keeps its content.
TEST(ReplaceSharedFileWhole, ALinkOrASecondNameGivesWayToANewFile) {
    const ReplaceCase cases[] = {
        {"a link to a file",
         [](const fs::path& root) {
             WriteFile(root / "b/kept", "old\r\n");
             fs::create_symlink(root / "b/kept", root / "a/name");
         },
         "a/name",
         {"name"},
         {"kept"}},
        {"a link to nothing yet",
         [](const fs::path& root) { fs::create_symlink("../b/new", root / "a/name"); },
         "a/name",
         {"name"},
         {}},
        {"a file with a second name",
         [](const fs::path& root) {
             WriteFile(root / "b/kept", "old\r\n");
             fs::create_hard_link(root / "b/kept", root / "a/name");
         },
         "a/name",
         {"name"},
         {"kept"}},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir root;
        fs::create_directory(root / "a");
        fs::create_directory(root / "b");
        c.make(root.Path());

        EXPECT_EQ(pf::ReplaceSharedFileWhole((root / "a/name").string(), "new\r\n"),
                  pf::ERROR_SUCCESS);

        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / "a/name")));
        EXPECT_EQ(ReadFile(root / c.replaced), "new\r\n");
        EXPECT_EQ(ModeOf(root / "a/name"), 0644u) << "every user reads it";
        if (fs::exists(root / "b/kept")) {
            EXPECT_EQ(ReadFile(root / "b/kept"), "old\r\n");
        }
        EXPECT_EQ(Names(root / "a"), c.namesInA);
        EXPECT_EQ(Names(root / "b"), c.namesInB);
    }
}

// A medium that takes no writes refuses the new file before anything is written.
TEST(ReplaceFileWhole, AReadOnlyMediumIsAccessDeniedAndLeavesTheOldFile) {
    TempDir root;
    fs::create_directory(root / "source");
    WriteFile(root / "source/name", "old");
    fs_testing::ReadOnlyView readOnly(root / "source", root / "ro");
    if (!readOnly.Mounted())
        GTEST_SKIP() << readOnly.WhyNot();

    EXPECT_EQ(pf::ReplaceFileWhole((root / "ro/name").string(), "new"), pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(pf::ReplaceFileWhole((root / "ro/other").string(), "new"), pf::ERROR_ACCESS_DENIED);

    EXPECT_EQ(ReadFile(root / "ro/name"), "old");
    EXPECT_EQ(Names(root / "ro"), std::set<std::string>{"name"});
}

// The new file is only put in place once it is on the device. A device that cannot store
// what the file system took fails the flush: the replacement fails and the name keeps the
// old content.
TEST(ReplaceFileWhole, AFlushThatFailsLeavesTheOldFile) {
    TempDir root;
    fs_testing::FailingDisk disk(root / "failing", root / "image");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot();
    const fs::path name = root / "failing/name";
    WriteFile(name, "old");

    const uint32_t error = pf::ReplaceFileWhole(name.string(), std::string(6 << 20, 'x'));

    // The device fails its writes with EIO or, its image's disk being full, with ENOSPC.
    EXPECT_TRUE(error == pf::ERROR_WRITE_FAULT || error == pf::ERROR_DISK_FULL) << error;
    EXPECT_EQ(ReadFile(name), "old");
    EXPECT_EQ(Names(root / "failing"), (std::set<std::string>{"lost+found", "name"}));
}

// Whether another open of the lock file could take the lock now.
bool LockIsFree(const fs::path& lockFile) {
    int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// The lock keeps every other holder out while it lives, also across replacements of the
// file it guards, and is free again when it goes.
TEST(FileLock, KeepsOthersOutUntilItGoes) {
    TempDir folder;
    const fs::path lockFile = folder / "name.lock";
    {
        pf::FileLock lock;
        ASSERT_EQ(lock.Lock(lockFile.string()), pf::ERROR_SUCCESS);
        EXPECT_FALSE(LockIsFree(lockFile));
        ASSERT_EQ(pf::ReplaceFileWhole((folder / "name").string(), "new"), pf::ERROR_SUCCESS);
        EXPECT_FALSE(LockIsFree(lockFile));
    }
    EXPECT_TRUE(LockIsFree(lockFile));
}

TEST(FileLock, ALockFileThatCannotBeMadeIsReported) {
    TempDir folder;
    pf::FileLock lock;
    EXPECT_EQ(lock.Lock((folder / "missing" / "name.lock").string()), pf::ERROR_PATH_NOT_FOUND);
}

} // namespace
