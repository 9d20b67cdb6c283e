#include "setup/copy_one_file.h"

#include "platform/base/exception.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/binary_file.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/exec_permission.h"
#include "platform/fs/files.h"

namespace setup {

namespace fs = plat::fs;

// The two files of one copy, open from the start of the block loop to its end.
struct OpenFiles {
    fs::BinaryFile source;
    fs::BinaryFile target;
};

namespace {

std::string ErrorText(uint32_t code, const std::string& what, const std::string& path) {
    return "Error (" + std::to_string(code) + ") " + what + ": " + path;
}

void Warn(const std::string& text) {
    plat::MessageDlg(text, plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
}

void WarnWriteFailure(uint32_t code, const std::string& target) {
    Warn(ErrorText(
        code, code == fs::ERROR_DISK_FULL ? "Destination Full, Could Not Write" : "Could Not Write",
        target));
}

// Restores attributes read before the copy; a file that had none readable is left alone.
void RestoreAttributes(const std::string& path, uint32_t attributes) {
    if (attributes != fs::INVALID_FILE_ATTRIBUTES)
        fs::SetFileAttributes(path, attributes);
}

// A source without attributes has nothing to clear before the copy or to restore after it.
bool HasAttributes(uint32_t attributes) {
    return attributes != fs::FILE_ATTRIBUTE_NORMAL;
}

void RestoreSourceAttributes(const std::string& source, uint32_t attributes) {
    if (HasAttributes(attributes))
        RestoreAttributes(source, attributes);
}

} // namespace

FileCopier::FileCopier(InstallerState& state, MessagePump pumpMessages)
    : state_(state), pumpMessages_(pumpMessages) {}

bool FileCopier::CopyOneFile(const std::string& source, const std::string& target) {
    if (state_.CopyAborted)
        return false;
    const uint32_t attributes = fs::GetFileAttributes(source);
    if (HasAttributes(attributes))
        fs::SetFileAttributes(source, 0);

    OpenFiles files;
    if (uint32_t code =
            files.source.Open(fs::WindowsPath{source}, fs::FileAccess::ReadWrite,
                              fs::FileShare::ReadWrite, fs::FileCreation::OpenExisting)) {
        auto answer = plat::MessageDlg(ErrorText(code, "Could Not Open File", source),
                                       plat::MsgDlgType::Warning, plat::MsgDlgButtons::AbortIgnore);
        if (answer == plat::ModalResult::Abort)
            state_.CopyAborted = true;
        RestoreSourceAttributes(source, attributes);
        return false;
    }

    // A link is replaced when the target is opened, never written through, so what it
    // leads to keeps its attributes as well as its bytes.
    if (fs::FileExists(target) && !fs::IsLinkedName(target))
        fs::SetFileAttributes(target, 0);
    if (uint32_t code = files.target.Open(fs::WindowsPath{target}, fs::FileAccess::Write,
                                          fs::FileShare::None, fs::FileCreation::CreateAlways)) {
        Warn(ErrorText(code, "Could Not Create", target));
        state_.CopyAborted = true;
        files.source.Close();
        RestoreSourceAttributes(source, attributes);
        return false;
    }

    const CopyEnd end = CopyBlocks(files, target);
    // After a failed write both files keep the attributes they have at that moment.
    if (end == CopyEnd::WriteFailed)
        return false;
    RestoreSourceAttributes(source, attributes);
    RestoreAttributes(target, attributes);
    if (end != CopyEnd::Complete)
        return false;
    // A program must still start once installed. Like the attributes, a permission that
    // cannot be set is not reported: the copy itself is whole.
    fs::CopyExecutePermission(source, target);
    return true;
}

// The block loop, then closing both files. A Cancel served by the pump lets one more
// block through before the loop ends.
FileCopier::CopyEnd FileCopier::CopyBlocks(OpenFiles& files, const std::string& target) {
    BlockResult result = BlockResult::Copied;
    while (!state_.CopyAborted && result == BlockResult::Copied)
        result = CopyBlock(files, target);
    if (result == BlockResult::WriteFailed)
        return CopyEnd::WriteFailed;
    files.source.Close();
    // A target whose last blocks fail to reach the disk on close is as incomplete as one
    // whose write failed, and its source must stay.
    if (uint32_t code = files.target.Close()) {
        WarnWriteFailure(code, target);
        state_.CopyAborted = true;
        return CopyEnd::WriteFailed;
    }
    return result == BlockResult::SourceEnded ? CopyEnd::Complete : CopyEnd::Cancelled;
}

FileCopier::BlockResult FileCopier::CopyBlock(OpenFiles& files, const std::string& target) {
    pumpMessages_();
    // An end of the program asked for meanwhile (the abort confirmed in the wizard, the
    // backdrop closed) stops the run the way Cancel does.
    if (plat::Application::Terminated())
        state_.CopyAborted = true;
    const fs::BlockCopy moved = files.target.CopyBlockFrom(files.source, buffer_);
    if (moved.readError != fs::ERROR_SUCCESS)
        throw plat::EInOutError(static_cast<int>(moved.readError));
    if (moved.writeError != fs::ERROR_SUCCESS) {
        WarnWriteFailure(moved.writeError, target);
        state_.CopyAborted = true;
        return BlockResult::WriteFailed;
    }
    return moved.count == 0 ? BlockResult::SourceEnded : BlockResult::Copied;
}

} // namespace setup
