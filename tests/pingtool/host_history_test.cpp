// The history as windows share it: each save merges its own changes into the file as it is
// now, under a lock beside the file.
#include "pingtool/host_history.h"
#include "platform/fs/file_lock.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

using pingtool::HostHistory;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using Entries = std::vector<std::string>;

class SharedHistory : public ::testing::Test {
protected:
    std::filesystem::path File() const { return folder / "Velto.ini"; }
    HostHistory Loaded() const {
        HostHistory history(File());
        history.Load([](const std::string&) {});
        return history;
    }

    TempDir folder;
};

// Both windows remember one host; it is written once. A host another window saved with
// blanks around it keeps them in that window's list.
TEST_F(SharedHistory, AHostBothWindowsAddedIsWrittenOnce) {
    HostHistory first = Loaded();
    HostHistory second = Loaded();
    first.Add(" a.example ");
    EXPECT_FALSE(first.Save());
    second.Add("A.EXAMPLE");
    second.Add("b.example");
    EXPECT_TRUE(second.Save()) << "the first window's host came in";

    EXPECT_EQ(ReadFile(File()), "a.example\r\nb.example\r\n");
    EXPECT_EQ(second.Entries(), (Entries{"a.example", "b.example"}));
    EXPECT_EQ(first.Entries(), Entries{" a.example "});
}

TEST_F(SharedHistory, AnEmptyTextIsNoHost) {
    HostHistory history = Loaded();
    EXPECT_FALSE(history.Add(""));
    EXPECT_FALSE(history.Add(" \t"));
    EXPECT_EQ(history.Entries(), Entries{});
}

// An address with text after it still looks up; a line break or an end of file in that
// text would make the saved line read back as two hosts, or lose every host after it.
TEST_F(SharedHistory, ATextThatWouldNotReadBackAsOneHostIsNotAdded) {
    HostHistory history = Loaded();
    ASSERT_TRUE(history.Add("a.example"));
    for (const char* host : {"127.0.0.1\nb.example", "127.0.0.1\rb.example",
                             "127.0.0.1\r\nb.example", "127.0.0.1\x1a b.example"})
        EXPECT_FALSE(history.Add(host)) << host;
    EXPECT_TRUE(history.Add(" c.example\r\n")) << "line ends around a host are trimmed off";
    history.Save();
    EXPECT_EQ(ReadFile(File()), "a.example\r\nc.example\r\n");
    EXPECT_EQ(Loaded().Entries(), (Entries{"a.example", "c.example"}));
}

// The inode of `file`, as /proc/locks names it.
std::string InodeOf(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return std::to_string(info.st_ino);
}

// Whether some process waits for a lock on the file with inode `inode`.
bool SomeoneWaitsFor(const std::string& inode) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos &&
            line.find(":" + inode + " ") != std::string::npos)
            return true;
    return false;
}

// A save waits for another writer's lock, and reads the file only once it holds the lock
// itself: what the other writer wrote meanwhile is kept.
TEST_F(SharedHistory, ASaveReadsTheFileUnderTheLock) {
    WriteFile(File(), "a.example\r\n");
    HostHistory history = Loaded();
    history.Add("b.example");
    auto other = std::make_unique<plat::fs::FileLock>();
    ASSERT_EQ(other->Lock((folder / "Velto.ini.lock").string()), 0u);
    std::thread saving([&] { history.Save(); });
    const std::string inode = InodeOf(folder / "Velto.ini.lock");
    while (!SomeoneWaitsFor(inode))
        std::this_thread::yield();

    WriteFile(File(), "a.example\r\nc.example\r\n");
    other.reset();
    saving.join();

    EXPECT_EQ(ReadFile(File()), "a.example\r\nc.example\r\nb.example\r\n");
}

} // namespace
