#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plat::fs {

// What completing a batch of moves does to the disk, apart so that a test can watch it.
class MoveSteps {
public:
    virtual ~MoveSteps() = default;
    // Brings everything written into the host folders given, data and names, to stable
    // storage: one flush of each file system that holds one of them. 0 or the Windows
    // error code.
    virtual uint32_t Flush(const std::set<std::string>& hostFolders) = 0;
    // Deletes a source whose copy is safe; like any deletion of a moved file, a failure
    // leaves the source in place and is not reported.
    virtual void Delete(const std::string& winPath) = 0;
};

// The disk's own steps: syncfs once per file system, then DeleteFile.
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
class DurableMoves {
public:
    explicit DurableMoves(MoveBatchLimits limits = kMoveBatchLimits,
                          MoveSteps& steps = DiskMoveSteps());
    // Completes what is pending, so that moves cut short by an error are still finished.
    ~DurableMoves();
    DurableMoves(const DurableMoves&) = delete;
    DurableMoves& operator=(const DurableMoves&) = delete;

    // `source` has been copied whole to `target` (Windows paths), and the copy closed: the
    // source is due for deletion. Completes the batch when it is full.
    void SourceCopied(const std::string& source, const std::string& target);
    // Whether `winPath` names a source that waits for its deletion. Whoever is about to use
    // that name completes the batch first, and so finds the source gone.
    bool Awaits(std::string_view winPath) const;
    // Flushes the file systems of the copies made, then deletes their sources. Returns 0,
    // or the error code of a failed flush, after which the sources stay where they are.
    uint32_t Complete();

private:
    struct Source {
        std::string winPath;
        std::string host;
    };

    MoveBatchLimits limits_;
    MoveSteps& steps_;
    std::vector<Source> sources_;
    std::set<std::string> sourceHosts_;
    std::set<std::string> targetFolders_;
    uint64_t bytes_ = 0;
};

} // namespace plat::fs
