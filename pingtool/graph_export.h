#pragma once

#include "pingtool/echo_result_store.h"

#include <optional>
#include <string>

class QImage;

namespace pingtool {

// Each writes the whole file beside the old one and renames it over it once flushed, so a
// failure leaves what was there. They answer nothing, or the reason the file could not be
// written.
std::optional<std::string> ExportCsv(const EchoResultStore& store, const std::string& path);
std::optional<std::string> ExportPng(const QImage& image, const std::string& path);

} // namespace pingtool
