// Where the package and the target share a file system, the copier moves a file that is to
// go by giving it its new name; it leaves what a copy would, and copies whatever must stay.
#include "platform/fs/files.h"
#include "setup/copy_one_file.h"
#include "tests/platform/fs/fault_makers.h"
#include "tests/setup/ui/installer_fixture.h"
#include "tests/support/scoped_env.h"

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace setup_test {
namespace {

namespace fs = plat::fs;
namespace stdfs = std::filesystem;
using testing_support::ScopedUmask;

int pumps = 0;
std::function<void()> duringPump;

void Pump() {
    ++pumps;
    if (duringPump)
        std::exchange(duringPump, nullptr)();
}

std::string Bytes(size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

bool SameFile(const stdfs::path& a, const stdfs::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

stdfs::perms ModeOf(const stdfs::path& file) {
    return stdfs::status(file).permissions();
}

setup::InstallerState PackageOnP() {
    setup::InstallerState state;
    state.SetupDir = "P:\\";
    return state;
}

// Read and execute for group and others, and execute alone.
constexpr auto kReadAndExecute = stdfs::perms::group_read | stdfs::perms::group_exec |
                                 stdfs::perms::others_read | stdfs::perms::others_exec;
constexpr auto kExecute = stdfs::perms::group_exec | stdfs::perms::others_exec;

class MoveByNameTest : public InstallerFixture {
protected:
    MoveByNameTest() {
        pumps = 0;
        duringPump = nullptr;
        stdfs::create_directories(OnC("dest"));
    }

    std::optional<fs::CopiedFile> Copy(const std::string& source, const std::string& target) {
        return copier.CopyOneFile(source, target);
    }

    setup::InstallerState state = PackageOnP();
    setup::FileCopier copier{state, Pump};
    ScopedUmask umask{022};
};

// One pass of the pump, where a copy would have one per block, and then the source's own
// file bears the target's name; its source name stays for the run's deletion step.
TEST_F(MoveByNameTest, AFileTakesItsNewNameAfterOnePassOfThePump) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{20480}, size_t{3 * 20480 + 1}}) {
        SCOPED_TRACE("size " + std::to_string(size));
        pumps = 0;
        stdfs::remove(PackageFile("a.bin"));
        WritePackageFile("a.bin", Bytes(size));

        const auto moved = Copy(R"(P:\a.bin)", R"(C:\dest\a.bin)");

        ASSERT_TRUE(moved);
        EXPECT_TRUE(moved->linked);
        EXPECT_EQ(moved->bytes, size);
        EXPECT_EQ(moved->targetHost, OnC("dest/a.bin").string());
        EXPECT_EQ(pumps, 1);
        EXPECT_TRUE(SameFile(PackageFile("a.bin"), OnC("dest/a.bin")));
        EXPECT_EQ(ContentOf(OnC("dest/a.bin")), Bytes(size));
        EXPECT_FALSE(state.CopyAborted);
    }
}

// Mode and attributes as a copy leaves them, on either path: a new target gets what the umask
// gives a new file, an existing one keeps its own permission, each with the source's execute
// bits (and no access for group or others the source does not give) and its attributes. Nothing but
// the target's name is left in the folder.
TEST_F(MoveByNameTest, TheTargetIsLeftAsACopyWouldLeaveIt) {
    ScopedTmpfs otherDisk(root / "t", "1m");
    if (!otherDisk.Failure().empty())
        GTEST_SKIP() << otherDisk.Failure();
    fs::ScopedDriveMap withT("C=" + cDrive.string() + ";P=" + package.string() +
                             ";T=" + (root / "t").string());
    struct Case {
        const char* target;
        stdfs::path host;
        bool existing;
        bool moved;
    };
    const Case cases[] = {
        {R"(C:\dest\tool)", OnC("dest/tool"), false, true},
        {R"(C:\dest\tool)", OnC("dest/tool"), true, true},
        {R"(T:\tool)", root / "t" / "tool", false, false},
        {R"(T:\tool)", root / "t" / "tool", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.existing ? " over an existing file" : ""));
        stdfs::remove(c.host);
        stdfs::remove(PackageFile("tool"));
        WritePackageFile("tool", "#!/bin/sh\n");
        stdfs::permissions(PackageFile("tool"), stdfs::perms::owner_all | kReadAndExecute);
        ASSERT_TRUE(fs::SetFileAttributes(R"(P:\tool)", fs::FILE_ATTRIBUTE_HIDDEN));
        if (c.existing) {
            testing_support::WriteFile(c.host, "an older and longer program");
            stdfs::permissions(c.host, stdfs::perms::owner_read | stdfs::perms::owner_write |
                                           stdfs::perms::group_read);
        }

        const auto copied = Copy(R"(P:\tool)", c.target);

        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->linked, c.moved);
        EXPECT_EQ(ContentOf(c.host), "#!/bin/sh\n");
        const auto forOthers = c.existing ? stdfs::perms::group_read | kExecute : kReadAndExecute;
        EXPECT_EQ(ModeOf(c.host), stdfs::perms::owner_all | forOthers);
        EXPECT_EQ(fs::GetFileAttributes(c.target), fs::FILE_ATTRIBUTE_HIDDEN);
        EXPECT_EQ(std::distance(stdfs::directory_iterator(c.host.parent_path()),
                                stdfs::directory_iterator()),
                  1);
    }
}

