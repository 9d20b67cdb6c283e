// Drives, current folders and the turning of Windows paths into host paths on a real disk.
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/system_info.h"
#include "tests/platform/fs/drive_fixture.h"
#include "tests/support/scoped_env.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

using fs_testing::MappedDrives;
namespace fs = std::filesystem;

TEST_F(MappedDrives, ExistingComponentsMatchIgnoringCase) {
    fs::create_directories(C("WINDOWS/SYSTEM"));
    fs::create_directories(C("Program Files"));
    testing_support::WriteFile(C("Program Files/ReadMe.TXT"), "x");
    // Components that exist take their spelling from the disk. Those that don't, like NewDir and
    // sub, keep the spelling of the caller, and a missing tail is not an error.
    const std::pair<const char*, fs::path> cases[] = {
        {"c:\\windows\\system\\", C("WINDOWS/SYSTEM")},
        {"C:\\WINDOWS\\system", C("WINDOWS/SYSTEM")},
        {"C:/program files/readme.txt", C("Program Files/ReadMe.TXT")},
        {"c:\\windows\\NewDir\\sub", C("WINDOWS/NewDir/sub")},
        {"D:\\", D()},
        {"C:\\windows\\..\\Program Files", C("Program Files")},
    };
    for (const auto& [win, host] : cases) {
        SCOPED_TRACE(win);
        auto resolved = plat::fs::ResolveWinPath(win);
        EXPECT_EQ(resolved.error, 0u);
        // Both sides are normalized, so the check compares where the paths lead and also accepts a
        // host path that still holds "..".
        EXPECT_EQ(fs::path(resolved.host).lexically_normal(), host.lexically_normal());
    }
}

// Needs a file system that tells case apart, as two folders differ only in case.
TEST_F(MappedDrives, ExactMatchWinsOverOtherCases) {
    fs::create_directories(C("data"));
    fs::create_directories(C("DATA"));
    EXPECT_EQ(plat::fs::ResolveWinPath("C:\\DATA").host, C("DATA").string());
    EXPECT_EQ(plat::fs::ResolveWinPath("C:\\data").host, C("data").string());
    // Neither folder matches exactly, so the choice must be a fixed one: DATA, which comes before
    // data in byte order.
    EXPECT_EQ(plat::fs::ResolveWinPath("C:\\Data").host, C("DATA").string());
}

TEST_F(MappedDrives, UnmappedDriveHasNoHostPath) {
    EXPECT_EQ(plat::fs::ResolveWinPath("Q:\\x").error, plat::fs::ERROR_PATH_NOT_FOUND);
}

