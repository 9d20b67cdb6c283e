#include "setup/copy_one_file.h"

#include "platform/base/exception.h"
#include "platform/forms/dialogs.h"
#include "platform/fs/binary_file.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/files.h"

#include <span>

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

// Writes all of `data`, going on after a write that stored only part of it. A write that
// stores nothing and names no error would repeat for ever, so it counts as a write fault.
uint32_t WriteWhole(fs::BinaryFile& file, std::span<const char> data) {
    while (!data.empty()) {
        fs::IoResult put = file.Write(data);
        if (put.error != fs::ERROR_SUCCESS)
            return put.error;
        if (put.count == 0)
            return fs::ERROR_WRITE_FAULT;
        data = data.subspan(put.count);
    }
    return fs::ERROR_SUCCESS;
}

} // namespace

FileCopier::FileCopier(InstallerState& state, MessagePump pumpMessages)
    : state_(state), pumpMessages_(pumpMessages) {}

bool FileCopier::CopyOneFile(const std::string& source, const std::string& target) {
    if (state_.CopyAborted)
        return false;
    const uint32_t attributes = fs::GetFileAttributes(source);
    fs::SetFileAttributes(source, 0);

    OpenFiles files;
    if (uint32_t code =
            files.source.Open(fs::WindowsPath{source}, fs::FileAccess::ReadWrite,
                              fs::FileShare::ReadWrite, fs::FileCreation::OpenExisting)) {
        auto answer = plat::MessageDlg(ErrorText(code, "Could Not Open File", source),
                                       plat::MsgDlgType::Warning, plat::MsgDlgButtons::AbortIgnore);
        if (answer == plat::ModalResult::Abort)
            state_.CopyAborted = true;
        RestoreAttributes(source, attributes);
        return false;
    }

    if (fs::FileExists(target))
        fs::SetFileAttributes(target, 0);
    if (uint32_t code = files.target.Open(fs::WindowsPath{target}, fs::FileAccess::Write,
                                          fs::FileShare::None, fs::FileCreation::CreateAlways)) {
        Warn(ErrorText(code, "Could Not Create", target));
        state_.CopyAborted = true;
        files.source.Close();
        RestoreAttributes(source, attributes);
        return false;
    }

    const CopyEnd end = CopyBlocks(files, target);
    // After a failed write both files keep the attributes they have at that moment.
    if (end == CopyEnd::WriteFailed)
        return false;
    RestoreAttributes(source, attributes);
    RestoreAttributes(target, attributes);
    return end == CopyEnd::Complete;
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
    fs::IoResult got = files.source.Read(buffer_);
    if (got.error != fs::ERROR_SUCCESS)
        throw plat::EInOutError(static_cast<int>(got.error));
    if (got.count == 0)
        return BlockResult::SourceEnded;
    if (uint32_t code =
            WriteWhole(files.target, std::span<const char>(buffer_.data(), got.count))) {
        WarnWriteFailure(code, target);
        state_.CopyAborted = true;
        return BlockResult::WriteFailed;
    }
    return BlockResult::Copied;
}

} // namespace setup