// A source that must stay, or whose file would take along more than a copy does, is copied:
// the target is a file of its own.
TEST_F(MoveByNameTest, WhatMustStayOrCarriesMoreIsCopied) {
    struct Case {
        const char* what;
        std::function<std::string()> make; // empty when made, else why it cannot be
    };
    const stdfs::path source = PackageFile("a.bin");
    const Case cases[] = {
        {"read-only",
         [] {
             return fs::SetFileAttributes(R"(P:\a.bin)", fs::FILE_ATTRIBUTE_READONLY)
                        ? ""
                        : "cannot set read-only";
         }},
        {"with another hard link",
         [&] {
             stdfs::create_hard_link(source, PackageFile("other-name.bin"));
             return "";
         }},
        {"of another owner",
         [&] {
             const uid_t other = ::geteuid() == 65534 ? 0 : 65534;
             return ::chown(source.c_str(), other, other) == 0 ? "" : "cannot chown (needs root)";
         }},
        {"with an extended attribute of its own",
         [&] {
             return ::setxattr(source.c_str(), "user.origin", "web", 3, 0) == 0
                        ? ""
                        : "no user attributes here";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stdfs::remove(PackageFile("other-name.bin"));
        stdfs::remove(source);
        WritePackageFile("a.bin", Bytes(30000));
        if (const std::string whyNot = c.make(); !whyNot.empty()) {
            std::printf("skipped case %s: %s\n", c.what, whyNot.c_str());
            continue;
        }

        const auto copied = Copy(R"(P:\a.bin)", R"(C:\dest\a.bin)");

        ASSERT_TRUE(copied);
        EXPECT_FALSE(copied->linked);
        EXPECT_EQ(ContentOf(OnC("dest/a.bin")), Bytes(30000));
        EXPECT_EQ(stdfs::hard_link_count(OnC("dest/a.bin")), 1u);
        EXPECT_FALSE(SameFile(source, OnC("dest/a.bin")));
    }
}

// A Cancel served by the pass before the move lets one block through, as it would for a
// copy: a partial target of its own, and the source as it was.
TEST_F(MoveByNameTest, CancelBeforeTheMoveLetsOneBlockThrough) {
    WritePackageFile("big.bin", Bytes(5 * 20480));
    ASSERT_TRUE(fs::SetFileAttributes(R"(P:\big.bin)", fs::FILE_ATTRIBUTE_HIDDEN));
    duringPump = [this] {
        state.CopyAborted = true;
    };

    EXPECT_FALSE(Copy(R"(P:\big.bin)", R"(C:\dest\big.bin)"));

    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(ContentOf(OnC("dest/big.bin")), Bytes(20480));
    EXPECT_EQ(ContentOf(PackageFile("big.bin")), Bytes(5 * 20480));
    EXPECT_EQ(stdfs::hard_link_count(PackageFile("big.bin")), 1u);
    EXPECT_EQ(fs::GetFileAttributes(R"(P:\big.bin)"), fs::FILE_ATTRIBUTE_HIDDEN);
}

// When the run keeps the source after all (its shortcut step failed, the run was stopped),
// the moved file becomes a copy: the target gets a file of its own, and the source its
// permission back. Neither gives group or others any access, as the source gave none.
TEST_F(MoveByNameTest, KeepingTheSourceTurnsTheMoveIntoACopy) {
    WritePackageFile("tool", Bytes(3 * 20480));
    stdfs::permissions(PackageFile("tool"), stdfs::perms::owner_all);
    ASSERT_TRUE(fs::SetFileAttributes(R"(P:\tool)", fs::FILE_ATTRIBUTE_HIDDEN));
    const auto moved = Copy(R"(P:\tool)", R"(C:\dest\tool)");
    ASSERT_TRUE(moved && moved->linked);
    state.CopyAborted = true;

    copier.KeepSource();

    EXPECT_FALSE(SameFile(PackageFile("tool"), OnC("dest/tool")));
    for (const auto& file : {PackageFile("tool"), OnC("dest/tool")}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(ContentOf(file), Bytes(3 * 20480));
        EXPECT_EQ(stdfs::hard_link_count(file), 1u);
    }
    EXPECT_EQ(ModeOf(PackageFile("tool")), stdfs::perms::owner_all);
    EXPECT_EQ(ModeOf(OnC("dest/tool")), stdfs::perms::owner_all);
    EXPECT_EQ(fs::GetFileAttributes(R"(P:\tool)"), fs::FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(fs::GetFileAttributes(R"(C:\dest\tool)"), fs::FILE_ATTRIBUTE_HIDDEN);
}

// Someone with write access to the destination puts a link to an outside file in the
// target's place just before the move, in place of the file there or in the free name: the
// move replaces the link, never writes through it.
TEST_F(MoveByNameTest, ALinkPutInTheTargetsPlaceIsReplacedNotFollowed) {
    const stdfs::path outside = root / "outside.txt";
    testing_support::WriteFile(outside, "outside");
    const auto outsideMode = ModeOf(outside);
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "a target there" : "a free name");
        stdfs::remove(OnC("dest/tool"));
        stdfs::remove(PackageFile("tool"));
        WritePackageFile("tool", "#!/bin/sh\n");
        if (existing)
            testing_support::WriteFile(OnC("dest/tool"), "older");
        duringPump = [&] {
            stdfs::remove(OnC("dest/tool"));
            stdfs::create_symlink(outside, OnC("dest/tool"));
        };

        const auto moved = Copy(R"(P:\tool)", R"(C:\dest\tool)");

        ASSERT_TRUE(moved && moved->linked);
        EXPECT_FALSE(stdfs::is_symlink(OnC("dest/tool")));
        EXPECT_EQ(ContentOf(OnC("dest/tool")), "#!/bin/sh\n");
        EXPECT_EQ(ContentOf(outside), "outside");
        EXPECT_EQ(ModeOf(outside), outsideMode);
    }
}

// A staging name left by a run killed between the two steps of a move is taken over.
TEST_F(MoveByNameTest, AStagingNameLeftBehindIsTakenOver) {
    WritePackageFile("a.bin", "a");
    stdfs::create_hard_link(PackageFile("a.bin"), OnC("dest/.~a.bin.moving"));

    const auto moved = Copy(R"(P:\a.bin)", R"(C:\dest\a.bin)");

    ASSERT_TRUE(moved && moved->linked);
    EXPECT_TRUE(SameFile(PackageFile("a.bin"), OnC("dest/a.bin")));
    EXPECT_FALSE(stdfs::exists(OnC("dest/.~a.bin.moving")));
    EXPECT_EQ(stdfs::hard_link_count(OnC("dest/a.bin")), 2u) << "until the deletion step";
}

// A move needs no room on the disk: a file moved by name reaches a full disk whole.
TEST_F(MoveByNameTest, AFullDiskTakesAFileMovedByName) {
    ScopedTmpfs small(root / "t", "256k");
    if (!small.Failure().empty())
        GTEST_SKIP() << small.Failure();
    stdfs::create_directories(root / "t" / "src");
    fs::ScopedDriveMap withT("S=" + (root / "t" / "src").string() + ";T=" + (root / "t").string());
    state.SetupDir = R"(S:\)";
    setup::FileCopier onT(state, Pump);
    testing_support::WriteFile(root / "t" / "src" / "big.bin", Bytes(8 * 20480));
    fs_testing::FillUp(root / "t");

    const auto moved = onT.CopyOneFile(R"(S:\big.bin)", R"(T:\big.bin)");

    ASSERT_TRUE(moved && moved->linked);
    EXPECT_EQ(ContentOf(root / "t" / "big.bin"), Bytes(8 * 20480));
}

} // namespace
} // namespace setup_test
