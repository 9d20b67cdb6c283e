#include "setup/copy_one_file.h"

#include "platform/base/exception.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/binary_file.h"
#include "platform/fs/content_hash.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/exec_permission.h"
#include "platform/fs/files.h"
#include "platform/fs/path_lookup.h"
#include "setup/program_folder.h"

#include <algorithm>
#include <span>
#include <utility>

namespace setup {

namespace fs = plat::fs;

// The two files of one copy, open from the start of the block loop to its end, and the
// bytes that went from one to the other, with their hash.
struct OpenFiles {
    fs::BinaryFile source;
    fs::BinaryFile target;
    uint64_t bytes = 0;
    fs::ContentHasher hash;
};

namespace {

std::string ErrorText(uint32_t code, const std::string& what, const std::string& path) {
    return "Error (" + std::to_string(code) + ") " + what + ": " + path;
}

void Warn(const std::string& text) {
    plat::MessageDlg(text, plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
}

// A file without attributes has nothing to clear before the copy or to restore after it.
bool HasAttributes(uint32_t attributes) {
    return attributes != fs::FILE_ATTRIBUTE_NORMAL && attributes != fs::INVALID_FILE_ATTRIBUTES;
}

bool IsReadOnly(uint32_t attributes) {
    return HasAttributes(attributes) && (attributes & fs::FILE_ATTRIBUTE_READONLY);
}

// Gives a file attributes it had before they were cleared. Like the clearing, a failure is
// not reported, as the installer never looks at it: the copy itself does not depend on it,
// and a file system that keeps no such bits stores none without failing.
void Restore(fs::BinaryFile& file, uint32_t attributes) {
    if (HasAttributes(attributes))
        static_cast<void>(file.SetAttributes(attributes));
}

// A file that was only read, or whose every change went to the disk as it was made (its
// names, permission and attributes), has nothing that its close could fail to keep.
void CloseUnwritten(fs::BinaryFile& file) {
    static_cast<void>(file.Close());
}

// A read-only file in the target's place is made writable by name, so that the copy can
// replace it. A link is replaced when the target is opened, never written through, so what
// it leads to keeps its attributes as well as its bytes.
bool ClearedReadOnlyTarget(const std::string& target) {
    return IsReadOnly(fs::GetFileAttributes(target)) && !fs::IsLinkedName(target) &&
           fs::SetFileAttributes(target, 0);
}

// Only regular files are installed: a FIFO or a device in a source's or a target's place
// would block the run or never end, and is refused as a file that may not be opened (5).
uint32_t OpenSourceFor(fs::BinaryFile& file, const std::string& source, fs::FileAccess access) {
    return file.Open(fs::WindowsPath{source}, access, fs::FileShare::ReadWrite,
                     fs::FileCreation::OpenExisting, fs::FileKind::Regular);
}

uint32_t OpenToWrite(fs::BinaryFile& file, const fs::FilePath& target) {
    return file.Open(target, fs::FileAccess::Write, fs::FileShare::None,
                     fs::FileCreation::CreateAlways, fs::FileKind::Regular);
}

uint32_t OpenToWrite(fs::BinaryFile& file, const std::string& target) {
    return OpenToWrite(file, fs::WindowsPath{target});
}

uint32_t OpenTargetHost(fs::BinaryFile& file, const std::string& host) {
    return OpenToWrite(file, fs::HostPath{host});
}

// A copy comes out as the same file a move by name gives: the package file's modification
// time, its execute bits (a program must still start once installed), and no wider access
// for group or others than it gives. Like the attributes, what cannot be set is not
// reported: the copy itself is whole, and a file system that keeps no permission (FAT)
// refuses to change it while still taking the copy.
void TakeWhatAMoveKeeps(OpenFiles& files) {
    static_cast<void>(files.target.TakePermissionOf(files.source));
    static_cast<void>(files.target.TakeModificationTimeOf(files.source));
}

// A hole of the source is hashed as the zeros it reads as, none of them read from the disk.
void HashZeros(fs::ContentHasher& hash, uint64_t count) {
    static constexpr std::array<char, 65536> kZeros{};
    while (count > 0) {
        const size_t size = static_cast<size_t>(std::min<uint64_t>(count, kZeros.size()));
        hash.Add(std::span<const char>(kZeros.data(), size));
        count -= size;
    }
}

} // namespace

void WarnWriteFailure(uint32_t code, const std::string& path) {
    Warn(ErrorText(
        code, code == fs::ERROR_DISK_FULL ? "Destination Full, Could Not Write" : "Could Not Write",
        path));
}

FileCopier::FileCopier(InstallerState& state, MessagePump pumpMessages)
    : state_(state), pumpMessages_(pumpMessages), sources_(state.SetupDir) {}

std::optional<fs::CopiedFile> FileCopier::CopyOneFile(const std::string& source,
                                                      const std::string& target) {
    lastMoved_.reset();
    if (state_.CopyAborted)
        return std::nullopt;
    OpenFiles files;
    SourceOpened opened;
    if (!OpenSource(files.source, source, opened))
        return std::nullopt;
    fs::CopiedFile copied{source, files.source.Host(), opened.kept, {}, 0};
    const mode_t sourcePermissions = files.source.Mode();
    const struct stat sourceAtOpen = files.source.StatusAtOpen();
    // A read-only source was opened for reading alone, so it is among those kept.
    const auto newName = opened.kept ? std::nullopt : NewNameFor(files.source, target);
    CopyEnd end = CopyEnd::Moved;
    if (newName && MovedToNewName(files, *newName, opened)) {
        copied.targetHost = newName->host;
    } else {
        if (!OpenTarget(files.target, target)) {
            Restore(files.source, opened.cleared);
            return std::nullopt;
        }
        opened.movable = !opened.kept && files.source.MayTakeNameOf(files.target);
        copied.targetHost = files.target.Host();
        end = CopyBlocks(files, target, opened, newName.has_value());
    }
    switch (end) {
    case CopyEnd::Complete:
        copied.bytes = files.bytes;
        copied.hash = files.hash.Digest();
        return copied;
    case CopyEnd::Moved:
        copied.bytes = static_cast<uint64_t>(sourceAtOpen.st_size);
        copied.linked = true;
        copied.placed = sourceAtOpen;
        lastMoved_ = MovedByName{target, copied, opened.attributes, sourcePermissions};
        return copied;
    case CopyEnd::Cancelled:
    case CopyEnd::WriteFailed:
        // What was written stays in the target's place, for the record of what the run made.
        copied.bytes = files.bytes;
        copied.hash = files.hash.Digest();
        cutShort_ = std::move(copied);
        break;
    }
    return std::nullopt;
}

// The free name a source may take as its target, where no name of any case is there and a
// file made in the folder would come out as the source is (see MayTakeNewName).
std::optional<FileCopier::NewName> FileCopier::NewNameFor(const fs::BinaryFile& source,
                                                          const std::string& target) {
    const fs::CreationPath where = fs::ResolveForCreation(target);
    if (where.error != fs::ERROR_SUCCESS || !where.absent)
        return std::nullopt;
    const std::string folder = where.host.substr(0, where.host.rfind('/') + 1);
    auto [known, added] = newFileShapes_.try_emplace(folder);
    if (added) {
        auto shape = fs::ShapeOfNewFileIn(folder);
        if (shape.Ok())
            known->second = shape.Value();
    }
    if (!known->second || !source.MayTakeNewName(*known->second))
        return std::nullopt;
    return NewName{where.host, known->second->permissions};
}

// After the pass of the pump the first block would have had, the source's file takes the free
// name and then what a new copy would have: the folder's permission for new files as a copy
// takes it (see PermissionOfCopy), and the source's attributes. False, with that pass made, when a
// Cancel was served there or a name took the place meanwhile: the copy's way goes on.
bool FileCopier::MovedToNewName(OpenFiles& files, const NewName& name, const SourceOpened& source) {
    PumpMessages();
    if (state_.CopyAborted || files.source.TakeNewName(name.host) != fs::ERROR_SUCCESS)
        return false;
    // The permission narrows what the file gave as a package file, never widens it; the
    // file is the process's own (see MayTakeNewName), so only a file system that keeps no
    // permission refuses it, as it would for a copy.
    static_cast<void>(
        files.source.SetPermissions(fs::PermissionOfCopy(name.permissions, files.source.Mode())));
    Restore(files.source, source.attributes);
    CloseUnwritten(files.source);
    return true;
}

void FileCopier::KeepSource() {
    if (auto last = std::exchange(lastMoved_, std::nullopt))
        CopyBack(*last);
}

std::optional<fs::CopiedFile> FileCopier::TakeCutShort() {
    return std::exchange(cutShort_, std::nullopt);
}

// The source is opened for reading and writing with its attributes cleared, as Windows
// needs them cleared for a file to be moved. Where writing it is refused (a read-only file,
// a file of another user, a medium that cannot be written) it is opened for reading, which
// is all the copy needs, left as it is, and kept. False once a failure has been handled.
bool FileCopier::OpenSource(fs::BinaryFile& file, const std::string& source, SourceOpened& opened) {
    const uint32_t code = OpenWithinPackage(file, source, opened);
    if (code == fs::ERROR_SUCCESS) {
        opened.attributes = file.Attributes();
        if (!opened.kept && HasAttributes(opened.attributes) && file.SetAttributes(0) == 0)
            opened.cleared = opened.attributes;
        return true;
    }
    // A source on the drive that stands for the installer's folder is shown with that folder.
    auto answer =
        plat::MessageDlg(ErrorText(code, "Could Not Open File", ShownWithFolderNote(source)),
                         plat::MsgDlgType::Warning, plat::MsgDlgButtons::AbortIgnore);
    if (answer == plat::ModalResult::Abort)
        state_.CopyAborted = true;
    return false;
}

// The list names its sources, and the list comes from outside: a name that leads out of the
// package folder, by ".." or by a link, is refused as a file that may not be opened (5).
// Nothing beyond the folder is opened by name, nor kept open once found to lie beyond it.
uint32_t FileCopier::OpenWithinPackage(fs::BinaryFile& file, const std::string& source,
                                       SourceOpened& opened) {
    if (!sources_.Holds(source))
        return fs::ERROR_ACCESS_DENIED;
    uint32_t code = OpenSourceFor(file, source, fs::FileAccess::ReadWrite);
    if (code == fs::ERROR_ACCESS_DENIED) {
        code = OpenSourceFor(file, source, fs::FileAccess::Read);
        opened.kept = true;
    }
    if (code == fs::ERROR_SUCCESS && !sources_.Holds(file)) {
        CloseUnwritten(file);
        code = fs::ERROR_ACCESS_DENIED;
    }
    return code;
}

// An existing target loses its attributes before the copy, as the source's replace them at
// its end. False, with the run stopped, when the target cannot be created.
bool FileCopier::OpenTarget(fs::BinaryFile& file, const std::string& target) {
    uint32_t code = OpenToWrite(file, target);
    if (code == fs::ERROR_ACCESS_DENIED && ClearedReadOnlyTarget(target))
        code = OpenToWrite(file, target);
    if (code != fs::ERROR_SUCCESS) {
        Warn(ErrorText(code, "Could Not Create", target));
        state_.CopyAborted = true;
        return false;
    }
    // The source's attributes are set whole on the copy at its end: one left here only
    // stays on a copy cut short.
    if (!file.Created())
        static_cast<void>(file.SetAttributes(0));
    return true;
}

// The block loop, then closing both files, each given its attributes back first. A Cancel
// served by the pump lets one more block through before the loop ends. After a failed write
// both files keep the attributes they have at that moment.
FileCopier::CopyEnd FileCopier::CopyBlocks(OpenFiles& files, const std::string& target,
                                           const SourceOpened& source, bool pumped) {
    BlockResult result = FirstBlock(files, target, source.movable, pumped);
    if (result == BlockResult::Moved)
        return Moved(files, source);
    while (!state_.CopyAborted && result == BlockResult::Copied)
        result = CopyBlock(files, target);
    if (result == BlockResult::WriteFailed)
        return CopyEnd::WriteFailed;
    const bool whole = result == BlockResult::SourceEnded;
    Restore(files.target, source.attributes);
    if (whole)
        TakeWhatAMoveKeeps(files);
    // A target whose last blocks fail to reach the disk on close is as incomplete as one
    // whose write failed, and its source must stay.
    if (uint32_t code = files.target.Close()) {
        WarnWriteFailure(code, target);
        state_.CopyAborted = true;
        return CopyEnd::WriteFailed;
    }
    Restore(files.source, source.cleared);
    CloseUnwritten(files.source);
    return whole ? CopyEnd::Complete : CopyEnd::Cancelled;
}

// The source's file bears the target's name now. It gets what a copy's target would have:
// the permission the target's open made or found as a copy takes it, and the source's
// attributes. The file that open made or emptied has no name left and goes with
// its close.
FileCopier::CopyEnd FileCopier::Moved(OpenFiles& files, const SourceOpened& source) {
    // As for a free name (see MovedToNewName).
    static_cast<void>(files.source.SetPermissions(
        fs::PermissionOfCopy(files.target.Mode(), files.source.Mode())));
    Restore(files.source, source.attributes);
    CloseUnwritten(files.target);
    CloseUnwritten(files.source);
    return CopyEnd::Moved;
}

// The pass of the pump before the first block (unless made already) decides: a file that may
// be moved by name is moved whole unless that pass served a Cancel, which lets one block
// through as for a copy. A file system that refuses the new name (no hard links, another
// mount) gets the copy.
FileCopier::BlockResult FileCopier::FirstBlock(OpenFiles& files, const std::string& target,
                                               bool movable, bool pumped) {
    if (!pumped)
        PumpMessages();
    if (movable && !state_.CopyAborted &&
        files.source.TakeNameOf(files.target) == fs::ERROR_SUCCESS)
        return BlockResult::Moved;
    return TransferBlock(files, target);
}

FileCopier::BlockResult FileCopier::CopyBlock(OpenFiles& files, const std::string& target) {
    PumpMessages();
    return TransferBlock(files, target);
}

void FileCopier::PumpMessages() {
    pumpMessages_();
    // An end of the program asked for meanwhile (the abort confirmed in the wizard, the
    // backdrop closed) stops the run the way Cancel does.
    if (plat::Application::Terminated())
        state_.CopyAborted = true;
}

FileCopier::BlockResult FileCopier::TransferBlock(OpenFiles& files, const std::string& target) {
    const fs::BlockCopy moved = files.target.CopyBlockFrom(files.source, buffer_);
    if (moved.readError != fs::ERROR_SUCCESS)
        throw plat::EInOutError(static_cast<int>(moved.readError));
    HashBlock(files, moved);
    files.bytes += moved.count;
    if (moved.writeError != fs::ERROR_SUCCESS) {
        WarnWriteFailure(moved.writeError, target);
        state_.CopyAborted = true;
        return BlockResult::WriteFailed;
    }
    return moved.count == 0 ? BlockResult::SourceEnded : BlockResult::Copied;
}

// Opening the target name to be written whole replaces it, as a name that shares its file,
// by a file of its own (see OpenNoFollowCreate); the source's file is left with its own name
// alone. The bytes go over without the pump: the run is being stopped. Where no file of its
// own can be made there, the target name is removed rather than left shared.
void FileCopier::CopyBack(const MovedByName& last) {
    OpenFiles files;
    if (files.source.Open(fs::HostPath{last.moved.sourceHost}, fs::FileAccess::Read,
                          fs::FileShare::ReadWrite, fs::FileCreation::OpenExisting,
                          fs::FileKind::Regular) != fs::ERROR_SUCCESS)
        return;
    // The package file's own permission back, as it stays in the package; one that cannot
    // be set back is no wider than the target's, which a copy there gets as well.
    static_cast<void>(files.source.SetPermissions(last.sourcePermissions));
    if (uint32_t code = OpenTargetHost(files.target, last.moved.targetHost)) {
        Warn(ErrorText(code, "Could Not Create", last.target));
        // The warning just shown names the target; a name that cannot be removed either
        // stays, and the record lists it as it is.
        static_cast<void>(fs::DeleteFile(last.target));
        return;
    }
    BlockResult result = BlockResult::Copied;
    while (result == BlockResult::Copied)
        result = TransferBlock(files, last.target);
    if (result == BlockResult::WriteFailed)
        return;
    Restore(files.target, last.attributes);
    TakeWhatAMoveKeeps(files);
    if (uint32_t code = files.target.Close())
        WarnWriteFailure(code, last.target);
}

// Adds the block just copied to the file's hash. Bytes that went through the buffer are
// hashed there; a block the kernel copied is read back from the source's range it copied,
// which the page cache still holds, so no byte is read from the disk twice.
void FileCopier::HashBlock(OpenFiles& files, const fs::BlockCopy& moved) {
    if (moved.hole) {
        HashZeros(files.hash, moved.count);
        return;
    }
    if (moved.throughBuffer) {
        files.hash.Add(std::span<const char>(buffer_.data(), moved.count));
        return;
    }
    size_t hashed = 0;
    while (hashed < moved.count) {
        const size_t size = std::min(moved.count - hashed, buffer_.size());
        const fs::IoResult got =
            files.source.ReadAt(std::span<char>(buffer_.data(), size), files.bytes + hashed);
        if (got.error != fs::ERROR_SUCCESS)
            throw plat::EInOutError(static_cast<int>(got.error));
        // A source cut short meanwhile leaves a hash that no longer matches, and so a file
        // an uninstall keeps: the safe side.
        if (got.count == 0)
            return;
        files.hash.Add(std::span<const char>(buffer_.data(), got.count));
        hashed += got.count;
    }
}

} // namespace setup
