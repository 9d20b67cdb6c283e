/*
 * Replaces a file in one step: the bytes go to a temporary file beside the target, which is
 * renamed over it only once the write, close and chmod have succeeded. After an error the
 * temporary file is removed.
 */
#include "platform/shell/replace_file.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

std::error_code WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return LastError();
        // A write may take fewer bytes than asked, so the next one starts where it stopped.
        done += static_cast<size_t>(written);
    }
    return {};
}

} // namespace

std::error_code ReplaceFileContent(const std::filesystem::path& file, std::string_view bytes) {
    std::string temporary = file.string() + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return LastError();
    std::error_code error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && !error)
        error = LastError();
    // mkstemp creates the file for its owner alone.
    if (!error && ::chmod(temporary.c_str(), 0644) != 0)
        error = LastError();
    if (!error && ::rename(temporary.c_str(), file.c_str()) != 0)
        error = LastError();
    if (error)
        ::unlink(temporary.c_str());
    return error;
}

} // namespace plat
