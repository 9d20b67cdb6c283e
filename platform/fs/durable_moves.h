#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace plat::fs {

// A source copied whole to its target, the copy closed, as the copy found the two files.
struct CopiedFile {
    std::string source;      // the Windows path the source was named by
    std::string sourceHost;  // the file that was read
    bool keepSource = false; // a read-only source, which Windows refuses to delete, or
                             // one that could only be read
    std::string targetHost;  // the file that was written, or the source's new name
    uint64_t bytes = 0;
    bool linked = false;   // moved by name: the target is the source's own file, and the
                           // deletion removes the source's name, its last but one
    std::string hash = {}; // the content hash of the bytes copied (see ContentHasher)
    // Moved by name: the file as it was opened, its device, inode, size and modification
    // time, which giving it a new name leaves as they were.
    std::optional<struct stat> placed = {};
};

// The outcome of a flush: 0, or the Windows code of its failure and the host folder whose
// file system failed it.
struct FlushResult {
    uint32_t error = 0;
    std::string folder;
};

// What completing a batch of moves does to the disk, apart so that a test can watch it.
class MoveSteps {
public:
    virtual ~MoveSteps() = default;
    // Brings everything written into the host folders given, data and names, to stable
    // storage: one flush of each file system that holds one of them.
    virtual FlushResult Flush(const std::set<std::string>& hostFolders) = 0;
    // Deletes the source of a copy that is safe: the very file that was read, unless it is
    // to be kept. Like any deletion of a moved file, a failure leaves the source in place and
    // is not reported.
    virtual void Delete(const CopiedFile& copied) = 0;
};

// The disk's own steps: syncfs once per file system, then unlink.
MoveSteps& DiskMoveSteps();

// A batch is completed once it holds this many sources or copies of this many bytes.
struct MoveBatchLimits {
    size_t files;
    uint64_t bytes;
};
inline constexpr MoveBatchLimits kMoveBatchLimits{1000, uint64_t{64} << 20};

// Moves files the way package managers do: a source is deleted only after its copy has
// reached stable storage, so a crash or a power cut at any moment leaves every file whole
// in one place or the other. One flush serves a whole batch of sources (a flush per file
// would cost more than copying a small file), so a source waits a while before it goes.
//
// A file moved by name has its target name beside its source name until the source's is
// removed; that removal must reach stable storage too, or a power cut would bring back a
// package file that shares its bytes with the installed one. It is flushed with the next
// batch, and the last ones when the moves finish.
class DurableMoves {
public:
    explicit DurableMoves(MoveBatchLimits limits = kMoveBatchLimits,
                          MoveSteps& steps = DiskMoveSteps());
    // Finishes what is pending, so that moves cut short by an error are still finished.
    ~DurableMoves();
    DurableMoves(const DurableMoves&) = delete;
    DurableMoves& operator=(const DurableMoves&) = delete;

    // The source of `copied` is due for deletion. Completes the batch when it is full, and
    // then gives the outcome of its flush.
    FlushResult SourceCopied(CopiedFile copied);
    // Whether `winPath` may name a source that waits for its deletion. Whoever is about to
    // use that name completes the batch first, and so finds the source gone. Names are
    // compared by their host paths as written, ignoring case, without a look at the disk:
    // a name that might stand for a waiting source counts as one, since completing a batch
    // early costs only its flush.
    bool Awaits(std::string_view winPath) const;
    // Flushes the file systems of the copies made, then deletes their sources. A flush that
    // fails leaves every source of the batch where it is: the copies may not be whole on
    // the disk, and the caller must treat it as a failed write.
    FlushResult Complete();
    // Completes the batch, then flushes the removals of moved files' source names that no
    // later batch has flushed. A flush that fails is a failed write, as for Complete.
    FlushResult Finish();

    // Every flush of a batch covers the file system of `hostFolder` as well: the one where
    // the list of what was moved is kept, which must be on the disk before the sources go.
    void AlsoFlush(std::string hostFolder);
    // Told of each batch once its sources were deleted (those the deletion could not remove
    // included), before the next one begins.
    void OnSourcesDeleted(std::function<void(const std::vector<CopiedFile>&)> told);

private:
    void Delete(const CopiedFile& copied);

    MoveBatchLimits limits_;
    MoveSteps& steps_;
    std::vector<CopiedFile> copies_;
    std::set<std::string> sourceKeys_; // the sources' host paths in upper case
    std::set<std::string> targetFolders_;
    // The folders of moved files whose source names were removed since the last flush.
    std::set<std::string> unflushedRemovals_;
    std::set<std::string> alsoFlushed_;
    std::function<void(const std::vector<CopiedFile>&)> sourcesDeleted_;
    uint64_t bytes_ = 0;
};

} // namespace plat::fs
