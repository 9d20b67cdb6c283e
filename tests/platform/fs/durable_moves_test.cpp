// Moving durably: sources deleted in batches, each batch only after a flush of the file
// systems its copies went to.
#include "platform/fs/drives.h"
#include "platform/fs/durable_moves.h"
#include "platform/fs/error_codes.h"
#include "tests/platform/fs/drive_fixture.h"

#include <vector>

namespace {

using fs_testing::MappedDrives;
namespace fs = std::filesystem;
namespace pf = plat::fs;
using Log = std::vector<std::string>;

// The disk's own steps, each written down first; a flush can be made to fail.
class RecordedSteps : public pf::MoveSteps {
public:
    // Records the call and its folders before doing anything, so a failed flush shows in the log
    // too. A made failure names the first folder of the set, which therefore must not be empty;
    // otherwise the real disk flush runs.
    pf::FlushResult Flush(const std::set<std::string>& hostFolders) override {
        log.push_back("flush");
        folders.push_back(hostFolders);
        if (flushFails)
            return {pf::ERROR_WRITE_FAULT, *hostFolders.begin()};
        return pf::DiskMoveSteps().Flush(hostFolders);
    }
    // Logs the Windows spelling of the source and then really deletes it, so tests can check both
    // the order of the steps and the disk.
    void Delete(const pf::CopiedFile& copied) override {
        log.push_back("delete " + copied.source);
        pf::DiskMoveSteps().Delete(copied);
    }

    Log log;
    // One set for each flush, in order, so back() is the latest flush.
    std::vector<std::set<std::string>> folders;
    bool flushFails = false;
};

// Gives each test the recorded steps and real files on both drives. The files are written by hand,
// as DurableMoves is only told of copies already made.
class DurableMovesTest : public MappedDrives {
protected:
    DurableMovesTest() { fs::create_directories(D("dest")); }

    // A source on C: and its copy on D:, both of `size` bytes.
    std::string Copied(const std::string& name, size_t size = 1) {
        testing_support::WriteFile(C(name), std::string(size, 's'));
        testing_support::WriteFile(D("dest/" + name), std::string(size, 's'));
        return "C:\\" + name;
    }
    static std::string TargetOf(const std::string& source) {
        // Drops the three characters of the drive and its backslash: C:\a1 becomes D:\dest\a1.
        return "D:\\dest\\" + source.substr(3);
    }
    // Makes the source and its copy first and then reports the copy as done. Both files must exist
    // by then, since a full batch is flushed and its sources deleted within SourceCopied.
    void Moved(pf::DurableMoves& moves, const std::string& name, size_t size = 1) {
        const std::string source = Copied(name, size);
        moves.SourceCopied({source, pf::ResolveWinPath(source).host, false,
                            pf::ResolveWinPath(TargetOf(source)).host, size});
    }

