#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace plat::fs {

// What a symbolic link standing at the file's name means.
enum class LinkAtName {
    // A file of the program's own (its history, its log, an export): the user made the link
    // to keep the file elsewhere (see FollowOwnLinks), so the file it names is the one
    // replaced, in that file's folder, and the link stays.
    Follow,
    // A file written into a folder the program fills (a shortcut, a menu entry): nothing is
    // written through a link; the link itself gives way to the new file.
    Replace,
};

// A file written whole beside the old one and renamed over it only once it is complete and
// on its device, the folder flushed after the rename: a reader, or the next start after a
// crash or a full disk, finds the old content or the new, never part of either. The new
// file keeps the old one's permissions, and its owner where the system lets us.
//
// Every step returns 0 or the Windows error code; after a failure the new file is removed
// and the old one is left as it was. A replacement not committed is discarded. A new file
// that a writer killed outright left behind is removed by the next write of that file
// (see whole_file_leftovers.h).
class WholeFileReplacement {
public:
    WholeFileReplacement() = default;
    ~WholeFileReplacement();
    WholeFileReplacement(const WholeFileReplacement&) = delete;
    WholeFileReplacement& operator=(const WholeFileReplacement&) = delete;

    // Opens the new file beside the one `host` stands for. That file must be a regular file
    // this user may write, or not exist; anything else is refused with 5, access denied.
    [[nodiscard]] uint32_t Open(const std::string& host, LinkAtName links = LinkAtName::Follow);
    [[nodiscard]] uint32_t Write(std::string_view bytes);
    // Gives the new file the permissions `mode` in place of the old one's.
    [[nodiscard]] uint32_t SetMode(mode_t mode);
    // Puts the new file in the old one's place. A failure to flush the folder after the
    // rename is reported too: the new content is in place but may not survive a crash.
    [[nodiscard]] uint32_t Commit();

    // The file replaced, links followed.
    const std::string& Target() const { return target_; }

private:
    uint32_t WriteOut();
    uint32_t Fail(uint32_t error);
    void Discard();

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    int lockFd_ = -1; // holds the new file's lock until it is in place
    std::string buffer_;
    uint32_t error_ = 0; // the first failure; everything after it fails the same way
};

// Replaces the file `host` stands for with `bytes`, as above.
[[nodiscard]] uint32_t ReplaceFileWhole(const std::string& host, std::string_view bytes,
                                        LinkAtName links = LinkAtName::Follow);

// Replaces a file that every user of the system reads (a shortcut, a menu entry) in a folder
// the program fills: the new file is readable by everyone and writable by its owner
// (rw-r--r--), and a link at the name gives way to it.
[[nodiscard]] uint32_t ReplaceSharedFileWhole(const std::string& host, std::string_view bytes);

} // namespace plat::fs
