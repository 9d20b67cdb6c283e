// The install run moves its files durably: sources are deleted in batches after a flush,
// the order the user sees stays that of a move done at once, and a run killed midway loses
// nothing.
#include "platform/base/exception.h"
#include "platform/fs/durable_moves.h"
#include "setup/install_progress.h"
#include "setup/install_run.h"
#include "tests/setup/ui/installer_fixture.h"
#include "tests/support/built_paths.h"

#include <QProcess>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/mount.h>

namespace setup_test {
namespace {

namespace fs = plat::fs;
using Log = std::vector<std::string>;
using plat::ModalResult;
using plat::MsgDlgType;

// The disk's own steps, each written down first.
class RecordedSteps : public fs::MoveSteps {
public:
    fs::FlushResult Flush(const std::set<std::string>& hostFolders) override {
        log.push_back("flush");
        return fs::DiskMoveSteps().Flush(hostFolders);
    }
    void Delete(const fs::CopiedFile& copied) override {
        log.push_back("delete " + copied.source);
        fs::DiskMoveSteps().Delete(copied);
    }
    Log log;
};

setup::InstallerState* cancelled = nullptr;
int pumpsBeforeCancel = 0;

void NoPump() {}

// A Cancel click served by the given pass of the pump.
void CancellingPump() {
    if (--pumpsBeforeCancel == 0)
        cancelled->CopyAborted = true;
}

std::string Blocks(size_t count) {
    return std::string(count * 20480, 'b');
}

class DurableInstallTest : public InstallerFixture {
protected:
    DurableInstallTest() {
        std::filesystem::create_directories(OnC("dest"));
        state.SetupDir = "P:\\";
        state.InstallDir = "C:\\dest";
        cancelled = &state;
    }

    setup::RunOutcome Run(size_t batchFiles, setup::MessagePump pump = NoPump) {
        setup::RunServices services;
        services.pumpMessages = pump;
        services.moveBatch = {batchFiles, uint64_t{1} << 30};
        services.moveSteps = &steps;
        return setup::RunInstall(state, progress, services);
    }

    // Installs 20 files from `packageFolder` in a child process killed after 12 of them and
    // `pumpsIntoFile` passes of the pump into the 13th, once with every source waiting for
    // the end of the run and once in batches of 5.
    void ExpectAKilledRunLosesNothing(const std::filesystem::path& packageFolder, long pumpsPerFile,
                                      long pumpsIntoFile);

    setup::InstallerState state;
    setup::NoProgress progress;
    RecordedSteps steps;
};

void DurableInstallTest::ExpectAKilledRunLosesNothing(const std::filesystem::path& packageFolder,
                                                      long pumpsPerFile, long pumpsIntoFile) {
    constexpr int kFiles = 20;
    constexpr int kCopiedBeforeKill = 12;
    auto nameOf = [](int i) {
        return "f" + std::to_string(100 + i) + ".bin";
    };
    auto bytesOf = [](int i) {
        return std::string(40000, static_cast<char>('a' + i));
    };
    std::filesystem::create_directories(packageFolder);
    std::string list = "Tool\r\nv\r\n0\r\n" + std::to_string(kFiles) + "\r\n";
    for (int i = 0; i < kFiles; ++i)
        list += nameOf(i) + "," + nameOf(i) + ",0,0\r\n";
    testing_support::WriteFile(packageFolder / "Setup.lst", list);

    for (int batch : {1000, 5}) {
        SCOPED_TRACE("batches of " + std::to_string(batch));
        for (int i = 0; i < kFiles; ++i)
            testing_support::WriteFile(packageFolder / nameOf(i), bytesOf(i));
        std::filesystem::remove_all(OnC("dest"));
        std::filesystem::create_directories(OnC("dest"));
        QProcess child;
        child.start(QString::fromUtf8(testing_support::built::kInstallChild),
                    {QString::fromStdString(cDrive.string()),
                     QString::fromStdString(packageFolder.string()), QString::number(batch),
                     QString::number(kCopiedBeforeKill * pumpsPerFile + pumpsIntoFile)});
        ASSERT_TRUE(child.waitForStarted(10000));
        while (!child.canReadLine() && child.waitForReadyRead(10000)) {
        }
        ASSERT_EQ(child.readLine().trimmed().toStdString(), "stopped");
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));

