// Where the host history lives: beside the program when its folder can be written, else in
// the user's configuration folder. Read-only folders are made for real: a folder without
// write permission as an ordinary user, a read-only bind mount even for root.
#include "pingtool/history_place.h"
#include "tests/platform/fs/fault_makers.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fs_testing::FileAccessAsNobody;
using testing_support::ScopedEnv;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Mounts `folder` over itself read-only for its lifetime: no user, root included, may
// write in it.
class ReadOnlyBind {
public:
    explicit ReadOnlyBind(const fs::path& folder) : folder_(folder) {
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            whyNot_ = std::string("bind mount: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0)
            whyNot_ = std::string("read-only remount: ") + std::strerror(errno);
    }
    ~ReadOnlyBind() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    ReadOnlyBind(const ReadOnlyBind&) = delete;
    ReadOnlyBind& operator=(const ReadOnlyBind&) = delete;

    const std::string& WhyNot() const { return whyNot_; }

private:
    fs::path folder_;
    bool mounted_ = false;
    std::string whyNot_;
};

class HistoryPlace : public ::testing::Test {
protected:
    HistoryPlace() {
        fs::create_directory(programFolder);
        fs::create_directory(home);
        fs::permissions(folder.Path(), fs::perms::all);
        fs::permissions(home, fs::perms::all);
    }

    fs::path UserPlace() const { return home / ".config" / "Olvane"; }

    TempDir folder;
    const fs::path programFolder = folder / "bin";
    const fs::path home = folder / "home";
    ScopedEnv homeVariable{"HOME", home.string()};
    ScopedEnv configVariable{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(HistoryPlace, AFolderTheUserMayWriteKeepsTheHistoryBesideTheProgram) {
    EXPECT_EQ(pingtool::HistoryPlace(programFolder), programFolder);
    EXPECT_FALSE(fs::exists(home / ".config")) << "nothing is made in the user's folders";
}

// A folder without write permission, checked as an ordinary user: the system-wide install.
TEST_F(HistoryPlace, AFolderWithoutWritePermissionSendsItToTheUsersConfiguration) {
    fs::permissions(programFolder, fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    fs::path place;
    {
        FileAccessAsNobody nobody;
        place = pingtool::HistoryPlace(programFolder);
    }
    EXPECT_EQ(place, UserPlace());
}

// Root may write in any folder of a writable file system, so only a read-only one sends
// root's history away from the program.
TEST_F(HistoryPlace, AReadOnlyMountSendsItAwayEvenForRoot) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can bind-mount a folder read-only";
    ReadOnlyBind readOnly(programFolder);
    ASSERT_EQ(readOnly.WhyNot(), "");
    EXPECT_EQ(pingtool::HistoryPlace(programFolder), UserPlace());
}

// Where the user's configuration folder is, by the variables the user has set.
TEST_F(HistoryPlace, TheUsersPlaceFollowsTheConfigurationVariable) {
    struct Case {
        const char* name;
        std::optional<std::string> xdgConfigHome;
        fs::path expected;
    };
    const fs::path own = folder / "own config";
    const Case cases[] = {
        {"unset: under the home folder", std::nullopt, home / ".config" / "Olvane"},
        {"empty: under the home folder", "", home / ".config" / "Olvane"},
        {"relative, so ignored", "relative/config", home / ".config" / "Olvane"},
        {"an absolute folder", own.string(), own / "Olvane"},
    };
    const fs::path missing = folder / "no such folder";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv variable("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(pingtool::HistoryPlace(missing), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected)) << "made, so the first save can write there";
    }
}

// The folders made for the history are the user's alone; folders that exist are left as
// they are.
TEST_F(HistoryPlace, FoldersItMakesArePrivate) {
    const fs::path missing = folder / "no such folder";
    fs::create_directory(home / ".config");
    fs::permissions(home / ".config", fs::perms::all);
    {
        ScopedEnv variable("XDG_CONFIG_HOME", (folder / "a" / "b").string());
        ASSERT_EQ(pingtool::HistoryPlace(missing), folder / "a" / "b" / "Olvane");
    }
    ASSERT_EQ(pingtool::HistoryPlace(missing), UserPlace());

    for (const fs::path& made :
         {folder / "a", folder / "a" / "b", folder / "a" / "b" / "Olvane", UserPlace()}) {
        SCOPED_TRACE(made);
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
    }
    EXPECT_EQ(fs::status(home / ".config").permissions(), fs::perms::all);
}

} // namespace