TEST_F(MappedDrives, EnteringFoldersAndTheirFailures) {
    fs::create_directories(C("Apps/Tool"));
    testing_support::WriteFile(C("Apps/file.txt"), "x");
    struct Case {
        const char* path;
        uint32_t error;
    };
    // A missing last component is a missing file; a missing folder before it, or a file used as a
    // folder, is a missing path. Only a file named as the folder itself gives ERROR_DIRECTORY. The
    // empty path is refused and does not stand for the current folder.
    const Case cases[] = {
        {"Q:\\", plat::fs::ERROR_PATH_NOT_FOUND},
        {"Q:", plat::fs::ERROR_PATH_NOT_FOUND},
        {"C:\\Apps\\Missing", plat::fs::ERROR_FILE_NOT_FOUND},
        {"C:\\Missing\\Tool", plat::fs::ERROR_PATH_NOT_FOUND},
        {"C:\\Apps\\file.txt", plat::fs::ERROR_DIRECTORY},
        {"C:\\Apps\\file.txt\\x", plat::fs::ERROR_PATH_NOT_FOUND},
        {"", plat::fs::ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case, so a code left by the case before cannot pass for this one's.
        plat::fs::SetLastError(0);
        EXPECT_FALSE(plat::fs::SetCurrentDirectory(c.path));
        EXPECT_EQ(plat::fs::GetLastError(), c.error);
    }
    ASSERT_TRUE(plat::fs::SetCurrentDirectory("c:\\apps\\tool\\"));
    // The folder is told as the disk spells it and without the trailing backslash, not as it was
    // passed in.
    EXPECT_EQ(plat::fs::GetCurrentDirectory(), "C:\\Apps\\Tool");
}

TEST_F(MappedDrives, EachDriveRemembersItsFolder) {
    fs::create_directories(C("Apps"));
    fs::create_directories(D("Data/Sub"));
    ASSERT_TRUE(plat::fs::SetCurrentDirectory("C:\\Apps"));
    ASSERT_TRUE(plat::fs::SetCurrentDirectory("D:\\Data"));
    // A relative name starts at the current folder of the current drive, so this enters
    // D:\Data\Sub.
    ASSERT_TRUE(plat::fs::SetCurrentDirectory("Sub"));
    EXPECT_EQ(plat::fs::GetCurrentDirectory(), "D:\\Data\\Sub");
    // A drive letter without a backslash switches to the folder last entered on that drive, here
    // C:\Apps, and not to its root.
    ASSERT_TRUE(plat::fs::SetCurrentDirectory("c:"));
    EXPECT_EQ(plat::fs::GetCurrentDirectory(), "C:\\Apps");
    // C: is current now, yet D:x.txt starts from the folder D: remembers. A leading backslash
    // alone means the root of the current drive, so \x.txt skips C:\Apps. Neither file has to
    // exist.
    EXPECT_EQ(plat::fs::ResolveWinPath("D:x.txt").host, D("Data/Sub/x.txt").string());
    EXPECT_EQ(plat::fs::ResolveWinPath("\\x.txt").host, C("x.txt").string());
    ASSERT_TRUE(plat::fs::SetCurrentDirectory("d:"));
    EXPECT_EQ(plat::fs::GetCurrentDirectory(), "D:\\Data\\Sub");
}

TEST_F(MappedDrives, HostPathsBackInWindowsForm) {
    // A trailing slash survives as a trailing backslash. The second path lies under neither mapped
    // folder, and the fixture maps no Z: to hold it, so it has no Windows form.
    EXPECT_EQ(plat::fs::HostToWinPath(C("Tools/").string()), "C:\\Tools\\");
    EXPECT_EQ(plat::fs::HostToWinPath("/usr/bin"), std::nullopt);
}

using testing_support::ScopedEnv;

TEST(DriveSetup, DefaultMapMakesDriveCWithItsWindowsFolders) {
    testing_support::TempDir home;
    ScopedEnv noMap("OLVANE_DRIVES", std::nullopt);
    ScopedEnv dataHome("XDG_DATA_HOME", home.Path().string());
    // ReloadDriveMap replaces the map that the whole program shares. This object is made first so
    // that the earlier map returns when the test ends, before the variables and the temporary
    // folder go.
    plat::fs::ScopedDriveMap keep(plat::fs::DriveMap{});
    plat::fs::ReloadDriveMap();
    fs::path driveC = home / "Olvane/drive_c";
    EXPECT_EQ(plat::fs::Drives(), (plat::fs::DriveMap{{'C', driveC.string()}, {'Z', "/"}}));
    // The home folder starts out empty, so these folders exist only because loading the default
    // map made them.
    EXPECT_TRUE(fs::is_directory(driveC / "WINDOWS/SYSTEM"));
    EXPECT_EQ(plat::fs::ResolveWinPath("c:\\windows\\system\\").host,
              (driveC / "WINDOWS/SYSTEM").string());
}

TEST(DriveSetup, VariableReplacesTheMapAndWorkingFolderPicksTheDrive) {
    testing_support::TempDir root;
    fs::create_directories(root / "d/Work");
    ScopedEnv map("OLVANE_DRIVES", "D=" + (root / "d").string() + ";Z=/");
    plat::fs::ScopedDriveMap keep(plat::fs::DriveMap{});
    // The reload looks at the working folder to pick the current drive, so the folder is changed
    // just around that call. It goes back before the checks, which shows that the choice was made
    // at the reload and kept.
    fs::path before = fs::current_path();
    fs::current_path(root / "d/Work");
    plat::fs::ReloadDriveMap();
    fs::current_path(before);
    // Just the two drives of the variable: the default C: is not added to them.
    EXPECT_EQ(plat::fs::Drives().size(), 2u);
    // Z: is mapped to the root and holds the working folder as well, but D: has to win.
    EXPECT_EQ(plat::fs::CurrentDrive(), 'D');
    EXPECT_EQ(plat::fs::GetCurrentDirectory(), "D:\\Work");
}

// Outside every drive, and with no Z: to hold it, the current drive is C:, which exists, so
// its free space can be read.
TEST(DriveSetup, WorkingFolderOutsideEveryDriveMeansC) {
    testing_support::TempDir root;
    fs::create_directories(root / "c");
    // The test rests on this: a working folder inside the temporary one could lie on a mapped
    // drive and pick it.
    ASSERT_FALSE(fs::current_path().string().starts_with(root.Path().string()));
    // The folder for D: is never made; only C: has a real folder behind it.
    plat::fs::ScopedDriveMap map("C=" + (root / "c").string() + ";D=" + (root / "d").string());
    EXPECT_EQ(plat::fs::CurrentDrive(), 'C');
    EXPECT_EQ(plat::fs::GetCurrentDirectory(), "C:\\");
    // No root given means the current drive, so this reads the disk under C:.
    EXPECT_TRUE(plat::fs::GetDiskFreeSpace(std::nullopt).has_value());
    EXPECT_TRUE(plat::fs::SetCurrentDirectory("\\"));
}

TEST(DriveSetup, ABadVariableIsToldInOneLine) {
    // A host path that is not absolute, a pair without an equals sign, and one drive mapped twice.
    for (const char* bad : {"C=relative", "C/srv", "C=/a;C=/b"}) {
        SCOPED_TRACE(bad);
        ScopedEnv map("OLVANE_DRIVES", bad);
        std::ostringstream errors;
        EXPECT_FALSE(plat::fs::CheckDriveMapVariable(errors));
        const std::string told = errors.str();
        EXPECT_TRUE(told.starts_with("OLVANE_DRIVES: bad pair")) << told;
        // Exactly one line break, so the message is a single line whichever rule the value broke.
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1);
    }
    // The empty optional stands for no variable at all, which is as good as a valid map and must
    // leave the stream untouched.
    for (std::optional<std::string> good :
         {std::optional<std::string>("C=/srv/c;Z=/"), std::optional<std::string>()}) {
        ScopedEnv map("OLVANE_DRIVES", good);
        std::ostringstream errors;
        EXPECT_TRUE(plat::fs::CheckDriveMapVariable(errors));
        EXPECT_EQ(errors.str(), "");
    }
}

} // namespace