        const int deleted = kCopiedBeforeKill / batch * batch;
        for (int i = 0; i < kFiles; ++i) {
            SCOPED_TRACE(nameOf(i));
            const auto installed = ContentOf(OnC("dest/" + nameOf(i)));
            if (i < deleted)
                EXPECT_FALSE(ContentOf(packageFolder / nameOf(i)));
            else
                EXPECT_EQ(ContentOf(packageFolder / nameOf(i)), bytesOf(i));
            if (i < kCopiedBeforeKill) {
                EXPECT_EQ(installed, bytesOf(i));
            }
        }
        if (HasFailure())
            return;
    }
}

TEST_F(DurableInstallTest, SourcesGoInBatchesEachAfterItsFlush) {
    WriteList("3", {"a.txt,a.txt,0,0", "b.txt,b.txt,0,0", "c.txt,c.txt,0,0"});
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WritePackageFile(name, name);

    EXPECT_EQ(Run(2), setup::RunOutcome::Finished);

    EXPECT_FALSE(state.CopyAborted);
    // A file moved by name has its source name removed after the flush of its new name, and
    // that removal is flushed in turn, with the next batch or when the run ends.
    EXPECT_EQ(steps.log, (Log{"flush", R"(delete P:\a.txt)", R"(delete P:\b.txt)", "flush",
                              R"(delete P:\c.txt)", "flush"}));
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        EXPECT_EQ(ContentOf(OnC(std::string("dest/") + name)), name);
        EXPECT_FALSE(ContentOf(PackageFile(name))) << name;
    }
}

// The second entry finds its source gone, as it would had the first deleted it at once.
TEST_F(DurableInstallTest, ASourceListedTwiceIsGoneForItsSecondEntry) {
    WriteList("2", {"a.txt,first.txt,0,0", "a.txt,second.txt,0,0"});
    WritePackageFile("a.txt", "a");
    dialogs.Expect(MsgDlgType::Warning, R"(Error (2) Could Not Open File: P:\a.txt)",
                   ModalResult::Ignore);

    Run(100);

    EXPECT_EQ(steps.log, (Log{"flush", R"(delete P:\a.txt)", "flush"}));
    EXPECT_EQ(ContentOf(OnC("dest/first.txt")), "a");
    EXPECT_FALSE(ContentOf(OnC("dest/second.txt")));
}

// An entry that writes over a source waiting for deletion must not have its copy deleted in
// the source's place.
TEST_F(DurableInstallTest, ATargetNamingAWaitingSourceComesAfterItsDeletion) {
    WriteList("2", {"a.txt,a.txt,0,0", "b.txt,A.TXT,0,3P:\\"});
    WritePackageFile("a.txt", "a");
    WritePackageFile("b.txt", "b");

    Run(100);

    EXPECT_EQ(steps.log,
              (Log{"flush", R"(delete P:\a.txt)", "flush", R"(delete P:\b.txt)", "flush"}));
    EXPECT_EQ(ContentOf(OnC("dest/a.txt")), "a");
    EXPECT_EQ(ContentOf(PackageFile("A.TXT")), "b");
    EXPECT_FALSE(ContentOf(PackageFile("b.txt")));
}

