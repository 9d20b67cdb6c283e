#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/fsuid.h>

// Real faults for tests that run as root: a small tmpfs that fills up, and a file the
// kernel refuses to change. Each says why when the machine cannot make it.
namespace fs_testing {

// Mounts a tmpfs of `bytes` on `folder` for its lifetime.
class TmpfsMount {
public:
    TmpfsMount(const std::filesystem::path& folder, uint64_t bytes);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return whyNot_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string whyNot_;
};

// Sets the immutable flag (chattr +i) on a file or folder for its lifetime: every change,
// even by root, fails with EPERM.
class ImmutableFlag {
public:
    explicit ImmutableFlag(const std::filesystem::path& path);
    ~ImmutableFlag();
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;

    bool Set() const { return set_; }
    const std::string& WhyNot() const { return whyNot_; }

private:
    std::filesystem::path path_;
    bool set_ = false;
    std::string whyNot_;
};

// A read-only view of `source` at `folder` (a bind mount), for the object's lifetime: a
// medium that cannot be written, whatever the permissions of its files.
class ReadOnlyView {
public:
    ReadOnlyView(const std::filesystem::path& source, const std::filesystem::path& folder);
    ~ReadOnlyView();
    ReadOnlyView(const ReadOnlyView&) = delete;
    ReadOnlyView& operator=(const ReadOnlyView&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return whyNot_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string whyNot_;
};

// A disk that takes every write and then fails to store it: an ext4 file system on a loop
// device whose image lies on a tmpfs far smaller than the image. Writes go into memory as
// on any disk; writing them back to the device fails, so a flush of the file system fails
// with a genuine EIO. Mounted on `folder` for the object's lifetime (needs root, loop
// devices and mkfs.ext4); the image's tmpfs is mounted on `imageFolder`.
class FailingDisk {
public:
    FailingDisk(const std::filesystem::path& folder, const std::filesystem::path& imageFolder);
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return whyNot_; }

private:
    bool MakeImage(const std::filesystem::path& image);
    bool Mount(const std::filesystem::path& image);

    std::filesystem::path folder_;
    TmpfsMount imageDisk_;
    bool mounted_ = false;
    std::string whyNot_;
};

// Fills the file system of `folder` with a file named "filler" until no whole block is
// left; returns the bytes written.
uint64_t FillUp(const std::filesystem::path& folder);

// Checks and opens files as the nobody user would while it lives: root's override of file
// permissions is dropped for this thread. Any other user has no such override, and it
// changes nothing.
class FileAccessAsNobody {
public:
    FileAccessAsNobody() : previous_(setfsuid(65534)) {}
    ~FileAccessAsNobody() { setfsuid(previous_); }
    FileAccessAsNobody(const FileAccessAsNobody&) = delete;
    FileAccessAsNobody& operator=(const FileAccessAsNobody&) = delete;

private:
    int previous_;
};

} // namespace fs_testing
