#pragma once

#include "platform/fs/durable_moves.h"
#include "platform/fs/files.h"
#include "platform/fs/folder_bounds.h"
#include "setup/installer_state.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace plat::fs {
class BinaryFile;
struct BlockCopy;
} // namespace plat::fs

namespace setup {

struct OpenFiles;

inline constexpr size_t kCopyBlockSize = 20480;

// Shows the warning for a write to `path` (a Windows path) that failed with `code`.
void WarnWriteFailure(uint32_t code, const std::string& path);

// Handles every window message already waiting; the copy calls it once per block.
using MessagePump = void (*)();

// Copies files for the install run block by block, letting the message pump work before
// each block so that Cancel (which sets CopyAborted) is served. A block is moved by the
// kernel where source and target share a file system, and through one fixed buffer
// elsewhere. Each file is resolved once, when it is opened; its attributes and permission
// are read and set on the open file.
class FileCopier {
public:
    FileCopier(InstallerState& state, MessagePump pumpMessages);

    // Copies `source` to `target` (Windows paths) with the source's attributes. Gives the
    // copy, with the content hash of the bytes copied, only when the source was read to its
    // end and the target written whole and closed; every failure has been shown to the user, and
    // those that stop the run set CopyAborted. A failed read of the source raises
    // plat::EInOutError.
    std::optional<plat::fs::CopiedFile> CopyOneFile(const std::string& source,
                                                    const std::string& target);
    // The target of the last copy that stopped after writing began (Cancel, a failed write),
    // left with the blocks written so far: their size and hash, for the record of what the
    // run made. Given once.
    std::optional<plat::fs::CopiedFile> TakeCutShort();

private:
    enum class BlockResult { Copied, SourceEnded, WriteFailed };
    enum class CopyEnd { Complete, Cancelled, WriteFailed };
    // What opening a source found and changed.
    struct SourceOpened {
        uint32_t attributes = plat::fs::FILE_ATTRIBUTE_NORMAL; // the source's, for the target
        uint32_t cleared = plat::fs::FILE_ATTRIBUTE_NORMAL;    // to be given back to the source
        bool kept = false; // opened for reading only: the source stays
    };

    bool OpenSource(plat::fs::BinaryFile& file, const std::string& source, SourceOpened& opened);
    uint32_t OpenWithinPackage(plat::fs::BinaryFile& file, const std::string& source,
                               SourceOpened& opened);
    bool OpenTarget(plat::fs::BinaryFile& file, const std::string& target);
    CopyEnd CopyBlocks(OpenFiles& files, const std::string& target, const SourceOpened& source);
    BlockResult CopyBlock(OpenFiles& files, const std::string& target);
    void HashBlock(OpenFiles& files, const plat::fs::BlockCopy& moved);

    InstallerState& state_;
    MessagePump pumpMessages_;
    // The package folder (SetupDir when the copier is made), out of which no source may lead.
    plat::fs::FolderBounds sources_;
    std::array<char, kCopyBlockSize> buffer_{};
    std::optional<plat::fs::CopiedFile> cutShort_;
};

} // namespace setup