// However the run ends early, the sources already due are flushed and deleted; the source of
// the entry that ended it stays.
TEST_F(DurableInstallTest, ARunEndedEarlyStillCompletesItsBatch) {
    struct Case {
        const char* how;
        std::string secondEntry;
    };
    const Case cases[] = {
        {"Cancel", "big.bin,big.bin,0,0"},
        {"a target that cannot be created", "big.bin,big.bin,0,3C:\\Missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        WriteList("2", {"a.txt,a.txt,0,0", c.secondEntry});
        WritePackageFile("a.txt", "a");
        WritePackageFile("big.bin", Blocks(3));
        steps.log.clear();
        // The pass before big.bin's first block, after the one before a.txt's move.
        pumpsBeforeCancel = std::string(c.how) == "Cancel" ? 2 : -1;
        if (c.secondEntry.find("Missing") != std::string::npos)
            dialogs.Expect(MsgDlgType::Warning, R"(Error (3) Could Not Create: C:\Missing\big.bin)",
                           ModalResult::Ok);

        Run(100, CancellingPump);

        EXPECT_EQ(steps.log, (Log{"flush", R"(delete P:\a.txt)", "flush"}));
        EXPECT_EQ(ContentOf(OnC("dest/a.txt")), "a");
        EXPECT_EQ(ContentOf(PackageFile("big.bin")), Blocks(3));
    }
}

// A file of the package bound to another for the object's lifetime (a bind mount).
class BoundFile {
public:
    BoundFile(const char* source, const std::filesystem::path& file) : file_(file) {
        if (::mount(source, file.c_str(), nullptr, MS_BIND, nullptr) != 0)
            whyNot_ = std::string("cannot bind a file (needs root): ") + std::strerror(errno);
    }
    ~BoundFile() {
        if (whyNot_.empty())
            ::umount2(file_.c_str(), MNT_DETACH);
    }
    BoundFile(const BoundFile&) = delete;
    BoundFile& operator=(const BoundFile&) = delete;
    const std::string& WhyNot() const { return whyNot_; }

private:
    std::filesystem::path file_;
    std::string whyNot_;
};

// The same when a read of a source fails for real: the process's own memory read at
// address 0 (EIO), bound onto a file of the package, since a link out of the package
// would be refused before it is read.
TEST_F(DurableInstallTest, ARunEndedByAFailedReadStillCompletesItsBatch) {
    WriteList("2", {"a.txt,a.txt,0,0", "mem,mem,0,0"});
    WritePackageFile("a.txt", "a");
    WritePackageFile("mem", "");
    pumpsBeforeCancel = -1;
    {
        BoundFile unreadable("/proc/self/mem", PackageFile("mem"));
        if (!unreadable.WhyNot().empty())
            GTEST_SKIP() << unreadable.WhyNot();

        EXPECT_THROW(Run(100, CancellingPump), plat::EInOutError);
    }
    EXPECT_EQ(steps.log, (Log{"flush", R"(delete P:\a.txt)", "flush"}));
    EXPECT_EQ(ContentOf(OnC("dest/a.txt")), "a");
    EXPECT_TRUE(std::filesystem::exists(PackageFile("mem")));
}

// The install run in a process of its own, killed midway: every file is still whole in one
// place or the other, and every source whose new place had not been flushed is still there.
// With the package on the destination's disk the run is killed before a move by name; with
// the package on a disk of its own, in the middle of a block copy.
TEST_F(DurableInstallTest, ARunKilledMidwayLosesNothing) {
    struct Case {
        const char* package;
        long pumpsPerFile;  // one before a move; two blocks and the empty read of a copy
        long pumpsIntoFile; // where in the file after the copied ones the run is killed
    };
    const Case cases[] = {{"shared", 1, 1}, {"own", 3, 2}};
    std::string skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("package on the ") + c.package + " disk");
        std::optional<ScopedTmpfs> ownDisk;
        const std::filesystem::path folder = root / c.package;
        if (std::string(c.package) == "own") {
            ownDisk.emplace(folder, "16m");
            if (!ownDisk->Failure().empty()) {
                skipped = ownDisk->Failure();
                continue;
            }
        }
        ExpectAKilledRunLosesNothing(folder, c.pumpsPerFile, c.pumpsIntoFile);
        if (HasFailure())
            return;
    }
    if (!skipped.empty())
        GTEST_SKIP() << "the package on a disk of its own: " << skipped;
}

// A run killed between a file's new name and the removal of its source name leaves the file
// with both (or with the staging name beside the source). The next run copies such a
// source, replaces such a target by a file of its own, and so parts them.
TEST_F(DurableInstallTest, AFileLeftWithTwoNamesIsPartedByTheNextRun) {
    WriteList("2", {"a.txt,a.txt,0,0", "b.txt,b.txt,0,0"});
    WritePackageFile("a.txt", "a");
    WritePackageFile("b.txt", "b");
    std::filesystem::create_hard_link(PackageFile("a.txt"), OnC("dest/a.txt"));
    std::filesystem::create_hard_link(PackageFile("b.txt"), OnC("dest/.~b.txt.moving"));

    EXPECT_EQ(Run(100), setup::RunOutcome::Finished);

    EXPECT_FALSE(state.CopyAborted);
    for (const char* name : {"a.txt", "b.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(std::filesystem::exists(PackageFile(name)));
        EXPECT_EQ(ContentOf(OnC(std::string("dest/") + name)), std::string(name, 1));
        EXPECT_EQ(std::filesystem::hard_link_count(OnC(std::string("dest/") + name)), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(OnC("dest/.~b.txt.moving")));
}

} // namespace
} // namespace setup_test
