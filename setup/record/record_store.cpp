#include "setup/record/record_store.h"

#include "platform/fs/bounded_name.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/sys.h"
#include "platform/fs/system_folders.h"
#include "platform/fs/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
        return opened.WinError(fs::IoStep::Open);
    auto synced = sys::Fsync(opened.Value());
    sys::Close(opened.Value());
    return synced.WinError(fs::IoStep::Write);
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Makes the missing folders of `path`, the topmost first, and adds each one made to `made`.
uint32_t MakeMissingFolders(const std::string& path, std::vector<std::string>& made) {
    if (auto info = sys::Stat(path); info.Ok())
        return S_ISDIR(info.Value().st_mode) ? fs::ERROR_SUCCESS : fs::ERROR_PATH_NOT_FOUND;
    const std::string parent = ParentOf(path);
    if (parent != path)
        if (uint32_t failed = MakeMissingFolders(parent, made))
            return failed;
    auto created = sys::Mkdir(path, 0700);
    if (const uint32_t error = created.WinError(fs::IoStep::Write);
        error != fs::ERROR_SUCCESS && error != fs::ERROR_ALREADY_EXISTS)
        return error;
    made.push_back(path);
    return fs::ERROR_SUCCESS;
}

// Makes `path` and every missing folder above it, each flushed into its parent. The
// flushes come once all are made: the first carries every new name to the disk where the
// file system commits them together, and the others then find little left to write.
uint32_t MakeFolders(const std::string& path) {
    std::vector<std::string> made;
    const uint32_t error = MakeMissingFolders(path, made);
    for (const std::string& folder : made)
        if (uint32_t failed = FlushFolder(ParentOf(folder)))
            return failed;
    return error;
}

