#include "pingtool/history_place.h"

#include "platform/fs/data_home.h"
#include "platform/fs/sys.h"

#include <unistd.h>

namespace pingtool {
namespace {

// Makes each missing folder of `folder` readable by its user alone, as the base directory
// rules ask of the folders they name.
void MakeUserFolder(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        plat::fs::sys::Mkdir(made.string(), 0700);
    }
}

} // namespace

std::filesystem::path HistoryPlace(const std::filesystem::path& programFolder) {
    if (plat::fs::sys::EffectiveAccess(programFolder.string(), W_OK).Ok())
        return programFolder;
    std::filesystem::path place = std::filesystem::path(plat::fs::UserConfigHome()) / "Olvane";
    MakeUserFolder(place);
    return place;
}

} // namespace pingtool
