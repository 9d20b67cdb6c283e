#include "pingtool/graph_export.h"

#include "pingtool/result_csv.h"
#include "platform/forms/qtext.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace pingtool {
namespace {

std::optional<std::string> Failure(const QSaveFile& file) {
    return plat::FromQ(file.errorString());
}

} // namespace

std::optional<std::string> ExportCsv(const EchoResultStore& store, const std::string& path) {
    QSaveFile file(plat::ToQ(path));
    if (!file.open(QIODevice::WriteOnly))
        return Failure(file);
    bool written = true;
    WriteResultsCsv(store, [&](std::string_view piece) {
        const auto size = static_cast<qint64>(piece.size());
        written = written && file.write(piece.data(), size) == size;
    });
    if (!written) {
        std::optional<std::string> failure = Failure(file);
        file.cancelWriting();
        return failure;
    }
    if (!file.commit())
        return Failure(file);
    return std::nullopt;
}

std::optional<std::string> ExportPng(const QImage& image, const std::string& path) {
    QSaveFile file(plat::ToQ(path));
    if (!file.open(QIODevice::WriteOnly))
        return Failure(file);
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        std::string failure = plat::FromQ(writer.errorString());
        file.cancelWriting();
        return failure;
    }
    if (!file.commit())
        return Failure(file);
    return std::nullopt;
}

} // namespace pingtool
