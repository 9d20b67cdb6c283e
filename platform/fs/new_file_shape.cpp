/*
 * Finds out what a new file would be like by making an unnamed one and reading it back, with umask
 * and folder defaults already applied.
 */
#include "platform/fs/new_file_shape.h"

#include <fcntl.h>

namespace plat::fs {

sys::Result<NewFileShape> ShapeOfNewFileIn(const std::string& folderHost) {
    auto made = sys::Open(folderHost, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (!made.Ok())
        return sys::Error{made.Call(), made.Errno()};
    auto info = sys::Fstat(made.Value());
    auto attributes = sys::FListXattr(made.Value());
    sys::Close(made.Value());
    if (!info.Ok())
        return sys::Error{info.Call(), info.Errno()};
    const struct stat& file = info.Value();
    // If the attributes cannot be listed, the file counts as not plain.
    return NewFileShape{file.st_dev, file.st_mode & 07777, file.st_uid, file.st_gid,
                        attributes.Ok() && attributes.Value().empty()};
}

} // namespace plat::fs
