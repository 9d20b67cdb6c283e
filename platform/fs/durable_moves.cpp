/*
 * Delays the deletion of moved files' sources until their copies have been flushed to disk, and
 * does so in batches to save flushes. SourceCopied gathers files until a limit is reached;
 * Complete then flushes the target folders, deletes the sources, tells the listener and empties
 * the batch. Flushing must come before deleting, or a crash could lose both copies. Finish handles
 * what remains and also flushes removals that no later batch will carry.
 */
#include "platform/fs/durable_moves.h"

#include "platform/base/text.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/path_lookup.h"
#include "platform/fs/sys.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace plat::fs {
namespace {

// "/a" gives "/", as the part before its only slash would be empty.
std::string HostFolderOf(const std::string& host) {
    size_t slash = host.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : host.substr(0, slash);
}

uint32_t FlushFileSystemOf(const std::string& folder) {
    auto opened = sys::Open(folder, O_RDONLY | O_DIRECTORY);
    if (!opened.Ok())
        return WinErrorFromErrno(opened.Errno(), IoStep::Open);
    auto synced = sys::SyncFs(opened.Value());
    sys::Close(opened.Value());
    return synced.Ok() ? ERROR_SUCCESS : WinErrorFromErrno(synced.Errno(), IoStep::Write);
}

class DiskSteps : public MoveSteps {
public:
    // A flush covers a whole file system, so folders with the same st_dev need just one. The first
    // failure ends the work and names its folder.
    FlushResult Flush(const std::set<std::string>& hostFolders) override {
        std::set<dev_t> flushed;
        for (const auto& folder : hostFolders) {
            auto info = sys::Stat(folder);
            if (!info.Ok())
                return {WinErrorFromErrno(info.Errno()), folder};
            if (!flushed.insert(info.Value().st_dev).second)
                continue;
            if (uint32_t failed = FlushFileSystemOf(folder))
                return {failed, folder};
        }
        return {};
    }

    void Delete(const CopiedFile& copied) override {
        if (!copied.keepSource)
            sys::Unlink(copied.sourceHost);
    }
};

} // namespace

MoveSteps& DiskMoveSteps() {
    static DiskSteps steps;
    return steps;
}

DurableMoves::DurableMoves(MoveBatchLimits limits, MoveSteps& steps)
    : limits_(limits), steps_(steps) {}

// The result is lost here, so a caller that must know it calls Finish first.
DurableMoves::~DurableMoves() {
    Finish();
}

// The result is that of the whole batch, so an error may concern files handed over earlier. With a
// limit of 3 files, the third call completes the batch.
FlushResult DurableMoves::SourceCopied(CopiedFile copied) {
    // A file moved by name wrote no bytes that the flush would have to carry.
    if (!copied.linked)
        bytes_ += copied.bytes;
    targetFolders_.insert(HostFolderOf(copied.targetHost));
    sourceKeys_.insert(UpperCase(copied.sourceHost));
    copies_.push_back(std::move(copied));
    if (copies_.size() >= limits_.files || bytes_ >= limits_.bytes)
        return Complete();
    return {};
}

// Keys are upper-cased on both sides, so a name that differs from a waiting source only in case
// counts as waiting too.
bool DurableMoves::Awaits(std::string_view winPath) const {
    if (copies_.empty())
        return false;
    Resolution literal = LiteralHostPath(winPath);
    return literal.error == ERROR_SUCCESS && sourceKeys_.count(UpperCase(literal.host)) > 0;
}

FlushResult DurableMoves::Complete() {
    if (copies_.empty())
        return {};
    // Removals from earlier batches share this flush. merge leaves behind folders that both sets
    // hold, hence the clear.
    targetFolders_.merge(unflushedRemovals_);
    unflushedRemovals_.clear();
    targetFolders_.insert(alsoFlushed_.begin(), alsoFlushed_.end());
    FlushResult flushed = steps_.Flush(targetFolders_);
    // After a failed flush no source is deleted and the listener is not told, yet the batch is
    // still emptied: later calls do not try it again.
    if (flushed.error == ERROR_SUCCESS) {
        for (const auto& copied : copies_)
            Delete(copied);
        if (sourcesDeleted_)
            sourcesDeleted_(copies_);
    }
    copies_.clear();
    sourceKeys_.clear();
    targetFolders_.clear();
    bytes_ = 0;
    return flushed;
}

FlushResult DurableMoves::Finish() {
    FlushResult flushed = Complete();
    if (flushed.error != ERROR_SUCCESS || unflushedRemovals_.empty())
        return flushed;
    // Complete deletes after its own flush, so the removals it has just recorded need this second
    // one.
    flushed = steps_.Flush(unflushedRemovals_);
    unflushedRemovals_.clear();
    return flushed;
}

void DurableMoves::AlsoFlush(std::string hostFolder) {
    alsoFlushed_.insert(std::move(hostFolder));
}

void DurableMoves::OnSourcesDeleted(std::function<void(const std::vector<CopiedFile>&)> told) {
    sourcesDeleted_ = std::move(told);
}

void DurableMoves::Delete(const CopiedFile& copied) {
    steps_.Delete(copied);
    // The folder waits for the flush of the next batch or of Finish.
    if (copied.linked && !copied.keepSource)
        unflushedRemovals_.insert(HostFolderOf(copied.sourceHost));
}

} // namespace plat::fs
