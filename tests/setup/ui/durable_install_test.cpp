// The install run moves its files durably: sources are deleted in batches after a flush,
// the order the user sees stays that of a move done at once, and a run killed midway loses
// nothing.
#include "platform/base/exception.h"
#include "platform/fs/durable_moves.h"
#include "setup/install_progress.h"
#include "setup/install_run.h"
#include "tests/setup/ui/installer_fixture.h"

#include <QProcess>
#include <QStringList>
#include <cerrno>
#include <cstring>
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

    setup::InstallerState state;
    setup::NoProgress progress;
    RecordedSteps steps;
};

TEST_F(DurableInstallTest, SourcesGoInBatchesEachAfterItsFlush) {
    WriteList("3", {"a.txt,a.txt,0,0", "b.txt,b.txt,0,0", "c.txt,c.txt,0,0"});
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WritePackageFile(name, name);

    EXPECT_EQ(Run(2), setup::RunOutcome::Finished);

    EXPECT_FALSE(state.CopyAborted);
    EXPECT_EQ(steps.log, (Log{"flush", R"(delete P:\a.txt)", R"(delete P:\b.txt)", "flush",
                              R"(delete P:\c.txt)"}));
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

    EXPECT_EQ(steps.log, (Log{"flush", R"(delete P:\a.txt)"}));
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

    EXPECT_EQ(steps.log, (Log{"flush", R"(delete P:\a.txt)", "flush", R"(delete P:\b.txt)"}));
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
        // The pass before big.bin's first block, after a.txt's two.
        pumpsBeforeCancel = std::string(c.how) == "Cancel" ? 3 : -1;
        if (c.secondEntry.find("Missing") != std::string::npos)
            dialogs.Expect(MsgDlgType::Warning, R"(Error (3) Could Not Create: C:\Missing\big.bin)",
                           ModalResult::Ok);

        Run(100, CancellingPump);

        EXPECT_EQ(steps.log, (Log{"flush", R"(delete P:\a.txt)"}));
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
    EXPECT_EQ(steps.log, (Log{"flush", R"(delete P:\a.txt)"}));
    EXPECT_EQ(ContentOf(OnC("dest/a.txt")), "a");
    EXPECT_TRUE(std::filesystem::exists(PackageFile("mem")));
}

// The install run in a process of its own, killed in the middle of a copy: every file is
// still whole in one place or the other, and every source whose copy had not been flushed
// is still there.
TEST_F(DurableInstallTest, ARunKilledMidwayLosesNothing) {
    constexpr int kFiles = 20;
    constexpr int kPumpsPerFile = 3; // two blocks and the empty read that ends the copy
    constexpr int kCopiedBeforeKill = 12;
    std::vector<std::string> entries;
    auto nameOf = [](int i) {
        return "f" + std::to_string(100 + i) + ".bin";
    };
    auto bytesOf = [](int i) {
        return std::string(40000, static_cast<char>('a' + i));
    };
    for (int i = 0; i < kFiles; ++i) {
        entries.push_back(nameOf(i) + "," + nameOf(i) + ",0,0");
        WritePackageFile(nameOf(i), bytesOf(i));
    }
    WriteList(std::to_string(kFiles), entries);

    for (int batch : {1000, 5}) {
        SCOPED_TRACE("batches of " + std::to_string(batch));
        std::filesystem::remove_all(OnC("dest"));
        std::filesystem::create_directories(OnC("dest"));
        QProcess child;
        child.start(QStringLiteral(INSTALL_CHILD),
                    {QString::fromStdString(cDrive.string()),
                     QString::fromStdString(package.string()), QString::number(batch),
                     QString::number(kCopiedBeforeKill * kPumpsPerFile + 2)});
        ASSERT_TRUE(child.waitForStarted(10000));
        while (!child.canReadLine() && child.waitForReadyRead(10000)) {
        }
        ASSERT_EQ(child.readLine().trimmed().toStdString(), "stopped");
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));

        const int deleted = kCopiedBeforeKill / batch * batch;
        for (int i = 0; i < kFiles; ++i) {
            SCOPED_TRACE(nameOf(i));
            if (i < deleted) {
                EXPECT_FALSE(ContentOf(PackageFile(nameOf(i))));
                EXPECT_EQ(ContentOf(OnC("dest/" + nameOf(i))), bytesOf(i));
            } else {
                EXPECT_EQ(ContentOf(PackageFile(nameOf(i))), bytesOf(i));
            }
        }
        if (HasFailure())
            return;
        // Put back what the first run moved, for the next.
        for (int i = 0; i < deleted; ++i)
            WritePackageFile(nameOf(i), bytesOf(i));
    }
}

} // namespace
} // namespace setup_test