// Whether the folder or file seen as `info` is the running user's own, with no one else
// allowed to write it.
bool OwnAndClosed(const struct stat& info) {
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Opens `name` in the open folder `folder` without following a link, as a folder or a
// regular file of the user's own (see OwnAndClosed). The Windows code of why it cannot be:
// ERROR_FILE_NOT_FOUND when it is not there, ERROR_ACCESS_DENIED with `problem` set when it
// is not the user's own, or not of its kind.
uint32_t OpenOwn(int folder, const std::string& name, bool isFolder, int& fd,
                 std::string& problem) {
    const int kind = isFolder ? O_DIRECTORY : O_NONBLOCK;
    auto opened = sys::OpenAt(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | kind);
    // A link met at the name, or a name of another kind where a folder was asked for.
    if (!opened.Ok() && (opened.MetALink() || opened.WinError() == fs::ERROR_PATH_NOT_FOUND)) {
        problem = name + " is a link or not a " + (isFolder ? "folder" : "file");
        return fs::ERROR_ACCESS_DENIED;
    }
    if (!opened.Ok())
        return opened.WinError(fs::IoStep::Open);
    auto info = sys::Fstat(opened.Value());
    const bool ofItsKind =
        info.Ok() && (isFolder ? S_ISDIR(info.Value().st_mode) : S_ISREG(info.Value().st_mode));
    if (!ofItsKind || !OwnAndClosed(info.Value())) {
        sys::Close(opened.Value());
        problem = name + " is not the user's own, or others may write it";
        return fs::ERROR_ACCESS_DENIED;
    }
    fd = opened.Value();
    return fs::ERROR_SUCCESS;
}

// Opens the product's record, reached from the user's data folder through folders of the
// user's own that no one else may write, none of them a link, and itself such a file: a
// record anyone else could have written would let them remove any file of the user's.
uint32_t OpenOwnRecord(const std::string& productFolder, int& fd, std::string& problem) {
    auto opened = sys::Open(fs::RecordsHome(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!opened.Ok())
        return opened.WinError(fs::IoStep::Open);
    int folder = opened.Value();
    const std::string names[] = {"dravo-setup", "products", productFolder};
    for (const std::string& name : names) {
        int next = -1;
        const uint32_t error = OpenOwn(folder, name, true, next, problem);
        sys::Close(folder);
        if (error != fs::ERROR_SUCCESS)
            return error;
        folder = next;
    }
    const uint32_t error = OpenOwn(folder, "record", false, fd, problem);
    sys::Close(folder);
    return error;
}

// The whole content of the open file `fd`, which is closed, or the Windows code of why it
// cannot be read.
uint32_t ReadAll(int fd, std::string& content) {
    char block[16384];
    uint32_t error = fs::ERROR_SUCCESS;
    for (;;) {
        auto got = sys::Read(fd, block, sizeof block);
        if (!got.Ok()) {
            error = got.WinError(fs::IoStep::Read);
            break;
        }
        if (got.Value() == 0)
            break;
        content.append(block, got.Value());
    }
    sys::Close(fd);
    return error;
}

} // namespace

std::string ProductsFolder() {
    return fs::RecordsHome() + "/dravo-setup/products";
}

std::string ProductFolderName(std::string_view product) {
    // Well within any file system's 255 bytes for a name.
    constexpr size_t kLongestName = 128;
    std::string name;
    for (size_t i = 0; i < product.size(); ++i) {
        const auto byte = static_cast<unsigned char>(product[i]);
        if (KeptInFolderName(byte, i == 0))
            name.push_back(product[i]);
        else
            name.append({'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xf]});
    }
    return fs::BoundedName(std::move(name), product, '%', kLongestName);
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
    LoadedRecord loaded = LoadRecordIn(ProductFolderName(product));
    if (loaded.record && loaded.record->product != product) {
        loaded.problem = "the record is of another product";
        loaded.record.reset();
        loaded.error = fs::ERROR_INVALID_DATA;
    }
    return loaded;
}

LoadedRecord LoadRecordIn(const std::string& productFolder) {
    LoadedRecord loaded;
    int fd = -1;
    loaded.error = OpenOwnRecord(productFolder, fd, loaded.problem);
    if (loaded.error != fs::ERROR_SUCCESS)
        return loaded;
    std::string content;
    loaded.error = ReadAll(fd, content);
    if (loaded.error != fs::ERROR_SUCCESS)
        return loaded;
    loaded.record = ParseRecord(content, loaded.problem, &loaded.finished);
    if (loaded.record && ProductFolderName(loaded.record->product) != productFolder) {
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
    return SaveRecordText(record.product, FormatRecord(record));
}

uint32_t SaveRecordText(std::string_view product, std::string_view text) {
    if (uint32_t failed = MakeProductFolder(product))
        return failed;
    // Only its user may write it: an uninstall refuses a record others could have changed.
    fs::WholeFileReplacement replacement;
    uint32_t error = replacement.Open(RecordFile(product));
    if (error == fs::ERROR_SUCCESS)
        error = replacement.Write(text);
    if (error == fs::ERROR_SUCCESS)
        error = replacement.SetMode(S_IRUSR | S_IWUSR);
    return error == fs::ERROR_SUCCESS ? replacement.Commit() : error;
}

uint32_t RemoveRecord(std::string_view product) {
    const std::string folder = ProductFolder(product);
    auto removed = sys::Unlink(RecordFile(product));
    if (const uint32_t error = removed.WinError(fs::IoStep::Write);
        error != fs::ERROR_SUCCESS && error != fs::ERROR_FILE_NOT_FOUND)
        return error;
    if (uint32_t failed = FlushFolder(folder); failed && removed.Ok())
        return failed;
    if (sys::Rmdir(folder).Ok())
        return FlushFolder(ProductsFolder());
    return fs::ERROR_SUCCESS;
}

ProductFolders ListProductFolders() {
    ProductFolders listed;
    auto names = sys::ListDirectory(ProductsFolder());
    if (names.Ok())
        listed.names = std::move(names.Value());
    else if (const uint32_t error = names.WinError(fs::IoStep::Open);
             error != fs::ERROR_FILE_NOT_FOUND)
        listed.error = error;
    return listed;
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
        // Read only to keep files for other products, which a forged record cannot turn into
        // a removal: the safe side.
        auto opened = sys::Open(ProductsFolder() + "/" + name + "/record",
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (!opened.Ok() || ReadAll(opened.Value(), content) != fs::ERROR_SUCCESS)
            continue;
        if (auto record = ParseRecord(content, problem); record && record->product != product)
            records.push_back(std::move(*record));
    }
    return records;
}

} // namespace setup::record
