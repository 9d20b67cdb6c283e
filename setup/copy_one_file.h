#pragma once

#include "platform/fs/durable_moves.h"
#include "platform/fs/files.h"
#include "platform/fs/folder_bounds.h"
#include "platform/fs/new_file_shape.h"
#include "setup/installer_state.h"
#include "setup/shared_run.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>

namespace plat::fs {
class BinaryFile;
struct BlockCopy;
} // namespace plat::fs

namespace setup {

struct OpenFiles;

inline constexpr size_t kCopyBlockSize = 20480;

// Shows the warning for a write to `path` (a Windows path) that failed with `code`.
void WarnWriteFailure(uint32_t code, const std::string& path);

// Copies files for the install run block by block, letting the message pump work before
// each block so that Cancel (which sets CopyAborted) is served. A block is moved by the
// kernel where source and target share a file system, and through one fixed buffer
// elsewhere. Each file is resolved once, when it is opened; its attributes and permission
// are read and set on the open file.
//
// Where the source is to go and shares its file system with the target, the file is moved
// by name instead, after the one pass of the pump its first block would have had: the
// target name is given to the source's own file, which then gets the attributes and the
// permission that a copy's target would have. A free target name is given at once; a
// target that is there is opened as for a copy first, and then replaced. The source's name stays
// until the run's deletion step. A source that stays (read-only, opened for reading only, one with
// other hard links, one of another owner, or a Cancel served by that pass) is copied.
class FileCopier {
public:
    FileCopier(InstallerState& state, MessagePump pumpMessages);

    // Copies `source` to `target` (Windows paths) with the source's attributes. Gives the
    // copy, with the content hash of the bytes copied, only when the source was read to its
    // end and the target written whole and closed; every failure has been shown to the user,
    // and those that stop the run set CopyAborted. A failed read of the source raises
    // plat::EInOutError. A file moved by name reports its size as the bytes copied, and no
    // hash: no byte of it passed.
    std::optional<plat::fs::CopiedFile> CopyOneFile(const std::string& source,
                                                    const std::string& target);
    // The target of the last copy that stopped after writing began (Cancel, a failed write),
    // left with the blocks written so far: their size and hash, for the record of what the
    // run made. Given once.
    std::optional<plat::fs::CopiedFile> TakeCutShort();

    // The run keeps the source of the file CopyOneFile gave last (the shortcut step failed,
    // or the run was stopped, before its deletion step). A file moved by name then becomes a
    // copy: its target name is given a file of its own with the same bytes, and the source
    // gets its permission back, so that no package file shares its bytes with an installed
    // one. A write that fails there is shown as the copy's would be. A copy needs nothing.
    void KeepSource();

private:
    enum class BlockResult { Copied, SourceEnded, WriteFailed, Moved };
    enum class CopyEnd { Complete, Cancelled, WriteFailed, Moved };
    // What opening a source found and changed.
    struct SourceOpened {
        uint32_t attributes = plat::fs::FILE_ATTRIBUTE_NORMAL; // the source's, for the target
        uint32_t cleared = plat::fs::FILE_ATTRIBUTE_NORMAL;    // to be given back to the source
        bool kept = false;    // opened for reading only: the source stays
        bool movable = false; // may be moved by name onto the open target
    };
    // A free name a source may be moved to, and the permission a new file gets there.
    struct NewName {
        std::string host;
        mode_t permissions;
    };
    // The file last moved by name, for KeepSource.
    struct MovedByName {
        std::string target; // the Windows path, for a warning
        plat::fs::CopiedFile moved;
        uint32_t attributes;      // the source's, which the target's copy gets
        mode_t sourcePermissions; // before it took the target's
    };

    bool OpenSource(plat::fs::BinaryFile& file, const std::string& source, SourceOpened& opened);
    uint32_t OpenWithinPackage(plat::fs::BinaryFile& file, const std::string& source,
                               SourceOpened& opened);
    bool OpenTarget(plat::fs::BinaryFile& file, const std::string& target);
    std::optional<NewName> NewNameFor(const plat::fs::BinaryFile& source,
                                      const std::string& target);
    bool MovedToNewName(OpenFiles& files, const NewName& name, const SourceOpened& source);
    CopyEnd CopyBlocks(OpenFiles& files, const std::string& target, const SourceOpened& source,
                       bool pumped);
    CopyEnd Moved(OpenFiles& files, const SourceOpened& source);
    BlockResult FirstBlock(OpenFiles& files, const std::string& target, bool movable, bool pumped);
    BlockResult CopyBlock(OpenFiles& files, const std::string& target);
    BlockResult TransferBlock(OpenFiles& files, const std::string& target);
    void PumpMessages();
    void CopyBack(const MovedByName& moved);
    void HashBlock(OpenFiles& files, const plat::fs::BlockCopy& moved);

    InstallerState& state_;
    MessagePump pumpMessages_;
    // The package folder (SetupDir when the copier is made), out of which no source may lead.
    plat::fs::FolderBounds sources_;
    std::array<char, kCopyBlockSize> buffer_{};
    std::optional<MovedByName> lastMoved_;
    // How new files come out in each target folder met so far, where that can be known.
    std::map<std::string, std::optional<plat::fs::NewFileShape>> newFileShapes_;
    std::optional<plat::fs::CopiedFile> cutShort_;
};

} // namespace setup