    // A fixture member, so it outlives the DurableMoves of a test, which may still flush and
    // delete through it when it goes out of scope.
    RecordedSteps steps;
};

TEST_F(DurableMovesTest, ABatchFullByCountIsFlushedThenDeleted) {
    // Two files fill a batch; the limit of 1 GiB is far out of reach, so only the count can
    // trigger the flush.
    pf::DurableMoves moves({2, 1 << 30}, steps);
    Moved(moves, "a1");
    EXPECT_TRUE(steps.log.empty());
    EXPECT_TRUE(fs::exists(C("a1"))) << "waits for its flush";
    Moved(moves, "a2");
    Moved(moves, "a3");
    // The flush comes once and before both deletions. The third file belongs to a new batch and
    // keeps its source.
    EXPECT_EQ(steps.log, (Log{"flush", R"(delete C:\a1)", R"(delete C:\a2)"}));
    EXPECT_FALSE(fs::exists(C("a1")));
    EXPECT_TRUE(fs::exists(C("a3")));
    // Both copies went to one folder, so the set holds it once. It is the folder of the targets,
    // not of the sources.
    EXPECT_EQ(steps.folders.front(), (std::set<std::string>{D("dest").string()}));

    // Complete handles a batch that is not full: a3 alone gets its own flush and is then deleted.
    EXPECT_EQ(moves.Complete().error, 0u);
    EXPECT_EQ(steps.log,
              (Log{"flush", R"(delete C:\a1)", R"(delete C:\a2)", "flush", R"(delete C:\a3)"}));
    EXPECT_FALSE(fs::exists(C("a3")));
    EXPECT_EQ(testing_support::ReadFile(D("dest/a3")), "s");
}

TEST_F(DurableMovesTest, ABatchFullByBytesIsFlushedThenDeleted) {
    // One file of 20000 bytes stays under 30000. The second brings the sum to 40000, and the file
    // that crosses the limit is still part of the batch.
    pf::DurableMoves moves({100, 30000}, steps);
    Moved(moves, "small", 20000);
    EXPECT_TRUE(steps.log.empty());
    Moved(moves, "large", 20000);
    EXPECT_EQ(steps.log, (Log{"flush", R"(delete C:\small)", R"(delete C:\large)"}));
    Moved(moves, "next", 20000);
    // Only the next 20000 bytes count now. Had the old 40000 stayed in the sum, this file would
    // have caused a second flush.
    EXPECT_EQ(steps.log.size(), 3u) << "the count of bytes starts again";
}

// A file moved by name: its new name is flushed before its source name goes, that removal is
// flushed in turn (with the next batch, or when the moves finish), and its bytes, which no
// flush has to carry, do not fill a batch.
TEST_F(DurableMovesTest, ARemovedSourceNameOfAFileMovedByNameIsFlushedToo) {
    pf::DurableMoves moves({2, 30000}, steps);
    auto movedByName = [&](const std::string& name) {
        testing_support::WriteFile(C(name), std::string(20000, 'n'));
        // The hard link gives the file its new name while the old one still exists, so deleting
        // the source removes a name and not the data.
        fs::create_hard_link(C(name), C("moved-" + name));
        moves.SourceCopied(
            {"C:\\" + name, C(name).string(), false, C("moved-" + name).string(), 20000, true});
    };
    movedByName("a1");
    EXPECT_TRUE(steps.log.empty()) << "the bytes moved by name count for nothing";
    movedByName("a2");
    EXPECT_EQ(steps.log, (Log{"flush", R"(delete C:\a1)", R"(delete C:\a2)"}));
    movedByName("a3");
    movedByName("a4");
    // Two batches of one flush and two deletions each.
    EXPECT_EQ(steps.log.size(), 6u);
    EXPECT_EQ(steps.folders.back(), (std::set<std::string>{C("a1").parent_path().string()}))
        << "one flush for the new names and the removals before them";

    // No source is waiting any more, but the removals of a3 and a4 came after the last flush, so
    // Finish adds one flush and no deletion.
    EXPECT_EQ(moves.Finish().error, 0u);
    EXPECT_EQ(steps.log.back(), "flush") << "the last removals";
    EXPECT_EQ(steps.log.size(), 7u);
    EXPECT_EQ(moves.Finish().error, 0u);
    EXPECT_EQ(steps.log.size(), 7u) << "nothing left to flush";
    for (const char* name : {"a1", "a2", "a3", "a4"}) {
        EXPECT_FALSE(fs::exists(C(name)));
        // The source name is gone and the new one is the only link left to the file.
        EXPECT_EQ(fs::hard_link_count(C(std::string("moved-") + name)), 1u);
    }
}

TEST_F(DurableMovesTest, ASourceWaitingIsKnownByAnyNameOfIt) {
    pf::DurableMoves moves({100, 1 << 30}, steps);
    Moved(moves, "tool.exe");
    EXPECT_TRUE(moves.Awaits(R"(C:\tool.exe)"));
    EXPECT_TRUE(moves.Awaits(R"(c:\TOOL.EXE)"));
    // The folder sub does not exist; the name is still known, as ".." is folded before the
    // comparison.
    EXPECT_TRUE(moves.Awaits(R"(C:\sub\..\tool.exe)"));
    EXPECT_FALSE(moves.Awaits(R"(D:\dest\tool.exe)")) << "its copy is not waiting";
    // An unmapped drive gives no host path, so nothing can be waiting under it.
    EXPECT_FALSE(moves.Awaits(R"(Q:\tool.exe)"));
    moves.Complete();
    EXPECT_FALSE(moves.Awaits(R"(C:\tool.exe)"));
}

TEST_F(DurableMovesTest, AFailedFlushLeavesTheSourcesWhereTheyAre) {
    steps.flushFails = true;
    pf::DurableMoves moves({100, 1 << 30}, steps);
    Moved(moves, "a");
    // The result carries the error and the folder whose flush failed, so a caller can tell which
    // place did not store its copies.
    const pf::FlushResult failed = moves.Complete();
    EXPECT_EQ(failed.error, pf::ERROR_WRITE_FAULT);
    EXPECT_EQ(failed.folder, D("dest").string());
    // No deletion follows the failed flush: the source may be the only copy that reached the disk.
    EXPECT_EQ(steps.log, (Log{"flush"}));
    EXPECT_TRUE(fs::exists(C("a")));
    EXPECT_FALSE(moves.Awaits(R"(C:\a)")) << "it is no longer due";
}

TEST_F(DurableMovesTest, WhatIsPendingIsCompletedWhenTheMovesEnd) {
    {
        pf::DurableMoves moves({100, 1 << 30}, steps);
        Moved(moves, "a");
    }
    // No call to Complete was made; the end of the scope alone flushed and then deleted.
    EXPECT_EQ(steps.log, (Log{"flush", R"(delete C:\a)"}));
    EXPECT_FALSE(fs::exists(C("a")));
}

// One flush for each file system; a folder that cannot be reached fails it.
TEST_F(DurableMovesTest, TheDiskFlushesTheFileSystemsOfTheFolders) {
    EXPECT_EQ(pf::DiskMoveSteps().Flush({C().string(), D("dest").string()}).error, 0u);
    // This folder was never made. The error comes back in the result together with the folder's
    // name.
    const pf::FlushResult missing = pf::DiskMoveSteps().Flush({(temp / "missing").string()});
    EXPECT_EQ(missing.error, pf::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing.folder, (temp / "missing").string());
}

} // namespace
