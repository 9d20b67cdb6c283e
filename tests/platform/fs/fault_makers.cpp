/*
 * Makes real kernel faults out of mounts, inode flags and a loop device. When a system call
 * refuses, a constructor records the reason and leaves its success flag false; the destructor
 * reads that flag and undoes only what was done. FailingDisk builds on the rest: a small tmpfs
 * takes a sparse image, mkfs.ext4 formats it, AttachLoop gives it a device, and that device is
 * mounted. Taking it down runs the other way, the file system first and the tmpfs under it last.
 */
#include "tests/platform/fs/fault_makers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs_testing {
namespace {

// Reads errno, so it must be called right after the call that failed, before a close or unmount
// can replace the value.
std::string Reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Reads the flags first and changes one bit, so the other flags of the file stay. The descriptor
// is read-only because an immutable file cannot be opened for writing, which matters when the flag
// is cleared again. O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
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

// Runs a program to its end; whether it exited with 0.
bool Ran(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    // The argument list must end with a null pointer. The other pointers lead into the strings of
    // `arguments`, which live until this function returns.
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp returns its error and need not set errno, so callers write their own message
    // and don't use Reason.
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // A child ended by a signal has no exit code and counts as a failure.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A loop device attached to an image, open. It goes away once nothing holds it: neither
// this descriptor nor a mounted file system.
struct Loop {
    std::string path;
    // Minus one means that nothing is attached. The struct does not close the descriptor; whoever
    // receives it must.
    int fd = -1;
};

Loop AttachLoop(const std::filesystem::path& image, std::string& whyNot) {
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    Loop attached;
    // Another process may take the device found free before it is configured here.
    for (int attempt = 0; attempt < 8 && attached.fd < 0 && control >= 0 && backing >= 0;
         ++attempt) {
        // Tells the number of a free device but does not reserve it. If another process is faster,
        // LOOP_CONFIGURE fails and the next round asks again, up to eight times.
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0)
            break;
        const std::string path = "/dev/loop" + std::to_string(number);
        const int loop = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (loop < 0)
            continue;
        struct loop_config config {};
        config.fd = static_cast<uint32_t>(backing);
        // With this flag the kernel detaches the image at the last close, so no code here has to
        // do it.
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(loop, LOOP_CONFIGURE, &config) == 0)
            attached = {path, loop};
        else
            ::close(loop);
    }
    if (attached.fd < 0)
        whyNot = Reason("no loop device can be attached (needs root and /dev/loop-control)");
    if (backing >= 0)
        ::close(backing);
    if (control >= 0)
        ::close(control);
    return attached;
}

// Returns the folder it made, so that a member initializer can create a mount point before the
// mount needs it.
std::filesystem::path MadeFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

TmpfsMount::TmpfsMount(const std::filesystem::path& folder, uint64_t bytes) : folder_(folder) {
    // Mode 0777 lets users other than root write to the mount as well.
    std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_)
        whyNot_ = Reason("cannot mount a tmpfs (needs root)");
}

// The detaching unmount succeeds even while a test still has a file open there.
TmpfsMount::~TmpfsMount() {
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

ImmutableFlag::ImmutableFlag(const std::filesystem::path& path) : path_(path) {
    set_ = ChangeImmutable(path, true, whyNot_);
}

// The flag must go before the file can be deleted, so the object has to end before its folder is
// cleaned up.
ImmutableFlag::~ImmutableFlag() {
    std::string ignored;
    if (set_)
        ChangeImmutable(path_, false, ignored);
}

ReadOnlyView::ReadOnlyView(const std::filesystem::path& source, const std::filesystem::path& folder)
    : folder_(MadeFolder(folder)) {
    // Two calls are needed: the first bind mount ignores the read-only flag, and only a remount
    // applies it.
    if (::mount(source.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        whyNot_ = Reason("cannot bind-mount a folder (needs root)");
        return;
    }
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        // The reason is taken before the unmount can change errno. The unmount happens here
        // because the destructor skips a view whose mounted_ is false.
        whyNot_ = Reason("cannot make the bind mount read-only");
        ::umount2(folder.c_str(), MNT_DETACH);
        return;
    }
    mounted_ = true;
}

ReadOnlyView::~ReadOnlyView() {
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

// The tmpfs holds 3 MiB and the image claims 64 MiB, so storing blocks fails once the tmpfs is
// full.
FailingDisk::FailingDisk(const std::filesystem::path& folder,
                         const std::filesystem::path& imageFolder)
    : folder_(folder), imageDisk_(MadeFolder(imageFolder), 3 << 20) {
    if (!imageDisk_.Mounted()) {
        whyNot_ = imageDisk_.WhyNot();
        return;
    }
    const std::filesystem::path image = imageFolder / "disk.img";
    // Mount runs only if the image was made; whichever step fails has set whyNot_.
    mounted_ = MakeImage(image) && Mount(image);
}

// This body runs before imageDisk_ is destroyed, so the file system is unmounted while its image
// is still there.
FailingDisk::~FailingDisk() {
    // A plain unmount lets the loop device go; a busy one is detached all the same.
    if (mounted_ && ::umount2(folder_.c_str(), 0) != 0)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

// A sparse image of 64 MiB, of which only the file system's own records take room at first.
bool FailingDisk::MakeImage(const std::filesystem::path& image) {
    const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    // Growing the empty file sets its length to 67108864 bytes without taking blocks from the
    // tmpfs.
    const bool sized = fd >= 0 && ::ftruncate(fd, 64 << 20) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!sized) {
        whyNot_ = Reason("cannot make the disk image");
        return false;
    }
    // Without a journal, and with the inode tables left for later, the new file system writes
    // little enough to fit the small tmpfs.
    if (!Ran({"mkfs.ext4", "-q", "-F", "-O", "^has_journal", "-E",
              "lazy_itable_init=1,lazy_journal_init=1", image.string()})) {
        whyNot_ = "mkfs.ext4 cannot make the file system (e2fsprogs missing?)";
        return false;
    }
    return true;
}

bool FailingDisk::Mount(const std::filesystem::path& image) {
    const Loop loop = AttachLoop(image, whyNot_);
    if (loop.fd < 0)
        return false;
    std::filesystem::create_directories(folder_);
    // A mounted file system holds the loop device itself, so the descriptor is closed either way.
    // After a failed mount, that close lets the device go.
    const bool mounted = ::mount(loop.path.c_str(), folder_.c_str(), "ext4", 0, nullptr) == 0;
    if (!mounted)
        whyNot_ = Reason("cannot mount the loop device");
    ::close(loop.fd);
    return mounted;
}

// Returns 0 also when the file cannot be made. The filler stays in the folder, so the file system
// remains full until it is deleted.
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
        // A short write still counts for the bytes it stored; the loop ends when a write stores
        // nothing or fails.
        total += static_cast<uint64_t>(n);
    }
    ::close(fd);
    return total;
}

} // namespace fs_testing
