#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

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

// Fills the file system of `folder` with a file named "filler" until no whole block is
// left; returns the bytes written.
uint64_t FillUp(const std::filesystem::path& folder);

} // namespace fs_testing
