#pragma once

#include "pingtool/echo_result_store.h"

#include <cstdint>
#include <string>

class QImage;

namespace pingtool {

// Each writes the whole file beside the old one and renames it over it once flushed, so a
// failure leaves what was there. They answer 0, or the Windows error code of why the file
// could not be written.
[[nodiscard]] uint32_t ExportCsv(const EchoResultStore& store, const std::string& path);
[[nodiscard]] uint32_t ExportPng(const QImage& image, const std::string& path);

} // namespace pingtool
