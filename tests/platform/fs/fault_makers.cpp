#include "tests/platform/fs/fault_makers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace fs_testing {
namespace {

std::string Reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool ChangeImmutable(const std::filesystem::path& path, bool on, std::string& whyNot) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        whyNot = Reason("open");
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!ok)
        whyNot = Reason("the immutable flag cannot be set here (FS_IOC_SETFLAGS)");
    ::close(fd);
    return ok;
}

} // namespace

TmpfsMount::TmpfsMount(const std::filesystem::path& folder, uint64_t bytes) : folder_(folder) {
    std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_)
        whyNot_ = Reason("cannot mount a tmpfs (needs root)");
}

TmpfsMount::~TmpfsMount() {
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

ImmutableFlag::ImmutableFlag(const std::filesystem::path& path) : path_(path) {
    set_ = ChangeImmutable(path, true, whyNot_);
}

ImmutableFlag::~ImmutableFlag() {
    std::string ignored;
    if (set_)
        ChangeImmutable(path_, false, ignored);
}

uint64_t FillUp(const std::filesystem::path& folder) {
    int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    std::vector<char> block(4096, 'x');
    uint64_t total = 0;
    for (;;) {
        ssize_t n = ::write(fd, block.data(), block.size());
        if (n <= 0)
            break;
        total += static_cast<uint64_t>(n);
    }
    ::close(fd);
    return total;
}

} // namespace fs_testing
