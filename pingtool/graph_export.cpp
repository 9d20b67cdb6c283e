#include "pingtool/graph_export.h"

#include "pingtool/result_csv.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/whole_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace pingtool {

uint32_t ExportCsv(const EchoResultStore& store, const std::string& path) {
    plat::fs::WholeFileReplacement file;
    if (uint32_t error = file.Open(path))
        return error;
    uint32_t written = plat::fs::ERROR_SUCCESS;
    WriteResultsCsv(store, [&](std::string_view piece) {
        if (written == plat::fs::ERROR_SUCCESS)
            written = file.Write(piece);
    });
    if (written != plat::fs::ERROR_SUCCESS)
        return written;
    return file.Commit();
}

// The picture is encoded in memory first: a PNG of the window is small, and the file then
// takes its bytes the way it takes any others.
uint32_t ExportPng(const QImage& image, const std::string& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image))
        return plat::fs::ERROR_GEN_FAILURE;
    return plat::fs::ReplaceFileWhole(path, std::string_view(bytes.constData(), bytes.size()));
}

} // namespace pingtool
