#include "platform/base/exception.h"
#include "platform/fs/binary_file.h"
#include "platform/fs/content_hash.h"
#include "platform/fs/files.h"
#include "setup/copy_one_file.h"
#include "tests/platform/fs/fault_makers.h"
#include "tests/setup/ui/installer_fixture.h"
#include "tests/support/scoped_env.h"

#include <QProcess>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace setup_test {
namespace {

namespace fs = plat::fs;
using plat::ModalResult;
using plat::MsgDlgType;
using testing_support::ScopedUmask;

constexpr uint32_t kReadOnlyHidden = fs::FILE_ATTRIBUTE_READONLY | fs::FILE_ATTRIBUTE_HIDDEN;

int pumps = 0;
setup::InstallerState* cancelTarget = nullptr;

void CountingPump() {
    ++pumps;
}

// Acts like a Cancel click served by the first pass of the pump.
void CancellingPump() {
    ++pumps;
    cancelTarget->CopyAborted = true;
}

// The content hash of `bytes`, taken in one piece.
std::string HashOf(const std::string& bytes) {
    fs::ContentHasher hasher;
    hasher.Add(bytes);
    return hasher.Digest();
}

std::string Bytes(size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

class CopyOneFileTest : public InstallerFixture {
protected:
    CopyOneFileTest() {
        pumps = 0;
        cancelTarget = &state;
        state.SetupDir = "P:\\";
        std::filesystem::create_directories(OnC("dest"));
    }

    bool Copy(const std::string& source, const std::string& target,
              setup::MessagePump pump = CountingPump) {
        setup::FileCopier copier(state, pump);
        return copier.CopyOneFile(source, target).has_value();
    }

    // Copies sources of sizes around the block size to `target`, whose host file is `host`:
    // one pump per block read, the empty read that ends the copy included, and the copy's
    // hash that of the bytes, however they were moved.
    void ExpectEveryBlockWithOnePumpEach(const std::string& target,
                                         const std::filesystem::path& host,
                                         uint32_t sourceAttributes = fs::FILE_ATTRIBUTE_NORMAL) {
        struct Case {
            size_t size;
            int pumps;
        };
        const Case cases[] = {{0, 1}, {1, 2}, {20480, 2}, {20481, 3}, {3 * 20480, 4}};
        for (const auto& c : cases) {
            SCOPED_TRACE("size " + std::to_string(c.size));
            pumps = 0;
            std::filesystem::remove(PackageFile("a.bin"));
            WritePackageFile("a.bin", Bytes(c.size));
            ASSERT_TRUE(fs::SetFileAttributes(R"(P:\a.bin)", sourceAttributes));
            setup::FileCopier copier(state, CountingPump);
            const auto copied = copier.CopyOneFile(R"(P:\a.bin)", target);
            ASSERT_TRUE(copied);
            EXPECT_EQ(copied->hash, HashOf(Bytes(c.size)));
            EXPECT_EQ(copied->bytes, c.size);
            EXPECT_EQ(pumps, c.pumps);
            EXPECT_EQ(ContentOf(host), Bytes(c.size));
            EXPECT_TRUE(ContentOf(PackageFile("a.bin"))) << "only the run deletes sources";
            EXPECT_FALSE(state.CopyAborted);
        }
    }

    setup::InstallerState state;
};

// On one file system the kernel copies each block of a source that stays.
TEST_F(CopyOneFileTest, CopiesEveryBlockWithOnePumpEach) {
    ExpectEveryBlockWithOnePumpEach(R"(C:\dest\a.bin)", OnC("dest/a.bin"),
                                    fs::FILE_ATTRIBUTE_READONLY);
}

// Onto another file system each block goes through the copy buffer.
TEST_F(CopyOneFileTest, CopiesEveryBlockWithOnePumpEachOntoAnotherDisk) {
    ScopedTmpfs otherDisk(root / "t", "1m");
    if (!otherDisk.Failure().empty())
        GTEST_SKIP() << otherDisk.Failure();
    fs::ScopedDriveMap withT("C=" + cDrive.string() + ";P=" + package.string() +
                             ";T=" + (root / "t").string());
    ExpectEveryBlockWithOnePumpEach(R"(T:\a.bin)", root / "t" / "a.bin");
}

TEST_F(CopyOneFileTest, TargetGetsTheSourceAttributesAndReplacesAReadOnlyLongerFile) {
    WritePackageFile("a.bin", "new");
    ASSERT_TRUE(fs::SetFileAttributes(R"(P:\a.bin)", kReadOnlyHidden));
    testing_support::WriteFile(OnC("dest/a.bin"), "an older and longer target");
    ASSERT_TRUE(fs::SetFileAttributes(R"(C:\dest\a.bin)", fs::FILE_ATTRIBUTE_READONLY));

    EXPECT_TRUE(Copy(R"(P:\a.bin)", R"(C:\dest\a.bin)"));
    EXPECT_EQ(ContentOf(OnC("dest/a.bin")), "new");
    EXPECT_EQ(fs::GetFileAttributes(R"(C:\dest\a.bin)"), kReadOnlyHidden);
    EXPECT_EQ(fs::GetFileAttributes(R"(P:\a.bin)"), kReadOnlyHidden);
}

// A target that is a link to a file outside the destination (placed there by someone with
// write access to it) becomes a file of its own; the outside file keeps its bytes and its
// attributes, read-only and hidden included.
TEST_F(CopyOneFileTest, ALinkedTargetIsReplacedAndWhatItLedToIsLeftAlone) {
    WritePackageFile("a.bin", "new");
    ASSERT_TRUE(fs::SetFileAttributes(R"(P:\a.bin)", kReadOnlyHidden));
    const std::filesystem::path outside = root / "outside.txt";
    for (bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
        testing_support::WriteFile(outside, "outside");
        std::filesystem::permissions(outside, std::filesystem::perms::owner_read);
        const std::string outsideWin = "Z:" + outside.string();
        ASSERT_TRUE(fs::SetFileAttributes(outsideWin, kReadOnlyHidden));
        std::filesystem::remove(OnC("dest/a.bin"));
        if (hardLink)
            std::filesystem::create_hard_link(outside, OnC("dest/a.bin"));
        else
            std::filesystem::create_symlink(outside, OnC("dest/a.bin"));

        EXPECT_TRUE(Copy(R"(P:\a.bin)", R"(C:\dest\a.bin)"));

        EXPECT_FALSE(std::filesystem::is_symlink(OnC("dest/a.bin")));
        EXPECT_EQ(std::filesystem::hard_link_count(OnC("dest/a.bin")), 1u);
        EXPECT_EQ(ContentOf(OnC("dest/a.bin")), "new");
        EXPECT_EQ(fs::GetFileAttributes(R"(C:\dest\a.bin)"), kReadOnlyHidden);
        EXPECT_EQ(ContentOf(outside), "outside");
        EXPECT_EQ(fs::GetFileAttributes(outsideWin), kReadOnlyHidden);
        std::filesystem::permissions(outside, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove(outside);
    }
}

// Someone with write access to the destination puts a link to an outside file in the
// target's place while the copy runs. The copy's attributes and execute permission go to
// the file that was written, never through the link.
std::function<void()> duringCopy;

void SwappingPump() {
    if (duringCopy)
        std::exchange(duringCopy, nullptr)();
}

TEST_F(CopyOneFileTest, ALinkPutInTheTargetsPlaceDuringTheCopyIsNotFollowed) {
    WritePackageFile("tool", "#!/bin/sh\n");
    std::filesystem::permissions(PackageFile("tool"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(fs::SetFileAttributes(R"(P:\tool)", kReadOnlyHidden));
    const std::filesystem::path outside = root / "outside.txt";
    testing_support::WriteFile(outside, "outside");
    const auto outsideMode = std::filesystem::status(outside).permissions();
    duringCopy = [&] {
        std::filesystem::rename(OnC("dest/tool"), OnC("dest/written"));
        std::filesystem::create_symlink(outside, OnC("dest/tool"));
    };

    EXPECT_TRUE(Copy(R"(P:\tool)", R"(C:\dest\tool)", SwappingPump));

    EXPECT_EQ(ContentOf(OnC("dest/written")), "#!/bin/sh\n");
    EXPECT_EQ(fs::GetFileAttributes(R"(C:\dest\written)"), kReadOnlyHidden);
    EXPECT_NE(std::filesystem::status(OnC("dest/written")).permissions() &
                  std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
    EXPECT_EQ(ContentOf(outside), "outside");
    EXPECT_EQ(std::filesystem::status(outside).permissions(), outsideMode);
    EXPECT_EQ(fs::GetFileAttributes("Z:" + outside.string()), fs::FILE_ATTRIBUTE_NORMAL);
}

TEST_F(CopyOneFileTest, CancelLetsOneMoreBlockThroughAndRestoresAttributes) {
    WritePackageFile("big.bin", Bytes(5 * 20480));
    ASSERT_TRUE(fs::SetFileAttributes(R"(P:\big.bin)", fs::FILE_ATTRIBUTE_READONLY));

    setup::FileCopier copier(state, CancellingPump);

    EXPECT_FALSE(copier.CopyOneFile(R"(P:\big.bin)", R"(C:\dest\big.bin)"));
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(ContentOf(OnC("dest/big.bin")), Bytes(20480));
    const auto cutShort = copier.TakeCutShort();
    ASSERT_TRUE(cutShort) << "the part written is told, for the record";
    EXPECT_EQ(cutShort->targetHost, OnC("dest/big.bin").string());
    EXPECT_EQ(cutShort->bytes, 20480u);
    EXPECT_EQ(cutShort->hash, HashOf(Bytes(20480)));
    EXPECT_FALSE(copier.TakeCutShort()) << "told once";
    EXPECT_EQ(fs::GetFileAttributes(R"(P:\big.bin)"), fs::FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(fs::GetFileAttributes(R"(C:\dest\big.bin)"), fs::FILE_ATTRIBUTE_READONLY);
}

TEST_F(CopyOneFileTest, DoesNothingOnceTheRunIsAborted) {
    WritePackageFile("a.bin", "x");
    state.CopyAborted = true;
    EXPECT_FALSE(Copy(R"(P:\a.bin)", R"(C:\dest\a.bin)"));
    EXPECT_EQ(pumps, 0);
    EXPECT_FALSE(ContentOf(OnC("dest/a.bin")));
}

// Another program holding the source to itself makes the open fail for real (32).
TEST_F(CopyOneFileTest, ASourceThatCannotBeOpenedAsksAbortOrIgnore) {
    struct Case {
        ModalResult answer;
        bool aborted;
    };
    for (const auto& c : {Case{ModalResult::Abort, true}, Case{ModalResult::Ignore, false},
                          Case{ModalResult::None, false}}) {
        SCOPED_TRACE(plat::ToString(c.answer));
        state.CopyAborted = false;
        WritePackageFile("held.bin", "x");
        ASSERT_TRUE(fs::SetFileAttributes(R"(P:\held.bin)", kReadOnlyHidden));
        fs::BinaryFile holder;
        ASSERT_EQ(holder.Open(fs::WindowsPath{R"(P:\held.bin)"}, fs::FileAccess::Read,
                              fs::FileShare::None, fs::FileCreation::OpenExisting),
                  0u);
        dialogs.Expect(MsgDlgType::Warning, R"(Error (32) Could Not Open File: P:\held.bin)",
                       c.answer);

        EXPECT_FALSE(Copy(R"(P:\held.bin)", R"(C:\dest\held.bin)"));
        EXPECT_EQ(state.CopyAborted, c.aborted);
        EXPECT_FALSE(ContentOf(OnC("dest/held.bin")));
        EXPECT_EQ(fs::GetFileAttributes(R"(P:\held.bin)"), kReadOnlyHidden);
    }
}

TEST_F(CopyOneFileTest, ATargetThatCannotBeCreatedAbortsTheRun) {
    WritePackageFile("a.bin", "x");
    ASSERT_TRUE(fs::SetFileAttributes(R"(P:\a.bin)", kReadOnlyHidden));
    dialogs.Expect(MsgDlgType::Warning, R"(Error (3) Could Not Create: C:\nowhere\a.bin)",
                   ModalResult::Ok);

    EXPECT_FALSE(Copy(R"(P:\a.bin)", R"(C:\nowhere\a.bin)"));
    EXPECT_TRUE(state.CopyAborted);
    EXPECT_EQ(pumps, 0);
    EXPECT_EQ(fs::GetFileAttributes(R"(P:\a.bin)"), kReadOnlyHidden);
}

// The full disk holds a source too (S:), which the kernel copies, since it is read-only and
// stays; one from the package on another disk goes through the buffer. Either way the write
// fails with 112.
TEST_F(CopyOneFileTest, AFullDiskStopsTheCopyWithTheBlocksWrittenSoFar) {
    ScopedTmpfs small(root / "t", "256k");
    if (!small.Failure().empty())
        GTEST_SKIP() << small.Failure();
    std::filesystem::create_directories(root / "t" / "src");
    fs::ScopedDriveMap withT("C=" + cDrive.string() + ";P=" + package.string() +
                             ";S=" + (root / "t" / "src").string() + ";T=" + (root / "t").string());
    const size_t kSize = 8 * 20480;
    testing_support::WriteFile(root / "t" / "src" / "big.bin", Bytes(kSize));
    ASSERT_TRUE(fs::SetFileAttributes(R"(S:\big.bin)", fs::FILE_ATTRIBUTE_READONLY));
    WritePackageFile("big.bin", Bytes(kSize));
    for (const char* source : {R"(S:\big.bin)", R"(P:\big.bin)"}) {
        SCOPED_TRACE(source);
        state.SetupDir = std::string(source, 3);
        state.CopyAborted = false;
        dialogs.Expect(MsgDlgType::Warning,
                       R"(Error (112) Destination Full, Could Not Write: T:\big.bin)",
                       ModalResult::Ok);

        setup::FileCopier copier(state, CountingPump);

        EXPECT_FALSE(copier.CopyOneFile(source, R"(T:\big.bin)"));
        EXPECT_TRUE(state.CopyAborted);
        auto partial = ContentOf(root / "t" / "big.bin");
        ASSERT_TRUE(partial);
        EXPECT_GT(partial->size(), 0u);
        EXPECT_LT(partial->size(), kSize);
        EXPECT_EQ(*partial, Bytes(partial->size()));
        const auto cutShort = copier.TakeCutShort();
        ASSERT_TRUE(cutShort);
        EXPECT_EQ(cutShort->bytes, partial->size());
        EXPECT_EQ(cutShort->hash, HashOf(*partial));
        std::filesystem::remove(root / "t" / "big.bin");
    }
}

// The list comes from outside: a source name that leads out of the package folder, by ".."
// or through a link, is refused as a file that may not be opened, and what it names is left
// as it is. A link that stays inside the package is followed.
TEST_F(CopyOneFileTest, ASourceThatLeadsOutOfThePackageIsRefused) {
    state.SetupDir = R"(P:\pkg\)";
    std::filesystem::create_directories(PackageFile("pkg"));
    std::filesystem::create_directories(PackageFile("elsewhere"));
    testing_support::WriteFile(PackageFile("outside.txt"), "outside");
    testing_support::WriteFile(PackageFile("elsewhere/outside.txt"), "outside");
    ASSERT_TRUE(fs::SetFileAttributes(R"(P:\outside.txt)", fs::FILE_ATTRIBUTE_HIDDEN));
    std::filesystem::create_directory_symlink(PackageFile("elsewhere"), PackageFile("pkg/out"));
    std::filesystem::create_symlink(PackageFile("outside.txt"), PackageFile("pkg/link.txt"));
    for (const char* name : {R"(..\outside.txt)", R"(out\outside.txt)", "link.txt"}) {
        SCOPED_TRACE(name);
        const std::string source = std::string(R"(P:\pkg\)") + name;
        dialogs.Expect(MsgDlgType::Warning, "Error (5) Could Not Open File: " + source,
                       ModalResult::Ignore);

        EXPECT_FALSE(Copy(source, R"(C:\dest\stolen.txt)"));
        EXPECT_FALSE(state.CopyAborted);
        EXPECT_EQ(pumps, 0);
        EXPECT_FALSE(std::filesystem::exists(OnC("dest/stolen.txt")));
    }
    EXPECT_EQ(ContentOf(PackageFile("outside.txt")), "outside");
    EXPECT_EQ(fs::GetFileAttributes(R"(P:\outside.txt)"), fs::FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(ContentOf(PackageFile("elsewhere/outside.txt")), "outside");

    testing_support::WriteFile(PackageFile("pkg/a.txt"), "inside");
    std::filesystem::create_symlink("a.txt", PackageFile("pkg/inlink.txt"));
    EXPECT_TRUE(Copy(R"(P:\pkg\inlink.txt)", R"(C:\dest\a.txt)"));
    EXPECT_EQ(ContentOf(OnC("dest/a.txt")), "inside");
}

// A source on a medium that cannot be written is opened for reading alone: the copy is made
// and the source is to be kept.
TEST_F(CopyOneFileTest, ASourceOnAReadOnlyMediumIsCopiedAndKept) {
    WritePackageFile("a.bin", Bytes(30000));
    fs_testing::ReadOnlyView readOnly(package, root / "ro");
    if (!readOnly.Mounted())
        GTEST_SKIP() << readOnly.WhyNot();
    fs::ScopedDriveMap withRo("C=" + cDrive.string() + ";P=" + (root / "ro").string());
    setup::FileCopier copier(state, CountingPump);

    const auto copied = copier.CopyOneFile(R"(P:\a.bin)", R"(C:\dest\a.bin)");

    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->keepSource);
    EXPECT_EQ(copied->hash, HashOf(Bytes(30000)));
    EXPECT_FALSE(state.CopyAborted);
    EXPECT_EQ(ContentOf(OnC("dest/a.bin")), Bytes(30000));
}

// A program that is running cannot be replaced; as on Windows, the file is in use (32).
TEST_F(CopyOneFileTest, ARunningProgramInTheTargetsPlaceIsInUse) {
    WritePackageFile("prog", "new");
    std::filesystem::copy_file("/bin/sleep", OnC("dest/prog"));
    const auto programBytes = ContentOf(OnC("dest/prog"));
    QProcess running;
    running.start(QString::fromStdString(OnC("dest/prog").string()), {QStringLiteral("600")});
    ASSERT_TRUE(running.waitForStarted());
    dialogs.Expect(MsgDlgType::Warning, R"(Error (32) Could Not Create: C:\dest\prog)",
                   ModalResult::Ok);

    EXPECT_FALSE(Copy(R"(P:\prog)", R"(C:\dest\prog)"));
    EXPECT_TRUE(state.CopyAborted);
    running.kill();
    running.waitForFinished();
    EXPECT_EQ(ContentOf(OnC("dest/prog")), programBytes);
}

// Reading a process's own memory at address 0 fails with a genuine I/O error.
TEST_F(CopyOneFileTest, AFailedReadOfTheSourceIsRaised) {
    fs::ScopedDriveMap withProc("C=" + cDrive.string() + ";Z=/");
    state.SetupDir = R"(Z:\proc\self\)";
    setup::FileCopier copier(state, CountingPump);
    EXPECT_THROW(copier.CopyOneFile(R"(Z:\proc\self\mem)", R"(C:\dest\mem)"), plat::EInOutError);
    EXPECT_FALSE(state.CopyAborted);
}

struct stat StatOf(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info;
}

// A package file with a modification time long past, as an unpacked package has.
void AgeFile(const std::filesystem::path& file) {
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// Whichever way a file goes (moved by name, copied on one disk because the source must stay,
// copied onto another disk), it comes out with the package file's modification time and no
// more access for group or others than the package file gives, whatever the folder's new
// files would get (the mask here gives them 0644); the execute bits follow the source's.
TEST_F(CopyOneFileTest, ACopyAndAMoveGiveTheSameFile) {
    ScopedUmask mask(022);
    ScopedTmpfs otherDisk(root / "t", "1m");
    const bool haveOtherDisk = otherDisk.Failure().empty();
    fs::ScopedDriveMap withT("C=" + cDrive.string() + ";P=" + package.string() +
                             ";T=" + (root / "t").string());
    struct Way {
        const char* what;
        const char* target;
        std::filesystem::path host;
        bool linked;         // moved by name
        bool otherLinkFirst; // a second name keeps the source from being moved
    };
    const Way ways[] = {
        {"moved by name", R"(C:\dest\a.bin)", OnC("dest/a.bin"), true, false},
        {"copied on one disk", R"(C:\dest\a.bin)", OnC("dest/a.bin"), false, true},
        {"copied onto another disk", R"(T:\a.bin)", root / "t" / "a.bin", false, false},
    };
    const mode_t modes[] = {0600, 0640, 0700, 0750, 0644, 0755};
    for (const auto& way : ways) {
        if (std::string(way.target).starts_with("T:") && !haveOtherDisk) {
            std::printf("skipped %s: %s\n", way.what, otherDisk.Failure().c_str());
            continue;
        }
        for (const mode_t mode : modes) {
            SCOPED_TRACE(std::string(way.what) + ", mode 0" + std::to_string(mode >> 6) +
                         std::to_string((mode >> 3) & 7) + std::to_string(mode & 7));
            const std::filesystem::path& target = way.host;
            std::filesystem::remove(target);
            std::filesystem::remove(PackageFile("a.bin"));
            std::filesystem::remove(PackageFile("second-name.bin"));
            WritePackageFile("a.bin", Bytes(30000));
            ASSERT_EQ(::chmod(PackageFile("a.bin").c_str(), mode), 0);
            AgeFile(PackageFile("a.bin"));
            if (way.otherLinkFirst)
                std::filesystem::create_hard_link(PackageFile("a.bin"),
                                                  PackageFile("second-name.bin"));
            const struct stat source = StatOf(PackageFile("a.bin"));

            setup::FileCopier copier(state, CountingPump);
            const auto copied = copier.CopyOneFile(R"(P:\a.bin)", way.target);

            ASSERT_TRUE(copied);
            EXPECT_EQ(copied->linked, way.linked);
            EXPECT_EQ(ContentOf(target), Bytes(30000));
            const struct stat installed = StatOf(target);
            EXPECT_EQ(installed.st_mode & 07777, mode);
            EXPECT_EQ(installed.st_mtim.tv_sec, source.st_mtim.tv_sec);
            EXPECT_EQ(installed.st_mtim.tv_nsec, source.st_mtim.tv_nsec);
        }
    }
}

// A source with holes (a disk image, say): data at the start, in the middle and, in one of
// them, at the end, with holes between that read as zeros. Returns its bytes.
std::string WriteSparseFile(const std::filesystem::path& file, bool dataAtTheEnd) {
    constexpr size_t kSize = 8u << 20;
    std::string bytes(kSize, '\0');
    const std::string data = Bytes(3 * 20480 + 17);
    std::vector<size_t> places = {0, 3u << 20};
    if (dataAtTheEnd)
        places.push_back(kSize - data.size());
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    for (const size_t at : places) {
        bytes.replace(at, data.size(), data);
        EXPECT_EQ(::pwrite(fd, data.data(), data.size(), static_cast<off_t>(at)),
                  static_cast<ssize_t>(data.size()));
    }
    EXPECT_EQ(::ftruncate(fd, kSize), 0);
    ::close(fd);
    return bytes;
}

// Holes of the source stay holes: the target takes no more room than the source's data,
// reads back byte for byte, and the copy's hash is that of every byte, zeros included.
// Across disks (each a tmpfs of its own, both keeping holes) and on one disk for a source
// that must stay.
TEST_F(CopyOneFileTest, ASparseSourceKeepsItsHoles) {
    ScopedTmpfs sourceDisk(root / "s", "16m");
    if (!sourceDisk.Failure().empty())
        GTEST_SKIP() << sourceDisk.Failure();
    ScopedTmpfs targetDisk(root / "t", "16m");
    if (!targetDisk.Failure().empty())
        GTEST_SKIP() << targetDisk.Failure();
    fs::ScopedDriveMap withDisks("C=" + cDrive.string() + ";S=" + (root / "s").string() +
                                 ";T=" + (root / "t").string());
    state.SetupDir = "S:\\";
    struct Case {
        const char* what;
        const char* target;
        std::filesystem::path host;
        bool dataAtTheEnd;
    };
    const Case cases[] = {
        {"onto another disk", R"(T:\image.bin)", root / "t" / "image.bin", true},
        {"onto another disk, a hole at the end", R"(T:\image.bin)", root / "t" / "image.bin",
         false},
        {"on one disk", R"(S:\copy.bin)", root / "s" / "copy.bin", true},
        {"on one disk, a hole at the end", R"(S:\copy.bin)", root / "s" / "copy.bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(c.host);
        const std::string bytes = WriteSparseFile(root / "s" / "image.bin", c.dataAtTheEnd);
        // A source that stays (read-only) is copied even on its own disk.
        ASSERT_TRUE(fs::SetFileAttributes(R"(S:\image.bin)", fs::FILE_ATTRIBUTE_READONLY));
        const struct stat source = StatOf(root / "s" / "image.bin");
        ASSERT_LT(source.st_blocks * 512, source.st_size) << "the source has no holes";

        setup::FileCopier copier(state, CountingPump);
        const auto copied = copier.CopyOneFile(R"(S:\image.bin)", c.target);

        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->bytes, bytes.size());
        EXPECT_EQ(copied->hash, HashOf(bytes));
        EXPECT_EQ(ContentOf(c.host), bytes);
        const struct stat target = StatOf(c.host);
        EXPECT_EQ(target.st_size, source.st_size);
        EXPECT_LE(target.st_blocks, source.st_blocks);
        std::filesystem::remove(c.host);
        ASSERT_TRUE(fs::SetFileAttributes(R"(S:\image.bin)", fs::FILE_ATTRIBUTE_NORMAL));
    }
}

} // namespace
} // namespace setup_test
