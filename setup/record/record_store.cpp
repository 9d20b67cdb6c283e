#include "setup/record/record_store.h"

#include "platform/fs/data_home.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/sys.h"
#include "platform/fs/whole_file.h"

#include <fcntl.h>

namespace setup::record {
namespace {

namespace fs = plat::fs;
namespace sys = plat::fs::sys;

constexpr const char* kHexDigits = "0123456789ABCDEF";

bool KeptInFolderName(unsigned char byte, bool first) {
    if (byte == '.')
        return !first;
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == ' ' || byte == '-' || byte == '_';
}

// Flushes the folder `path`, so that the names made in it survive a crash.
uint32_t FlushFolder(const std::string& path) {
    auto opened = sys::Open(path, O_RDONLY | O_DIRECTORY);
    if (!opened.Ok())
        return fs::WinErrorFromErrno(opened.Errno(), fs::IoStep::Open);
    auto synced = sys::Fsync(opened.Value());
    sys::Close(opened.Value());
    return synced.Ok() ? fs::ERROR_SUCCESS
                       : fs::WinErrorFromErrno(synced.Errno(), fs::IoStep::Write);
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Makes `path` and every missing folder above it, each flushed into its parent.
uint32_t MakeFolders(const std::string& path) {
    if (auto info = sys::Stat(path); info.Ok())
        return S_ISDIR(info.Value().st_mode) ? fs::ERROR_SUCCESS : fs::ERROR_PATH_NOT_FOUND;
    const std::string parent = ParentOf(path);
    if (parent != path)
        if (uint32_t failed = MakeFolders(parent))
            return failed;
    auto made = sys::Mkdir(path, 0700);
    if (!made.Ok() && made.Errno() != EEXIST)
        return fs::WinErrorFromErrno(made.Errno(), fs::IoStep::Write);
    return FlushFolder(parent);
}

// The whole content of the file `path`, or the Windows code of why it cannot be read.
uint32_t ReadWhole(const std::string& path, std::string& content) {
    auto opened = sys::Open(path, O_RDONLY | O_CLOEXEC);
    if (!opened.Ok())
        return fs::WinErrorFromErrno(opened.Errno(), fs::IoStep::Open);
    char block[16384];
    uint32_t error = fs::ERROR_SUCCESS;
    for (;;) {
        auto got = sys::Read(opened.Value(), block, sizeof block);
        if (!got.Ok()) {
            error = fs::WinErrorFromErrno(got.Errno(), fs::IoStep::Read);
            break;
        }
        if (got.Value() == 0)
            break;
        content.append(block, got.Value());
    }
    sys::Close(opened.Value());
    return error;
}

} // namespace

std::string ProductsFolder() {
    return fs::UserDataHome() + "/dravo-setup/products";
}

std::string ProductFolderName(std::string_view product) {
    std::string name;
    for (size_t i = 0; i < product.size(); ++i) {
        const auto byte = static_cast<unsigned char>(product[i]);
        if (KeptInFolderName(byte, i == 0))
            name.push_back(product[i]);
        else
            name.append({'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xf]});
    }
    return name;
}

std::string ProductFolder(std::string_view product) {
    return ProductsFolder() + "/" + ProductFolderName(product);
}

std::string RecordFile(std::string_view product) {
    return ProductFolder(product) + "/record";
}

std::string UninstallerFile(std::string_view product) {
    return ProductFolder(product) + "/setup";
}

LoadedRecord LoadRecord(std::string_view product) {
    LoadedRecord loaded;
    std::string content;
    loaded.error = ReadWhole(RecordFile(product), content);
    if (loaded.error != fs::ERROR_SUCCESS)
        return loaded;
    loaded.record = ParseRecord(content, loaded.problem);
    if (loaded.record && loaded.record->product != product) {
        loaded.problem = "the record is of another product";
        loaded.record.reset();
    }
    if (!loaded.record)
        loaded.error = fs::ERROR_INVALID_DATA;
    return loaded;
}

uint32_t MakeProductFolder(std::string_view product) {
    return MakeFolders(ProductFolder(product));
}

uint32_t SaveRecord(const InstallRecord& record) {
    if (uint32_t failed = MakeProductFolder(record.product))
        return failed;
    return fs::ReplaceFileWhole(RecordFile(record.product), FormatRecord(record));
}

uint32_t RemoveRecord(std::string_view product) {
    const std::string folder = ProductFolder(product);
    auto removed = sys::Unlink(RecordFile(product));
    if (!removed.Ok() && removed.Errno() != ENOENT)
        return fs::WinErrorFromErrno(removed.Errno(), fs::IoStep::Write);
    if (uint32_t failed = FlushFolder(folder); failed && removed.Ok())
        return failed;
    if (sys::Rmdir(folder).Ok())
        return FlushFolder(ProductsFolder());
    return fs::ERROR_SUCCESS;
}

std::vector<InstallRecord> OtherRecords(std::string_view product) {
    std::vector<InstallRecord> records;
    auto names = sys::ListDirectory(ProductsFolder());
    if (!names.Ok())
        return records;
    const std::string own = ProductFolderName(product);
    for (const auto& name : names.Value()) {
        if (name == own)
            continue;
        std::string content, problem;
        if (ReadWhole(ProductsFolder() + "/" + name + "/record", content) != fs::ERROR_SUCCESS)
            continue;
        if (auto record = ParseRecord(content, problem); record && record->product != product)
            records.push_back(std::move(*record));
    }
    return records;
}

} // namespace setup::record
